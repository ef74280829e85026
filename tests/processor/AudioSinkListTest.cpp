/*
 * Drives an AudioSinkList from a single thread with recording sinks and reads back what each sink
 * was handed. Blocks filled with one constant serve as labels: the first sample of a recorded
 * block tells which argument it came from. Registration, removal, the try-push calls and the
 * sample-rate broadcast are covered, and one test holds the list's own lock to make the pushes
 * fail.
 */
#include <gtest/gtest.h>

#include "processor/AudioSinkList.h"
#include "support/RecordingSinks.h"

using orvantis::test::RecordingAudioSink;
using orvantis::test::RecordingGhostSink;

namespace
{
juce::AudioBuffer<float> blockOf (float value, int n = 16)
{
    juce::AudioBuffer<float> b (2, n);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);
    return b;
}
}

TEST (AudioSinkList, RoutesTheMixedBlockToMixedOutputSinksAndTheOtherBlockToDryOnes)
{
    AudioSinkList list;
    RecordingAudioSink meter, spectrum, loudness;
    list.addAudioSink (&spectrum, SinkKind::dryInput);
    list.addAudioSink (&meter, SinkKind::mixedOutput);
    list.addAudioSink (&loudness, SinkKind::dryInput);

    // With two blocks the first goes to dryInput sinks and the second to mixedOutput sinks. So
    // 0.25 must reach spectrum and loudness and 0.75 must reach meter, although meter was
    // registered between them.
    ASSERT_TRUE (list.tryPushSamples (blockOf (0.25f), blockOf (0.75f)));
    EXPECT_FLOAT_EQ (spectrum.blocks.at (0).first0, 0.25f);
    EXPECT_FLOAT_EQ (meter.blocks.at (0).first0, 0.75f);
    EXPECT_FLOAT_EQ (loudness.blocks.at (0).first0, 0.25f);

    ASSERT_TRUE (list.tryPushSamples (blockOf (0.5f)));
    EXPECT_FLOAT_EQ (meter.blocks.at (1).first0, 0.5f);
}

TEST (AudioSinkList, DoubleRegistrationDeliversTwiceAndOneRemovalRemovesBoth)
{
    AudioSinkList list;
    RecordingAudioSink a, b;
    list.addAudioSink (&a, SinkKind::dryInput);
    list.addAudioSink (&b, SinkKind::dryInput);
    list.addAudioSink (&a, SinkKind::dryInput);
    list.tryPushSamples (blockOf (1.0f));
    // The list does not merge duplicates: a is in it twice and gets two deliveries from one push.
    EXPECT_EQ (a.blocks.size(), 2u);
    EXPECT_EQ (b.blocks.size(), 1u);

    list.removeAudioSink (&a);
    EXPECT_EQ (list.getNumAudioSinks(), 1);
    list.tryPushSamples (blockOf (1.0f));
    EXPECT_EQ (a.blocks.size(), 2u);
    EXPECT_EQ (b.blocks.size(), 2u);
}

TEST (AudioSinkList, NullAndUnknownSinksLeaveTheListsUnchanged)
{
    AudioSinkList list;
    RecordingAudioSink a, stranger;
    RecordingGhostSink g, ghostStranger;
    list.addAudioSink (nullptr, SinkKind::dryInput);
    list.addGhostSink (nullptr);
    EXPECT_EQ (list.getNumAudioSinks(), 0);
    EXPECT_EQ (list.getNumGhostSinks(), 0);

    list.addAudioSink (&a, SinkKind::dryInput);
    list.addGhostSink (&g);
    list.removeAudioSink (&stranger);
    list.removeGhostSink (&ghostStranger);
    EXPECT_EQ (list.getNumAudioSinks(), 1);
    EXPECT_EQ (list.getNumGhostSinks(), 1);
}

TEST (AudioSinkList, GhostSinksGetTheGhostOnlyWhenItExists)
{
    AudioSinkList list;
    RecordingGhostSink g1, g2;
    list.addGhostSink (&g1);
    list.addGhostSink (&g2);

    // The false flag says there is no ghost. The push still returns true, because the result tells
    // whether the lock was obtained, not whether a sink was served.
    EXPECT_TRUE (list.tryPushGhostSamples (blockOf (0.1f, 32), false));
    EXPECT_TRUE (g1.sizes.empty());

    EXPECT_TRUE (list.tryPushGhostSamples (blockOf (0.1f, 32), true));
    EXPECT_EQ (g1.sizes, std::vector<int> ({ 32 }));
    EXPECT_EQ (g2.sizes, std::vector<int> ({ 32 }));

    list.removeGhostSink (&g1);
    list.tryPushGhostSamples (blockOf (0.1f, 8), true);
    EXPECT_EQ (g1.sizes.size(), 1u);
    EXPECT_EQ (g2.sizes.size(), 2u);
}

TEST (AudioSinkList, EveryDeliveryFailsItsSingleTryWhileTheLockIsHeld)
{
    AudioSinkList list;
    RecordingAudioSink a;
    RecordingGhostSink g;
    list.addAudioSink (&a, SinkKind::dryInput);
    list.addGhostSink (&g);

    {
        // juce::SpinLock is not re-entrant, so a try from this same thread fails just as one from
        // another thread would.
        const juce::SpinLock::ScopedLockType held (list.getLock());
        EXPECT_FALSE (list.tryPushSamples (blockOf (1.0f)));
        EXPECT_FALSE (list.tryPushTransportInfo (1.0, true, 0.0, 0.0));
        EXPECT_FALSE (list.tryPushGhostSamples (blockOf (1.0f), true));
    }
    EXPECT_TRUE (a.blocks.empty());
    EXPECT_TRUE (a.transports.empty());
    EXPECT_TRUE (g.sizes.empty());

    // The lock is free again. Finding exactly one record afterwards shows that the refused push
    // was dropped, not queued for later.
    EXPECT_TRUE (list.tryPushTransportInfo (2.5, true, 4.0, 8.0));
    ASSERT_EQ (a.transports.size(), 1u);
    EXPECT_EQ (a.transports[0].ppqEnd, 2.5);
    // The third argument is the loop length and the fourth the loop start, an order that is easy
    // to swap.
    EXPECT_EQ (a.transports[0].loopLength, 4.0);
    EXPECT_EQ (a.transports[0].loopStart, 8.0);
}

TEST (AudioSinkList, BroadcastsTheSampleRateToAudioSinksInOrder)
{
    AudioSinkList list;
    RecordingAudioSink a, b;
    list.addAudioSink (&a, SinkKind::dryInput);
    list.addAudioSink (&b, SinkKind::mixedOutput);
    list.broadcastSampleRate (96000.0);
    EXPECT_EQ (a.sampleRates, std::vector<double> ({ 96000.0 }));
    EXPECT_EQ (b.sampleRates, std::vector<double> ({ 96000.0 }));
}
