/*
 * Checks the processor through calls a host or an editor makes, such as asking for bus layouts,
 * setting the channel mode, creating an editor and processing blocks. Each test builds its own
 * processor, so no state carries over between them. The effects of setChannelMode and
 * disableTestSignal are read from displayState and from the parameter, which is where those calls
 * leave them.
 */
#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "state/StateIds.h"

using Set = juce::AudioChannelSet;

namespace
{
// Without a side value the side-chain bus is left out altogether, whereas Set::disabled() adds a
// bus that has no channels. These are two different layouts, and both are tried below.
juce::AudioProcessor::BusesLayout layoutOf (Set in, Set out, std::optional<Set> side)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    if (side)
        l.inputBuses.add (*side);
    l.outputBuses.add (out);
    return l;
}
}

TEST (Processor, BusLayoutsAcceptOnlyStereoWithADisabledOrStereoSidechain)
{
    OrvantisAudioProcessor p;
    struct Case { const char* what; juce::AudioProcessor::BusesLayout layout; bool supported; };
    // A mono bus in any position is enough for a refusal. The accepted rows differ only in the
    // side-chain, which is absent, disabled or stereo.
    const Case cases[] = {
        { "mono in / mono out", layoutOf (Set::mono(), Set::mono(), std::nullopt), false },
        { "stereo in / mono out", layoutOf (Set::stereo(), Set::mono(), std::nullopt), false },
        { "mono in / stereo out", layoutOf (Set::mono(), Set::stereo(), std::nullopt), false },
        { "mono side-chain", layoutOf (Set::stereo(), Set::stereo(), Set::mono()), false },
        { "stereo, no side-chain bus", layoutOf (Set::stereo(), Set::stereo(), std::nullopt), true },
        { "stereo, side-chain disabled", layoutOf (Set::stereo(), Set::stereo(), Set::disabled()), true },
        { "stereo, stereo side-chain", layoutOf (Set::stereo(), Set::stereo(), Set::stereo()), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (p.isBusesLayoutSupported (c.layout), c.supported) << c.what;
}

TEST (Processor, BusesAreNamedAndOrderedWithTheSidechainOff)
{
    OrvantisAudioProcessor p;
    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (p.getBus (true, 0)->isEnabled());
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
    // The count of 2 comes from the main input alone, since a disabled bus contributes no
    // channels.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getName(), "Orvantis");
}

TEST (Processor, FreshDisplayTreeIsEmptyAndVisibilityDefaultsToShown)
{
    OrvantisAudioProcessor p;
    EXPECT_TRUE (p.displayState.hasType (StateIds::display));
    EXPECT_EQ (p.displayState.getNumProperties(), 0);
    // Nothing has been stored yet, so both answers are the defaults.
    EXPECT_TRUE (p.isPrimaryVisible());
    EXPECT_TRUE (p.isSecondaryVisible());

    p.setSecondaryVisible (false);
    EXPECT_FALSE (p.isSecondaryVisible());
    EXPECT_TRUE (p.isPrimaryVisible());
}

TEST (Processor, ChannelModeIsStoredOnlyForKnownModes)
{
    OrvantisAudioProcessor p;
    // Pairs of the mode given and the mode stored: 0 to 3 are kept, while 7 and -1 end up as 0.
    // The row for 0 follows the one for 3, so it also shows that 0 overwrites an earlier mode.
    const std::pair<int, int> cases[] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 0, 0 }, { 7, 0 }, { -1, 0 } };
    for (auto [given, stored] : cases)
    {
        p.setChannelMode (given);
        EXPECT_EQ ((int) p.displayState[StateIds::channelMode], stored) << "mode " << given;
    }
}

TEST (Processor, DisableTestSignalTurnsItOffOnlyWhenOn)
{
    OrvantisAudioProcessor p;
    auto* enable = p.parameters.getParameter ("testSignalEnable");
    enable->setValueNotifyingHost (1.0f);
    p.disableTestSignal();
    EXPECT_EQ (enable->getValue(), 0.0f);
    // The second call finds the signal already off and must not toggle it back on.
    p.disableTestSignal();
    EXPECT_EQ (enable->getValue(), 0.0f);
}

TEST (Processor, HeadroomIsZeroForSilenceAndHistoryCopiesNothingForBadArguments)
{
    OrvantisAudioProcessor p;
    EXPECT_EQ (p.getHeadroomDb(), 0.0f);
    float dest[4] = {};
    // The result is the number of values copied, so a null destination and a zero count each give
    // 0.
    EXPECT_EQ (p.getShortTermHistory (nullptr, 4), 0);
    EXPECT_EQ (p.getShortTermHistory (dest, 0), 0);
}

TEST (Processor, EditorsComeAndGoWhileAudioRuns)
{
    OrvantisAudioProcessor p;
    // The base class is told the rate and block size before prepareToPlay, as a host does. The
    // buffer below has the same 512 samples, so no block is larger than what was prepared.
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int round = 0; round < 3; ++round)
    {
        // The caller owns the editor that createEditor returns. The processor outlives it and is
        // not prepared again between rounds, so each new editor joins a processor that is already
        // running.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        ASSERT_NE (editor, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        editor.reset();
        // Once the editor is gone no delivery may reach its views.
        p.processBlock (buffer, midi);
    }
    EXPECT_TRUE (p.hasEditor());
}

// A host's bypass switch and program list reach the program's own "bypass" parameter and a
// named program (a nameless one fails VST3 validation).
TEST (Processor, HostSeesItsOwnBypassParameterAndANamedProgram)
{
    OrvantisAudioProcessor p;
    auto* bypass = p.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // This compares pointers: the host must get the very object held by the parameter tree, so
    // that both work on one value.
    EXPECT_EQ (bypass, p.parameters.getParameter ("bypass"));
    EXPECT_EQ (bypass->getName (64), "Bypass");

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Orvantis");
}
