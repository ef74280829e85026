/*
 * Checks how FFTW wisdom text is kept on disk: which files are read back, what a failed write
 * leaves, and how the store's load and save reach the same file. Each test builds its own
 * temporary folder and removes it on leaving. A file that can't be used reads as an empty string,
 * so the tests look for empty text rather than an error.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "services/FftWisdomFile.h"

namespace
{
    const juce::String wisdom ("(fftw-3.3.10 fftwf_wisdom #x4be12fff #x7b2df9b2 #xa5975329 #x385b0041\n"
                               "  (fftwf_rdft_r2cf_32 0 #x10048 #x10048 #x0 #x3b8a4ee3 #xd5e4b8a2 #x0 #x0)\n)\n");

    struct Folder
    {
        juce::TemporaryFile temporary { "wisdom-test", juce::TemporaryFile::useHiddenFile };
        Folder() { temporary.getFile().createDirectory(); }
        // The folder must be emptied here: the TemporaryFile member is destroyed after this body
        // and deletes its path as a single item, which fails for a folder that still has contents.
        ~Folder() { temporary.getFile().deleteRecursively(); }
        juce::File file (const char* name) const { return temporary.getFile().getChildFile (name); }
    };
}

TEST (FftWisdomFile, ReadsOnlyWhatFftwWrote)
{
    juce::MemoryBlock binary;
    // The count is needed because of the NUL in the middle: 17 characters and the literal's
    // closing NUL make 18, while strlen would stop after 13.
    binary.append ("(fftw-3.3.10 \0\x01\xff)", 18);
    // Four characters repeated maxBytes / 4 times end at most 3 short of the limit, and the 7
    // characters around them take the text over it.
    const juce::String oversized = "(fftw-" + juce::String::repeatedString ("#x0 ", (int) FftWisdomFile::maxBytes / 4) + ")";

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "the export as FFTW writes it", juce::MemoryBlock (wisdom.toRawUTF8(), wisdom.getNumBytesAsUTF8()), true },
        { "empty", {}, false },
        { "another program's text", juce::MemoryBlock ("<xml/>", 6), false },
        { "control and high bytes", binary, false },
        { "larger than any wisdom", juce::MemoryBlock (oversized.toRawUTF8(), oversized.getNumBytesAsUTF8()), false },
    };

    Folder folder;
    for (const auto& c : cases)
    {
        const auto file = folder.file ("fftw-wisdom");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;
        const auto text = FftWisdomFile::read (file);
        if (c.accepted)
            EXPECT_EQ (text, c.bytes.toString()) << c.name;
        else
            EXPECT_TRUE (text.isEmpty()) << c.name;
    }
}

TEST (FftWisdomFile, AMissingFileAFolderOrAFifoReadAsNoneWithoutWaiting)
{
    Folder folder;
    EXPECT_TRUE (FftWisdomFile::read (folder.file ("missing")).isEmpty());

    folder.file ("folder").createDirectory();
    EXPECT_TRUE (FftWisdomFile::read (folder.file ("folder")).isEmpty());

    // Opening a FIFO the ordinary way would wait here for a writer for ever.
    const auto fifo = folder.file ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (FftWisdomFile::read (fifo).isEmpty());
}

TEST (FftWisdomFile, WritesTheWholeFileOrReportsFailure)
{
    Folder folder;
    // The settings folder doesn't exist yet, so the write has to create it first.
    const auto file = folder.file ("settings").getChildFile ("fftw-wisdom");
    ASSERT_TRUE (FftWisdomFile::write (file, wisdom));
    EXPECT_EQ (FftWisdomFile::read (file), wisdom);

    // The settings folder is a file: nothing can be written below it.
    const auto blocked = folder.file ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    EXPECT_FALSE (FftWisdomFile::write (blocked.getChildFile ("fftw-wisdom"), wisdom));
    EXPECT_FALSE (blocked.getChildFile ("fftw-wisdom").exists());
}

TEST (FftWisdomFile, TheStoreReadsAndWritesThatFile)
{
    Folder folder;
    const auto file = folder.file ("fftw-wisdom");
    const auto store = FftWisdomFile::makeStore (file);
    EXPECT_TRUE (store.load().isEmpty());
    store.save (wisdom);
    EXPECT_EQ (store.load(), wisdom);
    EXPECT_EQ (FftWisdomFile::getDefaultFile().getFileName(), "fftw-wisdom");
}
