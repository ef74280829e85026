#pragma once

#include <atomic>
#include <memory>

#include "dsp/AuditionFilter.h"
#include "dsp/ChannelMode.h"
#include "dsp/IChannelModeStrategy.h"
#include "dsp/IDSPProcessor.h"
#include "dsp/LoudnessAnalyzer.h"

/** The processor's in-place audio chain: measures the mid and side peaks and the DC level of its
    input, applies output gain and dry/wet, runs the two audition filters and the channel-mode
    strategy, and feeds the result to the loudness meter.

    Setters may run on the host's or the message thread; they store atomics that the audio thread
    applies at the start of its next block. Strategies travel from the message thread to the audio
    thread through one pending slot and come back through one retire slot; only the message thread
    deletes them. */
class OrvantisDSP : public IDSPProcessor
{
public:
    OrvantisDSP();
    ~OrvantisDSP() override;

    //============================================================================== IPeakLevelSource
    float getPrimaryPeakDb() const override   { return primaryPeakDb.load (std::memory_order_relaxed); }
    float getSecondaryPeakDb() const override { return secondaryPeakDb.load (std::memory_order_relaxed); }

    //============================================================================== IDSPProcessor
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    /** Message thread. Also frees a strategy that the audio thread has handed back. */
    void setChannelMode (int mode) override;
    /** Any thread; non-finite values are ignored. -100 dB or less is silence. */
    void setGainDb (float dB) override;
    /** Any thread; clamped to 0..1, non-finite values are ignored. */
    void setDryWet (float proportion) override;
    /** Any thread. */
    void setBypassed (bool shouldBypass) override;
    /** Any thread. */
    void setPrimaryEnabled (bool enabled) override;
    /** Any thread. */
    void setSecondaryEnabled (bool enabled) override;
    /** Any thread; clamped to the parameter's 0.1..10 ms, non-finite values are ignored. */
    void setTransientLengthMs (float ms) override;

    /** Message thread: the first audition filter is always a band-pass. */
    void setAuditionFilter1 (bool enabled, float frequencyHz, float q);
    /** Message thread. */
    void setAuditionFilter2 (bool enabled, float frequencyHz, float q, bool notch);

    /** Message thread: deletes the strategy waiting in the retire slot, if any. */
    void releaseRetiredStrategy();

    /** Any thread: the DC level of the input (1 s two-pole low-pass) in dB, floor -100. */
    float getDcLevelDb() const noexcept { return dcLevelDb.load (std::memory_order_relaxed); }

    /** Readings: any thread. requestReset: any thread. Feeding: the audio thread only. */
    LoudnessAnalyzer& getLoudnessAnalyzer() noexcept { return loudness; }
    const LoudnessAnalyzer& getLoudnessAnalyzer() const noexcept { return loudness; }

    /** Audio thread or tests, while no block runs. */
    const AuditionFilter& getAuditionFilter1() const noexcept { return auditionFilter1; }
    const AuditionFilter& getAuditionFilter2() const noexcept { return auditionFilter2; }
    /** Audio thread or tests, while no block runs: the strategy in use (null before prepare). */
    const IChannelModeStrategy* getCurrentStrategy() const noexcept { return strategy.get(); }
    /** Audio thread or tests, while no block runs. */
    float getFastCoefficient() const noexcept { return fastCoefficient; }

    //============================================================================== settings, any thread
    // The values the setters stored; the audio thread applies them at the start of each block.
    std::atomic<ChannelMode> channelMode { ChannelMode::midSide };
    std::atomic<float> gainDb { 0.0f }, wetProportion { 1.0f }, transientLengthMs { 1.0f };
    std::atomic<bool> bypassed { false }, primaryEnabled { true }, secondaryEnabled { true };

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    std::atomic<bool> prepared { false };
    // The prepared spec as the message thread reads it when it prepares a new strategy.
    std::atomic<double> preparedRate { 0.0 };
    std::atomic<juce::uint32> preparedBlockSize { 0 }, preparedChannels { 0 };

    std::unique_ptr<IChannelModeStrategy> strategy;
    std::atomic<IChannelModeStrategy*> pendingStrategy { nullptr };
    std::atomic<IChannelModeStrategy*> retiredStrategy { nullptr };

    Ramp primaryPartRamp, secondaryPartRamp;
    float fastEnvelope = 0.0f, slowEnvelope = 0.0f;
    float fastCoefficient = 0.02f;
    const float slowCoefficient = 0.0003f;

    juce::dsp::Gain<float> gain;
    juce::dsp::DryWetMixer<float> dryWet;
    Ramp outputGainRamp;

    // What the audio thread last applied of the settings above.
    float appliedGainDb = 0.0f, appliedWet = 1.0f, appliedTransientMs = -1.0f;

    AuditionFilter auditionFilter1, auditionFilter2;

    std::atomic<float> primaryPeakDb { -100.0f }, secondaryPeakDb { -100.0f };
    double dcState[2][2] {};
    double dcCoefficient = 0.0;
    std::atomic<float> dcLevelDb { -100.0f };

    LoudnessAnalyzer loudness;

    void applySettings() noexcept;
    void takePendingStrategy() noexcept;
    void measureInput (const juce::AudioBuffer<float>& buffer) noexcept;
    void processSection (juce::dsp::AudioBlock<float> block, bool primary, bool secondary) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisDSP)
};
