/*
 * Pins the parameter layout down in tables and checks how parameter changes are passed on to the
 * DSP chain. The layout tests compare the parameters of a whole processor with the expected rows.
 * The listener tests put the same layout on a bare processor, attach a ParameterListener and
 * compare the calls that a recording chain received, as text, with the expected sequence. Because
 * whole lists are compared, an extra or swapped call fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/BareProcessor.h"
#include "processor/OrvantisAudioProcessor.h"
#include "processor/ParameterListener.h"

namespace
{
// One expected row for a float parameter, in plain units. An interval of 0 means no stepping; skew
// and symmetric are the juce::NormalisableRange settings that bend the normalised scale.
struct FloatCase { const char* id; const char* name; const char* label; float start, end, interval, skew; bool symmetric; float def; };

// The skew of testSignalFreq puts 1000 Hz at the middle of the scale: ln 0.5 / ln ((1000 - 20) /
// (20000 - 20)) = -0.6931 / -3.0149 = 0.2299.
const FloatCase floatCases[] = {
    { "gain", "Gain", " dB", -60.0f, 12.0f, 0.1f, 1.0f, false, 0.0f },
    { "dryWet", "Dry/Wet", "%", 0.0f, 100.0f, 1.0f, 1.0f, false, 100.0f },
    { "transientLength", "Transient Length", " ms", 0.1f, 10.0f, 0.1f, 1.0f, false, 1.0f },
    { "testSignalFreq", "Test Freq", " Hz", 20.0f, 20000.0f, 0.0f, 0.2299045f, false, 1000.0f },
    { "testSignalLevelDb", "Test Level", " dBFS", -60.0f, 0.0f, 0.1f, 1.0f, false, -18.0f },
    { "testSignalSweepRate", "Sweep Rate", " s/dec", 1.0f, 60.0f, 0.5f, 1.0f, false, 10.0f },
    { "testSignalDcOffset", "DC Offset", " %", -10.0f, 10.0f, 0.01f, 0.4f, true, 0.0f },
};

// choices is compared only when isChoice is set. def is the raw value, which is the index for a
// choice and 0 or 1 for a switch.
struct OtherCase { const char* id; const char* name; bool isChoice; float def; juce::StringArray choices; };
}

TEST (ParameterLayout, ThirteenParametersInOrder)
{
    OrvantisAudioProcessor p;
    const char* expected[] = { "gain", "dryWet", "bypass", "outputPrimaryEnable", "outputSecondaryEnable",
                               "transientLength", "testSignalEnable", "testSignalType", "testSignalFreq",
                               "testSignalLevelDb", "testSignalStereoMode", "testSignalSweepRate",
                               "testSignalDcOffset" };
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        // The list holds base-class pointers, and the ID and version hint are reached through this
        // derived class.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (expected[i])) << "index " << i;
        // JUCE uses the version hint when it orders the parameters of an Audio Unit, so a changed
        // hint can move a parameter there.
        EXPECT_EQ (withId->getVersionHint(), 1) << expected[i];
    }
}

TEST (ParameterLayout, FloatRangesLabelsAndDefaults)
{
    OrvantisAudioProcessor p;
    for (const auto& c : floatCases)
    {
        SCOPED_TRACE (c.id);
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (p.parameters.getParameter (c.id));
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getName (100), juce::String (c.name));
        EXPECT_EQ (param->getLabel(), juce::String (c.label));
        const auto& r = param->getNormalisableRange();
        EXPECT_FLOAT_EQ (r.start, c.start);
        EXPECT_FLOAT_EQ (r.end, c.end);
        EXPECT_FLOAT_EQ (r.interval, c.interval);
        // The table holds a rounded logarithm for the frequency, so the skew is compared within a
        // tolerance.
        EXPECT_NEAR (r.skew, c.skew, 1e-6f);
        EXPECT_EQ (r.symmetricSkew, c.symmetric);
        EXPECT_FLOAT_EQ (param->get(), c.def);
    }
}

TEST (ParameterLayout, BoolAndChoiceParameters)
{
    OrvantisAudioProcessor p;
    const OtherCase cases[] = {
        { "bypass", "Bypass", false, 0.0f, {} },
        { "outputPrimaryEnable", "mid", false, 1.0f, {} },
        { "outputSecondaryEnable", "Side", false, 1.0f, {} },
        { "testSignalEnable", "Test Signal", false, 0.0f, {} },
        { "testSignalType", "Test Type", true, 0.0f, { "Sine", "Sweep", "White Noise", "Pink Noise", "Silence" } },
        { "testSignalStereoMode", "Stereo", true, 0.0f, { "Mono", "Anti-Phase", "L Only", "R Only", "Decorrelated", "Quadrature" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* param = p.parameters.getParameter (c.id);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getName (100), juce::String (c.name));
        // The raw value of a choice is its index, so the default 0 stands for "Sine" in one row
        // and "Mono" in the other.
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (c.id)->load(), c.def);

        if (c.isChoice)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices, c.choices);
        }
        else
        {
            // The type is checked as well, because a float parameter with the same name and
            // default would pass the checks above.
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (param), nullptr);
        }
    }
}

TEST (ParameterLayout, SkewedRangesPutTheirCentresWhereUsersExpect)
{
    OrvantisAudioProcessor p;
    auto* freq = p.parameters.getParameter ("testSignalFreq");
    auto* dc = p.parameters.getParameter ("testSignalDcOffset");
    // Halfway along the scale the range yields 0.5^(1 / 0.2299) = 0.049 of its span, and 20 +
    // 0.049 * 19980 is about 1000 Hz.
    EXPECT_NEAR (freq->convertFrom0to1 (0.5f), 1000.0f, 0.05f);
    // In the symmetric range the skew of 0.4 applies to each half. A position of 0.75 is halfway
    // out from the centre and gives 10 * 0.5^(1 / 0.4) = 1.77, and 0.25 gives -1.77. The tolerance
    // further down is just over one step of 0.01.
    EXPECT_NEAR (dc->convertFrom0to1 (0.5f), 0.0f, 1e-6f);
    // Symmetric skew: equal distances either side of the centre mirror each other.
    EXPECT_NEAR (dc->convertFrom0to1 (0.75f), -dc->convertFrom0to1 (0.25f), 0.011f);
}

//==============================================================================
namespace
{
/** A DSP chain that remembers what the parameter listener told it. */
struct RecordingDsp : IDSPProcessor
{
    float getPrimaryPeakDb() const override { return -100.0f; }
    float getSecondaryPeakDb() const override { return -100.0f; }
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (juce::AudioBuffer<float>&) override {}
    void reset() override {}
    // Each setter adds one line with a short tag and its argument. Two decimals keep float noise
    // out of the text comparison.
    void setChannelMode (int m) override { calls.add ("mode " + juce::String (m)); }
    void setGainDb (float v) override { calls.add ("gain " + juce::String (v, 2)); }
    void setDryWet (float v) override { calls.add ("wet " + juce::String (v, 2)); }
    void setBypassed (bool b) override { calls.add ("bypass " + juce::String ((int) b)); }
    void setPrimaryEnabled (bool b) override { calls.add ("primary " + juce::String ((int) b)); }
    void setSecondaryEnabled (bool b) override { calls.add ("secondary " + juce::String ((int) b)); }
    void setTransientLengthMs (float v) override { calls.add ("transient " + juce::String (v, 2)); }
    juce::StringArray calls;
};

/** The parameter layout hosted by a bare processor, so the listener can be tested on its own. */
struct LayoutHost : orvantis::test::BareProcessor
{
    // The base processor is complete before state is built on it, so *this can be handed over
    // here. The null argument means that there is no undo manager.
    LayoutHost() : state (*this, nullptr, "Parameters", OrvantisAudioProcessor::createParameterLayout()) {}
    juce::AudioProcessorValueTreeState state;
};

// Takes plain units and normalises them with the parameter's own range, because
// setValueNotifyingHost expects a value from 0 to 1.
void setPlain (juce::AudioProcessorValueTreeState& s, const char* id, float value)
{
    auto* p = s.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
}

TEST (ParameterListener, ForwardsTheSixChainParametersWithTheirConversions)
{
    LayoutHost host;
    RecordingDsp dsp;
    // syncAll is not called in this test, so the recorded calls come from change notifications
    // alone.
    ParameterListener listener (host.state, dsp);

    setPlain (host.state, "gain", -6.0f);
    // The parameter runs from 0 to 100 but the chain wants 0 to 1, so 50 arrives as 0.50. The
    // other five values pass through unscaled.
    setPlain (host.state, "dryWet", 50.0f);
    setPlain (host.state, "bypass", 1.0f);
    setPlain (host.state, "outputPrimaryEnable", 0.0f);
    setPlain (host.state, "outputSecondaryEnable", 0.0f);
    setPlain (host.state, "transientLength", 2.5f);
    setPlain (host.state, "testSignalLevelDb", -30.0f);  // not a chain parameter

    EXPECT_EQ (dsp.calls, juce::StringArray ({ "gain -6.00", "wet 0.50", "bypass 1", "primary 0",
                                               "secondary 0", "transient 2.50" }));
}

TEST (ParameterListener, SyncAllPushesCurrentValuesInOrderAndUnregistersOnDestruction)
{
    LayoutHost host;
    RecordingDsp dsp;
    {
        ParameterListener listener (host.state, dsp);
        // No parameter has been changed, so these six calls carry the defaults; 100 % wet arrives
        // as 1.00.
        listener.syncAll();
        EXPECT_EQ (dsp.calls, juce::StringArray ({ "gain 0.00", "wet 1.00", "bypass 0", "primary 1",
                                                   "secondary 1", "transient 1.00" }));
    }
    // The listener is destroyed by now. A line recorded after this point would mean that it was
    // still registered with the state.
    dsp.calls.clear();
    setPlain (host.state, "gain", 3.0f);
    EXPECT_TRUE (dsp.calls.isEmpty());
}
