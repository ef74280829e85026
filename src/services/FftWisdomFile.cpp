/*
 * Keeps FFTW's wisdom text in a file and hands it back only when it looks like such text.
 * makeStore() binds read() and write() to one file as the planner's two callbacks. A file that is
 * absent or refused reaches the planner as empty text, and a failed write is not reported to it.
 */
#include "services/FftWisdomFile.h"

#include "services/SettingsStore.h"
#include "io/RegularFileInputStream.h"

namespace
{
    bool isPrintableText (const juce::MemoryBlock& bytes) noexcept
    {
        const auto* data = static_cast<const unsigned char*> (bytes.getData());
        for (size_t i = 0; i < bytes.getSize(); ++i)
            if ((data[i] < 0x20 || data[i] > 0x7e) && data[i] != '\n' && data[i] != '\r' && data[i] != '\t')
                return false;
        return true;
    }
}

juce::File FftWisdomFile::getDefaultFile()
{
    return getSettingsFile().getSiblingFile ("fftw-wisdom");
}

juce::String FftWisdomFile::read (const juce::File& file)
{
    auto stream = RegularFileInputStream::open (file);
    if (stream == nullptr || stream->getTotalLength() > maxBytes)
        return {};

    juce::MemoryBlock bytes;
    // Asks for one byte more than is allowed, so a file that grew after the length check is
    // refused instead of being cut at 262144 bytes.
    stream->readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    if (bytes.getSize() > (size_t) maxBytes || ! isPrintableText (bytes))
        return {};

    auto text = bytes.toString();
    return text.startsWith ("(fftw-") ? text : juce::String();
}

bool FftWisdomFile::write (const juce::File& file, const juce::String& wisdom)
{
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary (file);
    {
        // The inner scope closes the stream before the temporary file is moved over the target.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (wisdom, false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

FftPlanner::WisdomStore FftWisdomFile::makeStore (const juce::File& file)
{
    return { [file] { return read (file); },
             [file] (const juce::String& wisdom) { write (file, wisdom); } };
}
