#include "io/RegularFileInputStream.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Set by the open when the path names something other than a regular file; no system call
    // gives this value.
    constexpr int notRegularFileError = -1000;

    int openDescriptor (const juce::File& file, struct stat& info)
    {
        const auto path = file.getFullPathName();
        if (path.isEmpty())
        {
            errno = ENOENT;
            return -1;
        }

        // O_NONBLOCK keeps the open itself from waiting on a FIFO's writer; it does nothing to reads of
        // a regular file, which is all that is kept.
        const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return -1;

        if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (descriptor);
            errno = notRegularFileError;
            return -1;
        }

        return descriptor;
    }
}

std::unique_ptr<RegularFileInputStream> RegularFileInputStream::open (const juce::File& file)
{
    struct stat info {};
    const int descriptor = openDescriptor (file, info);
    if (descriptor < 0)
        return {};

    return std::unique_ptr<RegularFileInputStream> (new RegularFileInputStream (descriptor, (juce::int64) info.st_size));
}

RegularFileInputStream::Outcome RegularFileInputStream::readWhole (const juce::File& file, juce::int64 maxBytes,
                                                                   juce::MemoryBlock& destination)
{
    destination.reset();

    struct stat info {};
    const int descriptor = openDescriptor (file, info);
    if (descriptor < 0)
    {
        switch (errno)
        {
            case ENOENT:
            case ENOTDIR:            return Outcome::missing;
            case EACCES:
            case EPERM:              return Outcome::notPermitted;
            case notRegularFileError:
            case ENXIO:              return Outcome::notRegularFile;
            default:                 return Outcome::failed;
        }
    }

    RegularFileInputStream stream (descriptor, (juce::int64) info.st_size);
    if (stream.getTotalLength() > maxBytes)
        return Outcome::tooLarge;

    const auto size = (size_t) stream.getTotalLength();
    destination.setSize (size);
    if (size > 0 && stream.read (destination.getData(), (int) size) != (int) size)
    {
        // Shrunk while it was read: what is there is not the file that was measured.
        destination.reset();
        return Outcome::failed;
    }

    return Outcome::read;
}

RegularFileInputStream::RegularFileInputStream (int descriptor, juce::int64 length) noexcept
    : fd (descriptor), totalLength (length)
{
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

int RegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (destBuffer == nullptr || maxBytesToRead <= 0)
        return 0;

    int total = 0;
    auto* dest = static_cast<char*> (destBuffer);

    while (total < maxBytesToRead)
    {
        const auto got = ::pread (fd, dest + total, (size_t) (maxBytesToRead - total), (off_t) position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;

        total += (int) got;
        position += got;
    }

    return total;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    // A file that grew or shrank since it was opened still reads correctly: pread gives what is there.
    position = juce::jlimit ((juce::int64) 0, totalLength, newPosition);
    return position == newPosition;
}

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
