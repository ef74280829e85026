#include "io/GatedPropertiesFile.h"

#include "io/XmlGate.h"

GatedPropertiesFile::GatedPropertiesFile (const juce::File& file, const Options& options)
    : juce::PropertiesFile (file, options)
{
}

std::unique_ptr<juce::PropertiesFile> GatedPropertiesFile::open (const juce::File& file, const Options& options)
{
    // A file of another kind, or one that cannot be set aside, is left alone: the store then works
    // in memory for this access (JUCE never saves to the empty file).
    const auto inMemoryOnly = [&options] { return std::unique_ptr<juce::PropertiesFile> (new GatedPropertiesFile ({}, options)); };

    if (file.isDirectory())
        return inMemoryOnly();

    if (file.existsAsFile())
    {
        juce::MemoryBlock data;
        const bool readable = file.getSize() <= (juce::int64) XmlGate::settingsLimits.maxBytes
                              && file.loadFileAsData (data);

        if (! readable || ! isIntact (data.getData(), data.getSize()))
        {
            if (! file.moveFileTo (getDamagedCopy (file)))
                return inMemoryOnly();
        }
    }

    // A value stored as escaped text can still read as XML at the next save.
    std::unique_ptr<GatedPropertiesFile> opened (new GatedPropertiesFile (file, options));
    opened->dropValuesTheSaveCouldNotRead();
    return opened;
}

bool GatedPropertiesFile::isIntact (const void* data, size_t size)
{
    // JUCE first reads only the file's first 8 kB to look at the root's name and attributes; a
    // start tag cut there can end inside a character reference, which it reads past.
    constexpr size_t juceFirstLook = 8192;

    const auto document = XmlGate::check (data, size, XmlGate::settingsLimits);
    return document.has_value() && document->rootName == "PROPERTIES" && document->rootStartTagEnd < juceFirstLook;
}

juce::File GatedPropertiesFile::getDamagedCopy (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".damaged");
}

void GatedPropertiesFile::propertyChanged()
{
    dropValuesTheSaveCouldNotRead();
    juce::PropertiesFile::propertyChanged();
}

void GatedPropertiesFile::dropValuesTheSaveCouldNotRead()
{
    const juce::ScopedLock lock (getLock());
    auto& values = getAllProperties();

    for (int i = values.size(); --i >= 0;)
        if (! XmlGate::isStorableSettingsValue (values.getAllValues()[i]))
            values.remove (i);
}
