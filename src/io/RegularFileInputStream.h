#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** A read-only stream over a file that is known to be a regular file at the moment it was opened.
    JUCE's FileInputStream opens whatever the path names, and opening a FIFO or a device blocks
    until a writer appears; this stream opens without blocking, checks the opened descriptor, and
    refuses anything but a regular file.

    One thread at a time. */
class RegularFileInputStream : public juce::InputStream
{
public:
    /** Null when the path is missing, unreadable, or names a folder, FIFO, socket or device. */
    static std::unique_ptr<RegularFileInputStream> open (const juce::File& file);

    /** What a whole-file read found. */
    enum class Outcome
    {
        read,           ///< the bytes are in the block
        missing,        ///< nothing has that name
        notPermitted,   ///< the file exists but this user may not read it
        notRegularFile, ///< a folder, FIFO, socket or device: never opened for reading
        tooLarge,       ///< a regular file larger than the caller takes
        failed          ///< any other error while opening or reading
    };

    /** Reads a whole regular file into the block (replacing its content), without ever waiting on
        a FIFO's writer. Any thread. */
    static Outcome readWhole (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& destination);

    ~RegularFileInputStream() override;

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return position >= totalLength; }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    RegularFileInputStream (int descriptor, juce::int64 length) noexcept;

    int fd = -1;
    juce::int64 totalLength = 0;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)
};

/** Whether the path names an existing regular file (a stat, which never blocks). */
bool isRegularFile (const juce::File& file);
