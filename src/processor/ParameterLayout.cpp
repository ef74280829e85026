// The processor's 13 automatable parameters, in the order hosts list them.

#include <cmath>

#include "processor/OnOffParameter.h"
#include "processor/OrvantisAudioProcessor.h"
#include "state/StateIds.h"

namespace
{
    // Every ID made here carries version hint 1, which JUCE's Audio Unit wrapper uses when it
    // orders parameters.
    juce::ParameterID pid (const char* id) { return { id, 1 }; }

    juce::AudioParameterFloatAttributes label (const char* text)
    {
        return juce::AudioParameterFloatAttributes().withLabel (text);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvantisAudioProcessor::createParameterLayout()
{
    using namespace juce;
    AudioProcessorValueTreeState::ParameterLayout layout;

    // Puts 1000 Hz at the middle of the normalised range, computed in single precision.
    const float freqSkew = std::log (0.5f) / std::log ((1000.0f - 20.0f) / (20000.0f - 20.0f));

    // The range is linear, so the 0 dB default sits at 60/72, about 0.83 of the normalised range.
    // The closing false turns off symmetric skew, which has no effect at a skew of 1.
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::gain), "Gain",
                    NormalisableRange<float> (-60.0f, 12.0f, 0.1f, 1.0f, false), 0.0f, label (" dB")));
    // The value is held as a percentage; ParameterListener divides it by 100 before the chain gets
    // it.
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::dryWet), "Dry/Wet",
                    NormalisableRange<float> (0.0f, 100.0f, 1.0f, 1.0f, false), 100.0f, label ("%")));
    layout.add (std::make_unique<OnOffParameter> (pid (ParamIds::bypass), "Bypass", false));
    layout.add (std::make_unique<OnOffParameter> (pid (ParamIds::outputPrimaryEnable), "mid", true));
    layout.add (std::make_unique<OnOffParameter> (pid (ParamIds::outputSecondaryEnable), "Side", true));
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::transientLength), "Transient Length",
                    NormalisableRange<float> (0.1f, 10.0f, 0.1f, 1.0f, false), 1.0f, label (" ms")));
    layout.add (std::make_unique<OnOffParameter> (pid (ParamIds::testSignalEnable), "Test Signal", false));
    // A choice parameter's raw value is the index into this list, from 0 for "Sine" to 4 for
    // "Silence". Saved states hold that index, so reordering the entries or inserting one in the
    // middle changes what an old project plays.
    layout.add (std::make_unique<AudioParameterChoice> (pid (ParamIds::testSignalType), "Test Type",
                    StringArray { "Sine", "Sweep", "White Noise", "Pink Noise", "Silence" }, 0));
    // The interval of 0 means that frequencies are not snapped to steps. The skew comes out at ln
    // 0.5 / ln (980 / 19980), about 0.23, and 0.049 raised to that power is 0.5, which puts the
    // 1000 Hz default at mid-travel.
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::testSignalFreq), "Test Freq",
                    NormalisableRange<float> (20.0f, 20000.0f, 0.0f, freqSkew, false), 1000.0f, label (" Hz")));
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::testSignalLevelDb), "Test Level",
                    NormalisableRange<float> (-60.0f, 0.0f, 0.1f, 1.0f, false), -18.0f, label (" dBFS")));
    layout.add (std::make_unique<AudioParameterChoice> (pid (ParamIds::testSignalStereoMode), "Stereo",
                    StringArray { "Mono", "Anti-Phase", "L Only", "R Only", "Decorrelated", "Quadrature" }, 0));
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::testSignalSweepRate), "Sweep Rate",
                    NormalisableRange<float> (1.0f, 60.0f, 0.5f, 1.0f, false), 10.0f, label (" s/dec")));
    // The skew is symmetric about 0, so small offsets of either sign get most of the travel. For 1
    // % the distance from the middle is 0.1 of the half range, 0.1 to the power 0.4 is about 0.4,
    // and the control stands near 0.70; -1 % stands near 0.30.
    layout.add (std::make_unique<AudioParameterFloat> (pid (ParamIds::testSignalDcOffset), "DC Offset",
                    NormalisableRange<float> (-10.0f, 10.0f, 0.01f, 0.4f, true), 0.0f, label (" %")));
    return layout;
}
