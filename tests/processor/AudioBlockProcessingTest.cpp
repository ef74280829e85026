/*
 * Runs blocks through a whole processor with a scripted play head and looks at what its sinks were
 * handed. The fixture sets the buses, registers the sinks and prepares the processor; each test
 * then sets the transport or listening state and calls run. State carries over between blocks,
 * above all the crossfade and the last tempo, so tests with several runs depend on their order.
 * Samples are constant within a block, so any change inside one comes from the processor.
 */
#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "support/FakePlayHead.h"
#include "support/RecordingSinks.h"

using orvantis::test::FakePlayHead;
using orvantis::test::RecordingAudioSink;
using orvantis::test::RecordingGhostSink;

namespace
{
/** A prepared processor with a fake play head, a stereo-meter sink (kind 1), an ordinary view
    sink (kind 0) and a ghost sink. */
struct AudioRoad : testing::Test
{
    // The bus layout and the sinks come before prepareToPlay: the layout decides the channel
    // count, and the sinks are there to be told the sample rate. A failed ASSERT in here leaves
    // only this helper, not the calling test.
    void prepare (bool withSidechain, double rate = 48000.0, int maxBlock = 480)
    {
        if (withSidechain)
        {
            auto layout = processor.getBusesLayout();
            // Input bus 1 is the side-chain; without this step the processor runs with its main
            // input alone.
            layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.addAudioSink (&meter, SinkKind::mixedOutput);
        processor.addAudioSink (&view, SinkKind::dryInput);
        processor.addGhostSink (&ghost);
        processor.prepareToPlay (rate, maxBlock);
    }

    void TearDown() override
    {
        // Unregisters the sinks and the play head while they still exist. Members are destroyed in
        // reverse order, so the processor outlives them all.
        processor.removeAudioSink (&meter);
        processor.removeAudioSink (&view);
        processor.removeGhostSink (&ghost);
        processor.setPlayHead (nullptr);
    }

    /** Runs one block with every main channel at `input` and every side-chain channel at `side`. */
    juce::AudioBuffer<float> run (int n, float input = 0.5f, float side = 0.0f)
    {
        // The buffer has two channels, or four with the side-chain, where channels 2 and 3 carry
        // it. Processing happens in place, so the returned buffer is the output.
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), n);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < 2 ? input : side, n);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    void setTransport (double ppq, double bpm, bool playing)
    {
        // Starts from an empty position, so loop points from an earlier call do not linger.
        // Callers that want a loop add it afterwards.
        playHead.info = {};
        playHead.info.setPpqPosition (ppq);
        playHead.info.setBpm (bpm);
        playHead.info.setIsPlaying (playing);
    }

    OrvantisAudioProcessor processor;
    FakePlayHead playHead;
    RecordingAudioSink meter, view;
    RecordingGhostSink ghost;
};
}

TEST_F (AudioRoad, SampleRateReachesEverySinkWhenPrepared)
{
    prepare (false, 44100.0);
    ASSERT_EQ (view.sampleRates.size(), 1u);
    EXPECT_EQ (view.sampleRates[0], 44100.0);
    EXPECT_EQ (meter.sampleRates[0], 44100.0);
}

TEST_F (AudioRoad, TransportReportsThePositionAtTheBlockEnd)
{
    prepare (false);
    setTransport (4.0, 120.0, true);
    run (480);
    ASSERT_EQ (view.transports.size(), 1u);
    // 480 samples at 48 kHz last 10 ms. At 120 BPM that is 0.02 quarter notes, so the block that
    // starts at 4.0 ends at 4.02.
    EXPECT_NEAR (view.transports[0].ppqEnd, 4.02, 1e-12);
    EXPECT_TRUE (view.transports[0].playing);
    EXPECT_EQ (processor.hostBpm.load(), 120.0);
}

TEST_F (AudioRoad, TransportWithoutTempoOrPositionReportsZero)
{
    prepare (false);
    playHead.info = {};
    playHead.info.setPpqPosition (8.0);
    playHead.info.setIsPlaying (true);
    run (480);
    // Without a tempo the distance covered by the block cannot be worked out, so 0 is reported
    // rather than the start position of 8.
    EXPECT_EQ (view.transports.back().ppqEnd, 0.0);

    setTransport (1.0, 90.0, true);
    run (480);
    // From here on the play head has no position to give at all. The block before it left a tempo
    // of 90 for the processor to keep.
    playHead.hasPosition = false;
    run (480);
    EXPECT_EQ (view.transports.back().ppqEnd, 0.0);
    EXPECT_FALSE (view.transports.back().playing);
    EXPECT_EQ (processor.hostBpm.load(), 90.0);  // the last tempo is kept
}

TEST_F (AudioRoad, LoopIsReportedOnlyWhileThePositionLiesInsideIt)
{
    prepare (false);
    struct Case { double ppq; double length, start; };
    // The range includes its start and excludes its end, and the position at the block's start
    // decides. At 15.999 the block ends at about 16.019, past the loop, and the loop is still
    // reported; at 16.0 it is not.
    const Case cases[] = { { 8.0, 8.0, 8.0 }, { 12.5, 8.0, 8.0 }, { 15.999, 8.0, 8.0 },
                           { 16.0, 0.0, 0.0 }, { 20.0, 0.0, 0.0 }, { 7.5, 0.0, 0.0 } };
    for (const auto& c : cases)
    {
        setTransport (c.ppq, 120.0, true);
        playHead.info.setIsLooping (true);
        playHead.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 8.0, 16.0 });
        run (480);
        EXPECT_EQ (view.transports.back().loopLength, c.length) << "ppq " << c.ppq;
        EXPECT_EQ (view.transports.back().loopStart, c.start) << "ppq " << c.ppq;
    }

    setTransport (10.0, 120.0, true);
    playHead.info.setIsLooping (false);
    playHead.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 8.0, 16.0 });
    run (480);
    EXPECT_EQ (view.transports.back().loopLength, 0.0) << "loop points without looping";
}

TEST_F (AudioRoad, WithoutAGhostNothingIsMixedAndEverySinkGetsTheOutput)
{
    prepare (false);
    // Listening is asked for, but there is no side-chain bus, so it must have no effect.
    processor.listenToGhost = true;
    auto out = run (480, 0.5f);
    EXPECT_FALSE (processor.ghostActive.load());
    EXPECT_FALSE (processor.sidechainPresent.load());
    EXPECT_FLOAT_EQ (out.getSample (0, 479), 0.5f);
    EXPECT_FLOAT_EQ (view.blocks.back().first0, 0.5f);
    EXPECT_FLOAT_EQ (meter.blocks.back().first0, 0.5f);
    EXPECT_TRUE (ghost.sizes.empty());
}

TEST_F (AudioRoad, ListeningCrossfadesToTheSidechainInTenMillisecondsWhileViewsKeepTheDryInput)
{
    prepare (true);  // 10 ms at 48 kHz is one 480-sample block
    processor.listenToGhost = true;

    // The ramp takes its first step on the first sample: 1 - 1/480 is about 0.998, and sample 480
    // arrives at the silent side-chain.
    run (480, 1.0f, 0.0f);
    EXPECT_TRUE (processor.sidechainPresent.load());
    EXPECT_TRUE (processor.ghostActive.load());

    // The meter hears the mix ramping linearly from the live signal to the (silent) side-chain...
    EXPECT_NEAR (meter.blocks.back().first0, 1.0f - 1.0f / 480.0f, 1e-5f);
    EXPECT_NEAR (meter.blocks.back().last0, 0.0f, 1e-5f);
    // ...while every other view keeps analysing the live input.
    EXPECT_FLOAT_EQ (view.blocks.back().first0, 1.0f);
    EXPECT_FLOAT_EQ (view.blocks.back().last0, 1.0f);
    EXPECT_EQ (view.blocks.back().numChannels, 2);
    ASSERT_EQ (ghost.sizes.size(), 1u);
    EXPECT_EQ (ghost.sizes[0], 480);
    EXPECT_EQ (ghost.channels[0], 2);

    // The fade is over, so the meter gets the side-chain at full level from the first sample while
    // the view still gets the input.
    run (480, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ (meter.blocks.back().first0, 0.25f);
    EXPECT_FLOAT_EQ (view.blocks.back().first0, 1.0f);

    // Listening off: back to the live signal over 10 ms, then no more dry copies.
    processor.listenToGhost = false;
    // The way back is a ramp too, from 0.25 up to 1 over this block, so only its last sample is at
    // the live level.
    run (480, 1.0f, 0.25f);
    EXPECT_NEAR (meter.blocks.back().last0, 1.0f, 1e-5f);
    run (480, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ (meter.blocks.back().first0, 1.0f);
    EXPECT_FLOAT_EQ (view.blocks.back().first0, 1.0f);
}

TEST_F (AudioRoad, TestSignalWhileListeningReachesEverySink)
{
    prepare (true);
    processor.listenToGhost = true;
    // Parameters take normalised values from 0 to 1, so 1.0 picks the last entry of the type list.
    processor.parameters.getParameter ("testSignalEnable")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("testSignalType")->setValueNotifyingHost (1.0f); // "Silence"

    run (480, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ (view.blocks.back().first0, meter.blocks.back().first0);
    EXPECT_FLOAT_EQ (view.blocks.back().last0, meter.blocks.back().last0);
    // The input is 1, so a view that still got the dry signal would show 1 here instead of 0.
    EXPECT_FLOAT_EQ (view.blocks.back().last0, 0.0f);
}

TEST_F (AudioRoad, DeliveriesAreSkippedWhileTheSinkLockIsHeld)
{
    prepare (true);
    run (480, 0.1f, 0.2f);
    ASSERT_EQ (view.blocks.size(), 1u);

    {
        // The lock is held on the same thread that runs the block, and JUCE's spin lock is not
        // re-entrant. Waiting for it would never end, so the processor has to try it and move on.
        const juce::SpinLock::ScopedLockType held (processor.getSinkLock());
        run (480, 0.1f, 0.2f);
    }
    EXPECT_EQ (view.blocks.size(), 1u);
    EXPECT_EQ (view.transports.size(), 1u);
    EXPECT_EQ (ghost.sizes.size(), 1u);

    run (480, 0.1f, 0.2f);
    // Two and not three: what was missed during the lock is dropped, not delivered late.
    EXPECT_EQ (view.blocks.size(), 2u);
    EXPECT_EQ (view.transports.size(), 2u);
    EXPECT_EQ (ghost.sizes.size(), 2u);
}

TEST_F (AudioRoad, BlocksLongerThanPreparedAreProcessedInChunks)
{
    prepare (true, 48000.0, 256);
    setTransport (0.0, 120.0, true);
    processor.listenToGhost = true;

    run (1000, 0.5f, 0.0f);

    ASSERT_EQ (view.blocks.size(), 4u);
    EXPECT_EQ (view.blocks[0].numSamples, 256);
    // 1000 samples make three chunks of 256 and a last one of 232.
    EXPECT_EQ (view.blocks[3].numSamples, 1000 - 3 * 256);
    ASSERT_EQ (view.transports.size(), 4u);
    // Each chunk reports the host position at its own end.
    EXPECT_NEAR (view.transports.back().ppqEnd, 1000.0 * 2.0 / 48000.0, 1e-12);
}

TEST_F (AudioRoad, ZeroMaximumBlockSizeStillProcessesSafely)
{
    prepare (false, 48000.0, 0);
    run (8, 0.5f);
    // A maximum of 0 is treated as 1, so eight samples arrive as eight chunks of one instead of a
    // loop that never advances.
    EXPECT_EQ (view.blocks.size(), 8u);
    EXPECT_EQ (view.blocks[0].numSamples, 1);
}

TEST_F (AudioRoad, EmptyBlocksDoNothing)
{
    prepare (false);
    run (0);
    EXPECT_TRUE (view.blocks.empty());
    // An empty block must not count in the load statistics either; the next one, with 64 samples,
    // is the first to be counted.
    EXPECT_EQ (processor.loadStats.blockCount.load(), 0);
    run (64);
    EXPECT_EQ (processor.loadStats.blockCount.load(), 1);
}
