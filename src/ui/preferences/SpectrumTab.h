// PLACEHOLDER: the "Analyzer" page comes later; this holds its constructor inputs so the panel can
// build it in its place.
#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;

/** The analyser's ranges, scale, interpolation and transient length. Message thread only. */
class SpectrumTab : public PreferenceTab
{
public:
    SpectrumTab (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& state,
                 std::function<void (bool)>* followNyquistChanged)
        : settings (displaySettings), parameterState (state), onFollowNyquistChanged (followNyquistChanged)
    {
    }

    ISpectrumDisplaySettings& settings;
    juce::AudioProcessorValueTreeState& parameterState;
    std::function<void (bool)>* onFollowNyquistChanged;
};
