/*
 * Drives ReferencePlayer through the whole life of a clip and checks the sound, the reported
 * position and who frees the memory. A clip given to setClip() waits until render() takes it; a
 * playing clip first fades out, then leaves through a retire slot that freeRetired() empties on
 * the message side. The clips are TrackedClips, whose static counters are shared by all tests and
 * must be reset before each one. The fixture tests call both sides in turn on one thread, which
 * makes each hand-over repeatable, while the concurrency tests run them on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

#include "dsp/ReferencePlayer.h"

namespace
{
    // A clip that counts its own frees and notes when one happens on the audio thread.
    struct TrackedClip : ReferenceClip
    {
        // Atomic because clips may be created on one thread while the other reads or changes the
        // counts.
        static inline std::atomic<int> alive { 0 }, freed { 0 }, freedOnAudioThread { 0 };
        static inline std::atomic<std::thread::id> audioThread {};

        TrackedClip() { ++alive; }
        // Runs when the player deletes the clip through a ReferenceClip pointer, so every free is
        // counted whoever does it.
        ~TrackedClip() override
        {
            --alive;
            ++freed;
            if (std::this_thread::get_id() == audioThread.load())
                ++freedOnAudioThread;
        }

        static void resetCounters()
        {
            alive = 0;
            freed = 0;
            freedOnAudioThread = 0;
            // A default id matches no running thread, so nothing counts as an audio-thread free
            // until a test stores a real id.
            audioThread = std::thread::id();
        }
    };

    std::unique_ptr<ReferenceClip> makeClip (int length, const std::function<float (int)>& sample,
                                             double startSeconds = 0.0, float loudness = -14.0f)
    {
        auto clip = std::make_unique<TrackedClip>();
        clip->buffer.setSize (2, length);
        for (int i = 0; i < length; ++i)
        {
            clip->buffer.setSample (0, i, sample (i));
            // The right channel is the left one negated, so swapped or duplicated channels show
            // up.
            clip->buffer.setSample (1, i, -sample (i));
        }
        clip->startSeconds = startSeconds;
        clip->loudnessLufs = loudness;
        return clip;
    }

    std::unique_ptr<ReferenceClip> constantClip (int length, float value) { return makeClip (length, [value] (int) { return value; }); }

    struct ReferencePlayerTest : ::testing::Test
    {
        void SetUp() override { TrackedClip::resetCounters(); }
        void TearDown() override { EXPECT_EQ (TrackedClip::freedOnAudioThread.load(), 0); }

        // Renders n samples in blocks and returns the left channel.
        std::vector<float> play (int n, int block = 64)
        {
            std::vector<float> left;
            juce::AudioBuffer<float> out (2, block);
            // Renders whole blocks only, so the result is longer than n when n is not a multiple
            // of block.
            for (int done = 0; done < n; done += block)
            {
                out.clear();
                const bool rendered = player.render (out, block);
                // A refused block is recorded as NaN, which fails every later comparison instead
                // of passing as silence.
                for (int i = 0; i < block; ++i)
                    left.push_back (rendered ? out.getSample (0, i) : std::nanf (""));
            }
            return left;
        }

        ReferencePlayer player;
    };
}

TEST_F (ReferencePlayerTest, TheLoopPlaysOnceFromZeroThenFromTheSeam)
{
    struct Case { int length; double fs; int seam; };
    // The expected seams are 5 ms, or a quarter of the clip rounded down if that is shorter: 240
    // samples at 48 kHz, but 100 for a clip of 400 and 0 for a clip of 3.
    const Case cases[] = { { 1000, 48000.0, 240 }, { 400, 48000.0, 100 }, { 1000, 8000.0, 40 }, { 3, 48000.0, 0 } };

    for (const auto& c : cases)
    {
        ReferencePlayer p;
        p.prepare (c.fs);
        p.setClip (constantClip (c.length, 0.5f));
        juce::AudioBuffer<float> out (2, 1);

        // One sample per call makes every position visible. The clip's last sample is left to the
        // next loop, whose first render wraps.
        for (int i = 1; i < c.length; ++i)
        {
            ASSERT_TRUE (p.render (out, 1));
            ASSERT_EQ (p.getPositionSamples(), i) << "first pass, length " << c.length;
        }
        for (int pass = 0; pass < 3; ++pass)
        {
            p.render (out, 1);
            ASSERT_EQ (p.getPositionSamples(), c.seam) << "length " << c.length << " at " << c.fs << " Hz, pass " << pass;
            // Brings the position back to the last sample, so the next pass starts with a wrap
            // again.
            for (int k = c.seam + 1; k < c.length; ++k)
                p.render (out, 1);
        }
    }
}

TEST_F (ReferencePlayerTest, TheSeamCrossFadesTheTailIntoTheHeadWithEqualPower)
{
    const int length = 1000, seam = 240;
    // A ramp gives each sample its own value, so reading one place off is an error of 0.001, far
    // above the tolerances.
    const auto shape = [] (int k) { return 0.001f * (float) k - 0.4f; };
    player.prepare (48000.0);
    player.setClip (makeClip (length, shape));

    const auto left = play (2 * length, 40);  // the 480-sample fade-in ends before the seam
    for (int k : { 500, 759 })
        EXPECT_NEAR (left[(size_t) k], shape (k), 1e-6) << "before the seam, sample " << k;
    for (int k : { 760, 820, 880, 999 })
    {
        // The angle runs from 0 towards a quarter turn over the last 240 samples, and the squared
        // gains add up to 1. At k = 880 both gains are 0.7071: 0.7071 * (-0.28 + 0.48) = 0.1414.
        const double theta = (k - 760) / (double) seam * 1.5707963267948966;
        EXPECT_NEAR (left[(size_t) k], std::sin (theta) * shape (k - 760) + std::cos (theta) * shape (k), 1e-5) << "seam sample " << k;
    }
    // The second pass starts at sample 240, which continues the head the seam faded in.
    EXPECT_NEAR (left[1000], shape (240), 1e-6);
}

TEST_F (ReferencePlayerTest, TrimRampsToItsLevelInFiftyMilliseconds)
{
    struct Case { float trimDb; float gain; };
    // 6 dB is a gain of 10^(6/20) = 1.995. At -100 dB and below the gain is exactly zero, not
    // merely small.
    for (const auto& c : { Case { 6.0f, 1.9952623f }, Case { -100.0f, 0.0f }, Case { -130.0f, 0.0f }, Case { 0.0f, 1.0f } })
    {
        ReferencePlayer p;
        p.prepare (48000.0);
        p.setClip (constantClip (48000, 0.25f));
        p.setTrimDb (c.trimDb);
        p.setTrimDb (std::numeric_limits<float>::quiet_NaN());  // ignored

        juce::AudioBuffer<float> out (2, 2400);
        p.render (out, 2400);  // the 50 ms ramp, with the 10 ms fade-in inside it
        // The ramp is linear in gain and starts from 1. Sample 1200 is the 1201st of 2400, so at 6
        // dB the gain is 1.498 and the output 0.3745.
        EXPECT_NEAR (out.getSample (0, 1200), 0.25f * (1.0f + (c.gain - 1.0f) * 1201.0f / 2400.0f), 1e-4) << c.trimDb << " dB half-way";
        p.render (out, 480);
        EXPECT_NEAR (out.getSample (0, 479), 0.25f * c.gain, 1e-5) << c.trimDb << " dB";
        EXPECT_NEAR (out.getSample (1, 479), -0.25f * c.gain, 1e-5) << c.trimDb << " dB";
    }
}

TEST_F (ReferencePlayerTest, ANewClipFadesTheOldOneOutThenStartsFromItsBeginning)
{
    player.prepare (48000.0);
    player.setClip (constantClip (48000, 1.0f));
    play (1024);

    // Rises by 1e-5 per sample, ten times the tolerance used below, so a start one sample early or
    // late fails.
    const auto second = [] (int k) { return 0.25f + 1.0e-5f * (float) k; };
    player.setClip (makeClip (48000, second, 3.0));
    // The old clip is still the one being played, so setClip() must not free it here.
    EXPECT_EQ (TrackedClip::freed.load(), 0);

    const auto left = play (2048);
    // The first sample may already be one step of the 480-sample fade down.
    EXPECT_NEAR (left[0], 1.0f, 1.0f / 480.0f + 1e-6f) << "the fade-out starts at full level";
    EXPECT_NEAR (left[240], 0.5f, 0.01f) << "half-way down after 5 ms";
    EXPECT_EQ (left[479], 0.0f) << "silent after 10 ms";

    // The new clip starts from sample 0 with a 10 ms fade-in at the block after the fade-out.
    const size_t start = 512;
    // The fade ends inside the eighth block (samples 448 to 511), and the rest of that block stays
    // silent.
    EXPECT_EQ (left[start - 1], 0.0f);
    EXPECT_NEAR (left[start + 239], 0.5f * second (239), 0.01f);
    for (size_t j = start + 480; j < start + 600; ++j)
        ASSERT_NEAR (left[j], second ((int) (j - start)), 1e-6) << "sample " << j;

    // The position includes the clip's own start time: 3 s plus 1536 samples, or 3.032 s.
    EXPECT_NEAR (player.getPositionSeconds(), 3.0 + (2048 - start) / 48000.0, 1e-9);

    player.freeRetired();  // the old clip left through the retire slot
    EXPECT_EQ (TrackedClip::freed.load(), 1);
}

TEST_F (ReferencePlayerTest, OnlyTheLastOfTwoQuickHandOversPlays)
{
    player.prepare (48000.0);
    player.setClip (constantClip (4800, 0.1f));
    player.setClip (constantClip (4800, 0.7f));
    EXPECT_EQ (TrackedClip::freed.load(), 1) << "the clip never taken is freed on the message thread at once";
    EXPECT_EQ (player.getClipLength(), 4800);

    const auto left = play (960);
    // Sample 900 lies past the 10 ms fade-in, so the level is the second clip's own.
    EXPECT_NEAR (left[900], 0.7f, 1e-6);
}

TEST_F (ReferencePlayerTest, ClearRetiresBothClipsThroughTheSlotAndAParkingPlace)
{
    player.prepare (48000.0);
    player.setClip (makeClip (4800, [] (int) { return 0.5f; }, 0.0, -9.0f));
    EXPECT_TRUE (player.hasClip());
    EXPECT_EQ (player.getClipLoudness(), -9.0f);
    play (256);
    player.setClip (constantClip (4800, 0.2f));
    play (64);  // the second clip waits as the next one while the first fades

    player.clear();
    // The getters report no clip as soon as clear() returns, before any render.
    EXPECT_FALSE (player.hasClip());
    EXPECT_EQ (player.getClipLength(), 0);
    EXPECT_EQ (player.getClipLoudness(), -100.0f);

    juce::AudioBuffer<float> out (2, 64);
    // This call drops both clips without finishing the fade. The retire slot holds one, so the
    // other is parked and both are still alive.
    EXPECT_FALSE (player.render (out, 64));
    EXPECT_EQ (TrackedClip::alive.load(), 2);

    // Each call frees only what is in the slot, so emptying two clips needs a render in between.
    player.freeRetired();
    EXPECT_EQ (TrackedClip::freed.load(), 1);
    EXPECT_FALSE (player.render (out, 64));  // moves the parked clip into the emptied slot
    player.freeRetired();
    EXPECT_EQ (TrackedClip::alive.load(), 0);
}

// A clip with nothing to play (an empty loop region) cannot fade out, so it must not hold back
// the clip that replaces it.
TEST_F (ReferencePlayerTest, AClipAfterAnEmptyOneStillPlays)
{
    player.prepare (48000.0);
    player.setClip (constantClip (0, 0.0f));
    juce::AudioBuffer<float> out (2, 64);
    EXPECT_FALSE (player.render (out, 64));

    player.setClip (constantClip (4800, 0.5f));
    const auto left = play (1024);
    EXPECT_NEAR (left[239], 0.25f, 0.01f) << "the new clip fades in from its start";
    EXPECT_NEAR (left[1000], 0.5f, 1e-6);
    // All 1024 samples count, so the new clip began in the very first block.
    EXPECT_EQ (player.getPositionSamples(), 1024);

    player.freeRetired();
    EXPECT_EQ (TrackedClip::freed.load(), 1) << "the empty clip left through the retire slot";
}

TEST_F (ReferencePlayerTest, UnfitBuffersRenderNothing)
{
    player.prepare (48000.0);
    player.setClip (constantClip (4800, 0.5f));

    // The player needs two channels. The buffer is cleared first so that a stray write would show.
    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    EXPECT_FALSE (player.render (mono, 64));
    EXPECT_EQ (mono.getMagnitude (0, 0, 64), 0.0f);

    // Shorter than the 64 samples asked for; a request for zero samples is refused as well.
    juce::AudioBuffer<float> shortBuffer (2, 16);
    EXPECT_FALSE (player.render (shortBuffer, 64));
    EXPECT_FALSE (player.render (shortBuffer, 0));

    ReferencePlayer empty;
    empty.prepare (48000.0);
    EXPECT_FALSE (empty.render (shortBuffer, 16));
}

TEST_F (ReferencePlayerTest, DestructionFreesEveryClipItHolds)
{
    {
        ReferencePlayer p;
        p.prepare (44100.0);
        p.setClip (constantClip (1000, 0.5f));
        juce::AudioBuffer<float> out (2, 64);
        p.render (out, 64);
        p.setClip (constantClip (1000, 0.5f));
        p.render (out, 64);
        p.setClip (constantClip (1000, 0.5f));  // pending, current, next and a retired one
        // The first clip has faded for only 64 of 441 samples and is still current, the second
        // waits as next and the third is pending.
        EXPECT_EQ (TrackedClip::alive.load(), 3);
    }
    EXPECT_EQ (TrackedClip::alive.load(), 0);
}

//==============================================================================
// Threaded stress test; "Concurrency" in the suite name puts it in the ThreadSanitizer stage.
TEST (ReferencePlayerConcurrency, ClipsHandedOverWhileRenderingAreFreedOnceOnTheMessageSide)
{
    // This test does not use the fixture, so it resets the counters itself.
    TrackedClip::resetCounters();
    int created = 0;
    {
        // The player lives in an inner scope so that its destructor has freed the remaining clips
        // before the final counts.
        ReferencePlayer player;
        player.prepare (48000.0);
        std::atomic<bool> stop { false };
        std::atomic<long> blocks { 0 };

        std::thread audio ([&]
        {
            // Stored before the first render, so a free inside any render is caught.
            TrackedClip::audioThread = std::this_thread::get_id();
            juce::AudioBuffer<float> out (2, 32);
            while (! stop.load())
            {
                player.render (out, 32);
                ++blocks;
            }
        });

        // The fixed seed repeats the same choices in each run; only the thread timing differs.
        std::mt19937 random (7);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i)
        {
            switch (random() % 4)
            {
                case 0:
                case 1: player.setClip (constantClip (64 + (int) (random() % 512), 0.5f)); ++created; break;
                case 2: player.clear(); break;
                default: player.freeRetired(); break;
            }
            player.setTrimDb ((float) (random() % 24) - 12.0f);
            (void) player.getPositionSeconds();

            // Let the audio thread run between some of the hand-overs.
            const long seen = blocks.load();
            // The first new block may have begun before the hand-over, but the second began after
            // it. The deadline stops the wait from hanging.
            if (i % 3 == 0)
                while (blocks.load() < seen + 2 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
        }

        stop = true;
        // The audio thread must have ended before the player is destroyed, as render() uses its
        // clips.
        audio.join();
        player.freeRetired();
    }

    EXPECT_GT (created, 0);
    // A leaked clip would make this count too low, a clip freed twice too high.
    EXPECT_EQ (TrackedClip::freed.load(), created);
    EXPECT_EQ (TrackedClip::alive.load(), 0);
    EXPECT_EQ (TrackedClip::freedOnAudioThread.load(), 0);
}

// A host may prepare the processor on its own thread while the reference strip's timer reads the
// play position on the message thread.
TEST (ReferencePlayerConcurrency, PositionCanBeReadWhileAnotherThreadPrepares)
{
    ReferencePlayer player;
    player.prepare (48000.0);
    std::atomic<bool> stop { false };
    std::atomic<int> prepares { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Alternating rates make every call change the rate that the position in seconds
            // depends on.
            player.prepare (i % 2 == 0 ? 44100.0 : 96000.0);
            ++prepares;
        }
    });

    // Waits until the host thread is really preparing, so that the reads overlap with it.
    while (prepares.load() < 2)
        std::this_thread::yield();

    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (std::isfinite (player.getPositionSeconds()));

    stop = true;
    host.join();
}
