// Feeds bytes to the settings store as the settings file: opened through the gate, every value
// read as a real and split into lines as the recent-files list is, one value set, the file saved
// (JUCE's save parses values again) and opened once more. What was stored and saved must read
// back from a file that is kept, never set aside: a file this program wrote always reads back.

#include <cstdint>
#include <cstdlib>

#include "io/GatedPropertiesFile.h"
#include "services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto folder = juce::File::createTempFile ("orvantis-fuzz-settings");
    static const bool made = folder.createDirectory().wasOk();
    if (! made)
        return 0;

    const auto file = folder.getChildFile ("Orvantis.settings");
    if (! file.replaceWithData (data, size))
        return 0;

    auto options = makeSettingsOptions();
    options.millisecondsBeforeSaving = -1;

    juce::String stored;
    bool kept = false;

    {
        auto settings = GatedPropertiesFile::open (file, options);
        const auto values = settings->getAllProperties().getAllValues();

        for (const auto& value : values)
            juce::StringArray::fromTokens (value, "\n", {});

        for (const auto& key : settings->getAllProperties().getAllKeys())
            readReal (*settings, key, 0.0);

        stored = values.isEmpty() ? juce::String ("/a\n/b") : values[values.size() - 1];
        settings->setValue ("refRecentFiles", stored);
        kept = settings->containsKey ("refRecentFiles") && settings->saveIfNeeded() && file.existsAsFile();
    }

    {
        auto again = GatedPropertiesFile::open (file, options);
        const auto readBack = again->getValue ("refRecentFiles");
        juce::StringArray::fromTokens (readBack, "\n", {});

        if (kept && (readBack != stored || ! file.existsAsFile()))
            std::abort();
    }

    file.deleteFile();
    GatedPropertiesFile::getDamagedCopy (file).deleteFile();
    return 0;
}
