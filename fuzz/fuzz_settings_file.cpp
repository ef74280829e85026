// Feeds bytes to the settings store as the settings file: opened through the gate, every value
// read and split into lines as the recent-files list is, one value set, the file saved (JUCE's
// save parses values again) and opened once more.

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

    {
        auto settings = GatedPropertiesFile::open (file, options);
        const auto values = settings->getAllProperties().getAllValues();

        for (const auto& value : values)
            juce::StringArray::fromTokens (value, "\n", {});

        settings->setValue ("refRecentFiles", values.isEmpty() ? juce::String ("/a\n/b") : values[values.size() - 1]);
        settings->saveIfNeeded();
    }

    {
        auto again = GatedPropertiesFile::open (file, options);
        juce::StringArray::fromTokens (again->getValue ("refRecentFiles"), "\n", {});
    }

    file.deleteFile();
    GatedPropertiesFile::getDamagedCopy (file).deleteFile();
    return 0;
}
