#pragma once

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/capability.h>

#include <juce_core/juce_core.h>

namespace orvantis::test
{

/** Makes a file unreadable for this thread while the object lives: its mode is cleared, and a
    thread running as root also gives up the capabilities that read past file modes (they are
    per thread, and taken back from the permitted set afterwards). */
class ScopedUnreadableFile
{
public:
    explicit ScopedUnreadableFile (const juce::File& fileToLock) : file (fileToLock)
    {
        struct stat info {};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
            originalMode = info.st_mode & 07777;
        ::chmod (file.getFullPathName().toRawUTF8(), 0);

        if (::syscall (SYS_capget, &header, saved) == 0)
        {
            __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            droppedCapabilities = ::syscall (SYS_capset, &header, reduced) == 0;
        }
    }

    ~ScopedUnreadableFile()
    {
        if (droppedCapabilities)
            ::syscall (SYS_capset, &header, saved);
        ::chmod (file.getFullPathName().toRawUTF8(), originalMode);
    }

    /** Whether opening the file for reading now fails, as it does for a user without the right.
        (access() would not do: for root it asks the permitted capabilities, not the effective.) */
    bool isInEffect() const
    {
        const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return errno == EACCES || errno == EPERM;
        ::close (descriptor);
        return false;
    }

    ScopedUnreadableFile (const ScopedUnreadableFile&) = delete;
    ScopedUnreadableFile& operator= (const ScopedUnreadableFile&) = delete;

private:
    juce::File file;
    mode_t originalMode = 0644;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool droppedCapabilities = false;
};

} // namespace orvantis::test
