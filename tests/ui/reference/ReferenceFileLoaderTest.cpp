// The reference loader on files of every format it reads, written here by JUCE's writers and
// FFmpeg's encoders: the facts of the header, the overview, the decoded region and the loudness.

#include <gtest/gtest.h>

#include <cmath>

#include "ReferenceTestFixtures.h"
#include "ui/reference/ReferenceAudioFormats.h"

#if ORVANTIS_HAVE_EBUR128
#include <ebur128.h>
#endif

using namespace orvantis::test;

namespace
{
// One file to write and what the loader should report about it. The muxer decides which library
// writes it, and encoder is used only when there is one.
struct FormatCase
{
    const char* extension;
    const char* muxer;     // null: written with JUCE
    const char* encoder;
    int sampleRate;
    int channels;
    double primingSeconds; // how much longer or shorter the codec may make the file
};

// Rates above, at and below 48 kHz appear, with mono and stereo, so the region test covers both
// directions of resampling as well as none. Lossless formats allow no difference in length.
const FormatCase formatCases[] = {
    { ".wav",  nullptr, nullptr,      48000, 2, 0.0 },
    { ".aiff", nullptr, nullptr,      44100, 1, 0.0 },
    { ".flac", nullptr, nullptr,      96000, 2, 0.0 },
    { ".ogg",  nullptr, nullptr,      44100, 2, 0.01 },
    { ".mp3",  "mp3",   "libmp3lame", 44100, 2, 0.06 },
    { ".m4a",  "ipod",  "aac",        48000, 2, 0.05 },
    { ".m4a",  "ipod",  "aac",        44100, 1, 0.05 },
    { ".wma",  "asf",   "wmav2",      44100, 2, 0.1 },
    { ".asf",  "asf",   "wmav2",      32000, 1, 0.1 },
};

bool writeFixture (const FormatCase& c, const juce::File& file, const Planar& audio)
{
    // The encoder name is null in the rows that have no muxer, so these must leave here before the
    // FFmpeg call.
    if (c.muxer == nullptr)
        return writeWithJuce (file, audio, c.sampleRate, 24, juce::String (c.extension) == ".ogg" ? 8 : 0);
    return encodeWithFfmpeg (file, c.muxer, c.encoder, audio, c.sampleRate);
}

juce::String describe (const FormatCase& c)
{
    return juce::String (c.extension) + " " + juce::String (c.sampleRate) + " Hz " + juce::String (c.channels) + " ch";
}
} // namespace

TEST (ReferenceFileLoader, EveryFormatLoadsWithItsFactsAndDecodesASineRegion)
{
    FixtureFolder folder;
    // A single loader serves all the cases, so each load also has to replace the file and the
    // results of the one before.
    ReferenceFileLoader loader;

    for (const auto& c : formatCases)
    {
        SCOPED_TRACE (describe (c).toStdString());
        const double seconds = 3.0;
        // Rate and channel count are part of the name because two cases share the extension .m4a
        // and would otherwise write the same file.
        const auto file = folder.file ("tone" + juce::String (c.sampleRate) + "_" + juce::String (c.channels) + c.extension);
        ASSERT_TRUE (writeFixture (c, file, makeSine (c.sampleRate, seconds, 1000.0, 0.5f, c.channels)));

        loader.requestLoad (file.getFullPathName());
        ReferenceLoadResult result;
        // Loading is asynchronous: the request returns at once, and this waits for the result
        // before anything is read from it. Regions below work the same way.
        ASSERT_TRUE (waitForResult (loader, result));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.path, file.getFullPathName());
        EXPECT_DOUBLE_EQ (result.sampleRate, c.sampleRate);
        EXPECT_EQ (result.numChannels, c.channels);
        // The tiny extra term absorbs floating-point rounding in the cases whose priming is zero.
        EXPECT_NEAR (result.durationSeconds, seconds, c.primingSeconds + 1e-9);
        // Over 3 s a bucket spans about 1.46 ms, longer than the 1 ms period of the 1000 Hz tone,
        // so it contains both a crest and a trough. Bucket 1000 lies near 1.46 s, well away from
        // the ends where a codec may add or cut samples.
        ASSERT_EQ (result.minPeaks.size(), 2048u);
        // A 0.5 sine fills the overview to about half scale, both ways, in every bucket inside it.
        EXPECT_NEAR (result.maxPeaks[1000], 0.5f, 0.05f);
        EXPECT_NEAR (result.minPeaks[1000], -0.5f, 0.05f);

        // The region comes at the host's rate, 48 kHz for files of other rates.
        loader.requestRegion (1.0, 2.0, 48000.0);
        auto clip = waitForClip (loader);
        ASSERT_NE (clip, nullptr);
        // Two channels come back even for a mono file, and one second at the requested rate is
        // 48000 samples.
        ASSERT_EQ (clip->buffer.getNumChannels(), 2);
        EXPECT_EQ (clip->buffer.getNumSamples(), 48000);
        EXPECT_DOUBLE_EQ (clip->startSeconds, 1.0);
        EXPECT_DOUBLE_EQ (clip->sourceSampleRate, c.sampleRate);
        // The clip carries the loudness of the whole file, not one measured over the chosen
        // second.
        EXPECT_FLOAT_EQ (clip->loudnessLufs, result.loudness);

        const int n = clip->buffer.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = clip->buffer.getReadPointer (ch);
            // The tone is measured at 48 kHz, so samples passed on without resampling would give
            // the wrong pitch: 44.1 kHz material would sound at about 1088 Hz and miss this
            // amplitude.
            EXPECT_NEAR (toneAmplitude (x, n, 1000.0, 48000.0), 0.5, 0.03) << "channel " << ch;
            // A 32 kHz file passed on unresampled would put its tone exactly here, as 1000 * 48000
            // / 32000 = 1500.
            EXPECT_LT (toneAmplitude (x, n, 1500.0, 48000.0), 0.01) << "channel " << ch;
        }

        if (c.channels == 1)
        {
            // Exact equality, because the single channel is copied to both sides and not processed
            // twice with different results.
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (clip->buffer.getSample (0, i), clip->buffer.getSample (1, i)) << "sample " << i;
        }
    }
}

TEST (ReferenceFileLoader, TheFfmpegReaderSeeksSampleExactlyAndReadsZerosPastTheEnd)
{
    FixtureFolder folder;
    const int fs = 44100;
    // Noise does not repeat as a sine does, so a seek that is off by even one sample, or by a
    // whole period, gives different values.
    auto audio = makePinkNoise (fs, 2.0, 0.5f);

    for (const auto* name : { "noise.m4a", "noise.wma" })
    {
        SCOPED_TRACE (name);
        const auto file = folder.file (name);
        const bool mp4 = juce::String (name).endsWith ("m4a");
        ASSERT_TRUE (encodeWithFfmpeg (file, mp4 ? "ipod" : "asf", mp4 ? "aac" : "wmav2", audio, fs));

        juce::AudioFormatManager manager;
        ReferenceAudioFormats::registerFormats (manager);
        auto reader = ReferenceAudioFormats::openReader (manager, file);
        ASSERT_NE (reader, nullptr);

        // Taken from the reader and not computed as 2 s * 44100, because the codec may make the
        // file longer or shorter.
        const int length = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> whole (2, length);
        // One read from start to end is the reference for all the jumps below.
        reader->read (&whole, 0, length, 0, true, true);

        // Backwards, forwards and overlapping jumps give exactly what one straight read gave.
        for (const int start : { 30000, 100, 77777, 77778, 0, length - 500 })
        {
            // The start at 100 jumps back from 30400, where the first read ended. 77777 and 77778
            // overlap by 399 samples, so the reader must also step back within what it has just
            // decoded.
            juce::AudioBuffer<float> part (2, 400);
            reader->read (&part, 0, 400, start, true, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 400; ++i)
                    ASSERT_EQ (part.getSample (ch, i), whole.getSample (ch, start + i)) << "start " << start << " i " << i;
        }

        juce::AudioBuffer<float> past (2, 1000);
        past.applyGain (0.0f);
        // Ones mark samples the reader never wrote, which would otherwise look like the zeros
        // expected past the end.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (past.getWritePointer (ch), 1.0f, 1000);
        // The first 200 samples still belong to the file; the 800 after them lie beyond it and
        // must be zero.
        reader->read (&past, 0, 1000, length - 200, true, true);
        for (int i = 200; i < 1000; ++i)
            ASSERT_EQ (past.getSample (0, i), 0.0f) << i;
        // Starts wholly beyond the end. The buffer still holds 200 samples of noise from the read
        // before, so zero magnitude proves that they were overwritten as well.
        reader->read (&past, 0, 1000, length + 5000, true, true);
        EXPECT_EQ (past.getMagnitude (0, 1000), 0.0f);
    }
}

TEST (ReferenceFileLoader, AFileShorterThanTheOverviewLeavesItsEmptyBucketsAtZero)
{
    FixtureFolder folder;
    ReferenceFileLoader loader;
    const auto file = folder.file ("short.wav");
    // 100 samples for 2048 buckets leave less than one sample per bucket, the reverse of the usual
    // case of many.
    Planar audio (2, std::vector<float> (100, 0.25f));
    ASSERT_TRUE (writeWithJuce (file, audio, 44100, 32));

    loader.requestLoad (file.getFullPathName());
    ReferenceLoadResult result;
    ASSERT_TRUE (waitForResult (loader, result));
    ASSERT_TRUE (result.ok);
    // 100 samples at 44100 Hz last about 2.3 ms, less than a single 100 ms block, so the loader
    // gives its floor value instead of a reading.
    EXPECT_FLOAT_EQ (result.loudness, -100.0f);  // under 13 complete blocks
    int filled = 0;
    for (size_t b = 0; b < 2048; ++b)
    {
        EXPECT_EQ (result.minPeaks[b], 0.0f);  // positive samples: the minimum stays at 0
        filled += result.maxPeaks[b] > 0.0f ? 1 : 0;
    }
    // The samples are spread so that no two share a bucket: 100 buckets show 0.25 and the other
    // 1948 stay at zero.
    EXPECT_EQ (filled, 100);
}

#if ORVANTIS_HAVE_EBUR128
namespace
{
// Integrated loudness from libebur128, as the reference for the loader. It reads two channels of
// equal length, so mono audio has to be doubled by the caller.
double ebur128Integrated (const Planar& stereo, double fs)
{
    auto* state = ebur128_init (2, (unsigned long) fs, EBUR128_MODE_I);
    const size_t n = stereo[0].size();
    std::vector<float> interleaved (2 * n);
    for (size_t i = 0; i < n; ++i)
    {
        interleaved[2 * i] = stereo[0][i];
        interleaved[2 * i + 1] = stereo[1][i];
    }
    // The library counts frames, so n is the number of sample pairs and not the 2 * n floats in
    // the buffer.
    ebur128_add_frames_float (state, interleaved.data(), n);
    double lufs = 0.0;
    ebur128_loudness_global (state, &lufs);
    ebur128_destroy (&state);
    return lufs;
}

Planar makeToneSequence (double fs)
{
    // Steps of level and pitch, then a steady last 3 s, which the loader's last reading leaves out.
    Planar audio (2);
    // The low and high tones make the frequency weighting matter, and the quiet second step makes
    // the level changes matter. The total is 9 s, or 90 blocks of 100 ms; the comparison below
    // keeps 83 of them, so the cut falls inside the steady ending.
    const struct { double seconds, hz; float amplitude; } steps[] = {
        { 2.0, 100.0, 0.3f }, { 2.0, 1000.0, 0.05f }, { 2.0, 5000.0, 0.2f }, { 3.0, 440.0, 0.1f }
    };
    for (const auto& s : steps)
    {
        auto tone = makeSine (fs, s.seconds, s.hz, s.amplitude);
        // Appends each tone to both channels, which keeps them equally long for the interleaving
        // above.
        for (int ch = 0; ch < 2; ++ch)
            audio[(size_t) ch].insert (audio[(size_t) ch].end(), tone[(size_t) ch].begin(), tone[(size_t) ch].end());
    }
    return audio;
}
} // namespace

TEST (ReferenceFileLoader, LoudnessAgreesWithLibebur128)
{
    FixtureFolder folder;
    ReferenceFileLoader loader;
    const double fs = 48000.0;

    struct LoudnessCase
    {
        const char* name;
        Planar audio;
    };
    auto monoNoise = makePinkNoise (fs, 12.0, 0.4f, 1, 11);
    LoudnessCase cases[] = {
        { "pink", makePinkNoise (fs, 12.0, 0.3f) },
        { "tones", makeToneSequence (fs) },
        { "mono", monoNoise },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (juce::String (c.name) + ".wav");
        ASSERT_TRUE (writeWithJuce (file, c.audio, fs, 32));

        loader.requestLoad (file.getFullPathName());
        ReferenceLoadResult result;
        ASSERT_TRUE (waitForResult (loader, result));
        ASSERT_TRUE (result.ok);

        // A mono file plays as two equal channels, and is measured as such.
        Planar asPlayed = c.audio.size() == 1 ? Planar { c.audio[0], c.audio[0] } : c.audio;

        // The reading is the one recomputed after the last tenth 100 ms block from the 13th on;
        // what follows it (at most a second of the steady ending) is not in it.
        const int blocks = (int) (asPlayed[0].size() / 4800);
        // Integer division rounds down to whole tens of blocks after the third. The 12 s files
        // have 120 blocks: 117 / 10 * 10 = 110, so 113 are covered. The 9 s sequence has 90: 87
        // gives 80, so 83.
        const int covered = 3 + (blocks - 3) / 10 * 10;
        // The library must hear the same stretch as the loader's last reading, so the blocks after
        // it are cut off; 4800 samples are 100 ms at 48 kHz.
        for (auto& ch : asPlayed)
            ch.resize ((size_t) covered * 4800);

        // Two equal channels carry twice the power of one, so measuring the mono file as a single
        // channel would come out about 3 dB lower and fail this tolerance.
        EXPECT_NEAR (result.loudness, ebur128Integrated (asPlayed, fs), 0.1);
    }
}
#endif
