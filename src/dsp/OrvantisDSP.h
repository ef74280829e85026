#pragma once

// PLACEHOLDER: a pass-through chain that stands in for the real DSP chain until it is built.

#include <atomic>

#include "dsp/IDSPProcessor.h"
#include "dsp/LoudnessAnalyzer.h"

class OrvantisDSP : public IDSPProcessor
{
public:
    float getPrimaryPeakDb() const override { return -100.0f; }
    float getSecondaryPeakDb() const override { return -100.0f; }

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void process (juce::AudioBuffer<float>&) override {}
    void reset() override {}

    void setChannelMode (int mode) override { channelMode.store (mode); }
    void setGainDb (float dB) override { gainDb.store (dB); }
    void setDryWet (float proportion) override { wetProportion.store (proportion); }
    void setBypassed (bool b) override { bypassed.store (b); }
    void setPrimaryEnabled (bool b) override { primaryEnabled.store (b); }
    void setSecondaryEnabled (bool b) override { secondaryEnabled.store (b); }
    void setTransientLengthMs (float ms) override { transientLengthMs.store (ms); }

    void setAuditionFilter (int, bool, float, float, bool) {}

    float getDcLevelDb() const noexcept { return -100.0f; }
    LoudnessAnalyzer& getLoudnessAnalyzer() noexcept { return loudness; }
    const LoudnessAnalyzer& getLoudnessAnalyzer() const noexcept { return loudness; }

    // Exposed for tests of the parameter wiring.
    std::atomic<int> channelMode { 0 };
    std::atomic<float> gainDb { 0.0f }, wetProportion { 1.0f }, transientLengthMs { 1.0f };
    std::atomic<bool> bypassed { false }, primaryEnabled { true }, secondaryEnabled { true };

private:
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    LoudnessAnalyzer loudness;
};
