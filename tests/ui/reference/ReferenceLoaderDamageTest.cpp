// Crafted and damaged reference files: every one ends in an error or a result, never in a crash, a
// hang or a huge allocation (run it under AddressSanitizer too). Also files that are no regular file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ReferenceTestFixtures.h"

using namespace orvantis::test;

namespace
{
/** A canonical 16-bit PCM WAV header followed by the data, with each field free to lie. */
juce::MemoryBlock makeWav (int channels, int rate, int bits, juce::uint32 dataBytes, int actualDataBytes)
{
    // dataBytes is the length the header claims and actualDataBytes the length really written; a
    // case lies by letting the two differ.
    juce::MemoryOutputStream out;
    // Bytes per frame: 2 channels of 16 bits give 4, 30000 channels give 60000, and 0 channels
    // give 0.
    const int frame = channels * bits / 8;
    out.write ("RIFF", 4);
    // The RIFF size stays true even when the data size lies. It counts the bytes after this field:
    // 4 for WAVE, 24 for the fmt chunk and 8 for the data chunk's header make 36, plus the data.
    out.writeInt ((int) (36 + (juce::uint32) actualDataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    // The fmt chunk's size, 16 bytes for plain PCM, followed by format tag 1, which means PCM.
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    // Multiplied unsigned because 44100 * 60000 = 2,646,000,000 is more than a signed int holds,
    // and signed overflow is undefined.
    out.writeInt ((int) ((juce::uint32) rate * (juce::uint32) frame));  // wraps for crafted widths, as a writer would
    out.writeShort ((short) frame);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    // A fixed seed writes the same noise in every run, so a failing case can be repeated.
    juce::Random random (3);
    for (int i = 0; i < actualDataBytes; ++i)
        out.writeByte ((char) random.nextInt (256));
    return out.getMemoryBlock();
}

juce::MemoryBlock readWhole (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

juce::MemoryBlock truncated (juce::MemoryBlock data, size_t size)
{
    // The minimum keeps a size beyond the end from growing the block with bytes that were never
    // set. The block comes in by value, so the caller's copy stays whole for the next case.
    data.setSize (std::min (size, data.getSize()));
    return data;
}

juce::MemoryBlock bitFlipped (juce::MemoryBlock data, int seed, size_t headerBytes, int flips)
{
    juce::Random random (seed);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    // Flips stay within the first headerBytes bytes, or within the whole block when it is shorter.
    const size_t span = std::min (headerBytes, data.getSize());
    // Each step inverts one bit. Two steps may hit the same bit and restore it, so at most flips
    // bits end up changed. An empty block has no index to draw, hence the check on span.
    for (int i = 0; i < flips && span > 0; ++i)
        bytes[(size_t) random.nextInt ((int) span)] ^= (juce::uint8) (1u << random.nextInt (8));
    return data;
}

// One file to write and the answer the loader must give for it.
struct DamageCase
{
    juce::String name;       // the file name, whose extension picks the reader
    juce::MemoryBlock bytes;
    juce::String expectedError;  // empty: an error or a result are both fine
};
} // namespace

TEST (ReferenceLoaderDamage, CraftedAndDamagedFilesGiveAnErrorOrAResult)
{
    FixtureFolder folder;
    const auto sine = makeSine (44100, 1.5, 440.0, 0.5f);

    // Sound files of every format to damage.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> sound;
    for (const auto* ext : { ".wav", ".aiff", ".flac", ".ogg" })
    {
        const auto f = folder.file (juce::String ("good") + ext);
        ASSERT_TRUE (writeWithJuce (f, sine, 44100, 16, 4));
        sound.emplace_back (ext, readWhole (f));
    }
    // The muxer is named apart from the extension because ffmpeg's names differ from it: .m4a is
    // written by ipod and .wma by asf.
    const struct { const char* ext; const char* muxer; const char* encoder; } encoded[] = {
        { ".mp3", "mp3", "libmp3lame" }, { ".m4a", "ipod", "aac" }, { ".wma", "asf", "wmav2" }
    };
    for (const auto& e : encoded)
    {
        const auto f = folder.file (juce::String ("good") + e.ext);
        ASSERT_TRUE (encodeWithFfmpeg (f, e.muxer, e.encoder, sine, 44100));
        sound.emplace_back (e.ext, readWhole (f));
    }

    // The only two messages a damaged file may end in; they are compared word for word with the
    // loader's.
    const juce::String unreadable ("Unsupported or unreadable file"), noAudio ("File contains no audio");
    std::vector<DamageCase> cases;
    // The rates lie far below and far above usual audio. Their 4000 bytes are really there, so the
    // rate alone has to be the reason for the refusal.
    cases.push_back ({ "rate1hz.wav", makeWav (2, 1, 16, 4000, 4000), unreadable });
    cases.push_back ({ "rate10mhz.wav", makeWav (2, 10000000, 16, 4000, 4000), unreadable });
    // Claims 4,294,967,280 one-byte frames, close to the 32-bit limit, and holds 1000. At 1000 Hz
    // that is a claim of about 50 days for one second of sound.
    cases.push_back ({ "huge.wav", makeWav (1, 1000, 8, 0xfffffff0u, 1000), unreadable });
    // A frame of 0 bytes, on which a division by the frame size would fail. Either outcome will
    // do.
    cases.push_back ({ "nochannels.wav", makeWav (0, 44100, 16, 4000, 4000), {} });
    // The 60000 bytes are exactly one frame of 30000 channels.
    cases.push_back ({ "widechannels.wav", makeWav (30000, 44100, 16, 60000, 60000), unreadable });
    // An honest header over no data is the one case that must report a file without audio. The
    // next two claim 20 s, or 3,528,000 bytes, and hold nothing or 3 bytes, one short of a frame;
    // they count as unreadable.
    cases.push_back ({ "nodata.wav", makeWav (2, 44100, 16, 0, 0), noAudio });
    cases.push_back ({ "headeronly.wav", makeWav (2, 44100, 16, 44100u * 20u * 4u, 0), unreadable });
    cases.push_back ({ "partialframe.wav", makeWav (2, 44100, 16, 44100u * 20u * 4u, 3), unreadable });
    cases.push_back ({ "empty.m4a", {}, unreadable });
    // 16 is the length of the text without its terminating zero.
    cases.push_back ({ "text.wma", juce::MemoryBlock ("not a media file", 16), unreadable });

    for (const auto& [ext, bytes] : sound)
    {
        // In the layout makeWav writes, 12 bytes end after WAVE and 44 after the data chunk's
        // header. The other sizes cut further in, at the latest halfway through the file.
        for (const size_t size : { (size_t) 12, (size_t) 44, (size_t) 300, bytes.getSize() / 2 })
            cases.push_back ({ "cut" + juce::String ((int) size) + ext, truncated (bytes, size), {} });
        // Six seeds with up to four flipped bits each in the first 256 bytes, where the headers
        // are; the case after them spreads 200 flips over the whole file.
        for (int seed = 1; seed <= 6; ++seed)
            cases.push_back ({ "flip" + juce::String (seed) + ext, bitFlipped (bytes, seed, 256, 4), {} });
        cases.push_back ({ "flipall" + ext, bitFlipped (bytes, 99, bytes.getSize(), 200), {} });
    }

    // One loader serves all the cases, so a bad file must also leave it able to take the next one.
    ReferenceFileLoader loader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto file = folder.file (c.name);
        // Given no bytes, JUCE's replaceWithData deletes the file instead of writing an empty one,
        // so the empty case is let through here and its file is created below.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()) || c.bytes.getSize() == 0);
        if (c.bytes.getSize() == 0)
        {
            ASSERT_TRUE (file.create());
        }

        loader.requestLoad (file.getFullPathName());
        ReferenceLoadResult result;
        ASSERT_TRUE (waitForResult (loader, result));
        if (c.expectedError.isNotEmpty())
        {
            EXPECT_EQ (result.error, c.expectedError);
        }
        // Checked for all cases, since those without an expected error have no other check on
        // their message.
        EXPECT_TRUE (result.ok || result.error == unreadable || result.error == noAudio) << result.error;

        if (result.ok)
        {
            EXPECT_TRUE (std::isfinite (result.loudness));
            loader.requestRegion (0.0, 1.0, 48000.0);
            // A missing clip is accepted, because damaged audio may open and still decode to
            // nothing. If one comes, it has at most one second's 48000 frames, fewer when the file
            // is shorter.
            if (auto clip = waitForClip (loader, 5.0))
            {
                EXPECT_LE (clip->buffer.getNumSamples(), 48000);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < clip->buffer.getNumSamples(); ++i)
                        ASSERT_TRUE (std::isfinite (clip->buffer.getSample (ch, i)));
            }
        }
    }
}

TEST (ReferenceLoaderDamage, OnlyRegularFilesAreOpened)
{
    FixtureFolder folder;
    const auto fifo = folder.file ("pipe.wav");
    // No writer ever opens this pipe. Its .wav name means that the extension gives no reason to
    // refuse it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    ReferenceFileLoader loader;
    // A pipe, a directory, a path with nothing behind it, and a device whose bytes never end.
    for (const auto& path : { fifo.getFullPathName(), folder.folder.getFullPathName(), folder.file ("missing.wav").getFullPathName(),
                              juce::String ("/dev/zero") })
    {
        SCOPED_TRACE (path.toStdString());
        loader.requestLoad (path);
        ReferenceLoadResult result;
        // Opening a FIFO for reading would wait for a writer for good; the loader never does.
        ASSERT_TRUE (waitForResult (loader, result, 20.0));
        EXPECT_FALSE (result.ok);
        // The loader gives a missing file the same message as the others; the panel's own "File
        // not found" is tested with the panel.
        EXPECT_EQ (result.error, "Unsupported or unreadable file");
    }
}

TEST (ReferenceLoaderDamage, AnUncompressedFileIsAsLongAsItsBytes)
{
    // The header claims an hour at 48 kHz; the file holds a tenth of a second.
    FixtureFolder folder;
    const auto file = folder.file ("overlong.wav");
    // The header claims 48000 * 3600 * 4 = 691,200,000 bytes, while 4800 frames of 4 bytes, or
    // 19,200 bytes, follow.
    const auto bytes = makeWav (2, 48000, 16, 48000u * 3600u * 4u, 48000 / 10 * 4);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    ReferenceFileLoader loader;
    loader.requestLoad (file.getFullPathName());
    ReferenceLoadResult result;
    ASSERT_TRUE (waitForResult (loader, result));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_NEAR (result.durationSeconds, 0.1, 0.01);

    // Exactly the frames after the header: none of the header's bytes count as audio.
    const auto cutFile = folder.file ("cut.wav");
    // Claims one second and holds 4800 frames. Counting the 44 header bytes as audio would add 11
    // frames, which the tolerance of 0.01 s above would hide but the exact comparison below does
    // not.
    const auto cut = makeWav (2, 48000, 16, 48000u * 4u, 4800 * 4);
    ASSERT_TRUE (cutFile.replaceWithData (cut.getData(), cut.getSize()));
    loader.requestLoad (cutFile.getFullPathName());
    ASSERT_TRUE (waitForResult (loader, result));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_DOUBLE_EQ (result.durationSeconds, 4800.0 / 48000.0);
}

TEST (ReferenceLoaderDamage, ACutFlacFileIsAsLongAsTheFramesThatDecode)
{
    FixtureFolder folder;
    const auto whole = folder.file ("whole.flac");
    ASSERT_TRUE (writeWithJuce (whole, makeSine (48000, 4.0, 440.0, 0.5f), 48000, 16, 4));
    const auto bytes = readWhole (whole);

    ReferenceFileLoader loader;
    ReferenceLoadResult full;
    loader.requestLoad (whole.getFullPathName());
    ASSERT_TRUE (waitForResult (loader, full));
    ASSERT_TRUE (full.ok) << full.error;
    EXPECT_DOUBLE_EQ (full.durationSeconds, 4.0);

    // Cut in half, the header still claims 4 s: the file is as long as its whole frames, and its
    // loudness is that of the sine, not of a sine followed by silence.
    const auto half = folder.file ("half.flac");
    const auto cut = truncated (bytes, bytes.getSize() / 2);
    ASSERT_TRUE (half.replaceWithData (cut.getData(), cut.getSize()));
    ReferenceLoadResult result;
    loader.requestLoad (half.getFullPathName());
    ASSERT_TRUE (waitForResult (loader, result));
    ASSERT_TRUE (result.ok) << result.error;
    // A steady sine takes about the same space throughout, so half the bytes hold roughly 2 of the
    // 4 s. The range leaves room for the header and for the frame that was cut.
    EXPECT_GT (result.durationSeconds, 1.5);
    EXPECT_LT (result.durationSeconds, 2.5);
    EXPECT_NEAR (result.loudness, full.loudness, 0.2);
    const auto lastBucket = (size_t) ReferenceLoadResult::numBuckets - 1;
    // The sine peaks at 0.5, so a last bucket filled from real audio is well above 0.1. Buckets
    // spread over the claimed 4 s would end in silence.
    EXPECT_GT (result.maxPeaks[lastBucket], 0.1f) << "the waveform's end is the file's last frame, not silence";

    // Its header and no whole frame: nothing to play.
    const auto headerOnly = folder.file ("header.flac");
    const auto stub = truncated (bytes, 200);
    ASSERT_TRUE (headerOnly.replaceWithData (stub.getData(), stub.getSize()));
    loader.requestLoad (headerOnly.getFullPathName());
    // The result still holds the successful load from above, so the failed one must overwrite ok
    // as well as set the error.
    ASSERT_TRUE (waitForResult (loader, result));
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, "Unsupported or unreadable file");
}
