#include "io/GatedPropertiesFile.h"

#include "io/RegularFileInputStream.h"
#include "io/XmlGate.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

GatedPropertiesFile::GatedPropertiesFile (const juce::File& settingsFile, const Options& fileOptions)
    : juce::PropertiesFile (settingsFile, fileOptions)
{
}

std::unique_ptr<juce::PropertiesFile> GatedPropertiesFile::open (const juce::File& file, const Options& options)
{
    // A file of another kind, one this user may not read, or one that cannot be set aside is left
    // alone: the store then works in memory for this access (JUCE never saves to the empty file).
    const auto inMemoryOnly = [&options] { return std::unique_ptr<juce::PropertiesFile> (new GatedPropertiesFile ({}, options)); };

    juce::MemoryBlock data;
    switch (RegularFileInputStream::readWhole (file, (juce::int64) XmlGate::settingsLimits.maxBytes, data))
    {
        case RegularFileInputStream::Outcome::missing:
            break;

        case RegularFileInputStream::Outcome::read:
            if (! isIntact (data.getData(), data.getSize()) && ! moveAside (file))
                return inMemoryOnly();
            break;

        case RegularFileInputStream::Outcome::tooLarge:
            if (! moveAside (file))
                return inMemoryOnly();
            break;

        case RegularFileInputStream::Outcome::notPermitted:
        case RegularFileInputStream::Outcome::notRegularFile:
        case RegularFileInputStream::Outcome::failed:
            return inMemoryOnly();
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

juce::File GatedPropertiesFile::getDamagedCopy (const juce::File& file, int number)
{
    const auto name = file.getFileName() + ".damaged";
    return file.getSiblingFile (number <= 1 ? name : name + "-" + juce::String (number));
}

bool GatedPropertiesFile::moveAside (const juce::File& file)
{
    const auto from = file.getFullPathName();

    for (int number = 1; number <= maxDamagedCopies; ++number)
    {
        // The rename refuses an existing name itself, so no earlier copy can be replaced between a
        // look and the move.
        const auto to = getDamagedCopy (file, number).getFullPathName();
        if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EEXIST)
            return false;
    }

    return false;
}

void GatedPropertiesFile::propertyChanged()
{
    dropValuesTheSaveCouldNotRead();
    juce::PropertiesFile::propertyChanged();
}

void GatedPropertiesFile::dropValuesTheSaveCouldNotRead()
{
    const juce::ScopedLock valuesLock (getLock());
    auto& values = getAllProperties();

    for (int i = values.size(); --i >= 0;)
        if (! XmlGate::isStorableSettingsValue (values.getAllValues()[i]))
            values.remove (i);
}
