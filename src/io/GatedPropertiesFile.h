#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

/** A `juce::PropertiesFile` that JUCE only ever reads after the XML gate has passed the file.

    JUCE's reader hangs or reads out of bounds on some damaged files, and it also takes its binary
    form (a file starting "PROP") whatever the storage option. A file that fails the gate therefore
    reads as absent: it is moved aside (the same name with ".damaged" appended, then "-2", "-3" and
    so on when earlier copies are there) before anything can be written in its place, so nothing
    the user had is overwritten. A file that is not a regular file, or that this user may not read,
    is never opened for reading: it is left as it is and the access works in memory alone.

    JUCE's save parses every value again that looks like XML; a value, read or set, that would not
    pass the gate there is dropped at once (its key reads as absent), so no setter can make the save
    hang.

    Used under the settings store's lock; like `juce::PropertiesFile`, one thread at a time. */
class GatedPropertiesFile : public juce::PropertiesFile
{
public:
    /** Opens the file: when it exists and fails the gate it is moved aside first; when it cannot be
        moved, cannot be read, or is not a regular file (a folder, a FIFO), the result reads as
        empty and never writes. A stored value that the save could not read again reads as absent. */
    static std::unique_ptr<juce::PropertiesFile> open (const juce::File& file, const Options& options);

    /** Whether the bytes are a settings file that JUCE may read: they pass the gate, their root
        element is "PROPERTIES" and its start tag ends within the first 8 kB. */
    static bool isIntact (const void* data, size_t sizeInBytes);

    /** Where a damaged file is kept: beside it, its name followed by ".damaged" for the first copy
        and by ".damaged-" and the number for later ones. */
    static juce::File getDamagedCopy (const juce::File& file, int number = 1);

    /** How many damaged copies are kept beside the file; past that the file is left alone. */
    static constexpr int maxDamagedCopies = 100;

protected:
    void propertyChanged() override;

private:
    GatedPropertiesFile (const juce::File& settingsFile, const Options& fileOptions);

    static bool moveAside (const juce::File& file);
    void dropValuesTheSaveCouldNotRead();
};
