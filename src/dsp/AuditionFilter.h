#pragma once

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Lets the user listen to one frequency region of the output: a fourth-order band-pass that solos
    the band and brings it back up to the input's level, or a notch that removes it.

    The message thread sets frequency, Q and mode and then the enabled flag; the audio thread reads
    them once at the start of each block. Everything else belongs to the audio thread. */
class AuditionFilter
{
public:
    AuditionFilter();

    /** Message thread: frequency, Q and mode (false band-pass, true notch), then the enabled flag, so
        a block never starts on a half-set filter. Non-finite frequency or Q values are ignored. */
    void setParameters (bool shouldBeEnabled, float hz, float newQ, bool shouldBeNotch) noexcept;

    /** Any thread. */
    bool isEnabled() const noexcept { return enabled.load(); }
    float getFrequency() const noexcept { return frequencyHz.load(); }
    float getQ() const noexcept { return q.load(); }
    bool isNotch() const noexcept { return notch.load(); }

    /** Called while no block is being processed. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Called while no block is being processed. */
    void reset() noexcept;
    /** Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Audio thread, for tests: the gain applied to the last sample and the level it aims for. */
    float getMakeUpGain() const noexcept { return makeUpGain; }
    float getMakeUpTarget() const noexcept { return makeUpTarget; }
    /** Audio thread, for tests: the frequency and Q of the coefficients in use (-1 when none). */
    float getActiveFrequency() const noexcept { return lastFrequency; }
    float getActiveQ() const noexcept { return lastQ; }

    /** Mean of x^2 over every channel and sample; 0 for an empty block. */
    static double blockMeanSquare (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    using Stage = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    std::atomic<bool> enabled { false };
    std::atomic<float> frequencyHz { 1000.0f };
    std::atomic<float> q { 1.0f };
    std::atomic<bool> notch { false };
    bool autoMakeUp = true;

    Stage stageA, stageB;
    double sampleRate = 44100.0;
    size_t preparedChannels = 0;

    float lastFrequency = -1.0f, lastQ = -1.0f;
    bool lastNotch = false;

    float makeUpGain = 1.0f, makeUpTarget = 1.0f;
    double preMs = 0.0, postMs = 0.0, postEnvelope = 0.0;
    bool statsPrimed = false;

    void clearStatistics() noexcept;
    bool updateCoefficients (float frequency, float quality, bool isNotch) noexcept;
    void runStages (juce::dsp::AudioBlock<float>& block) noexcept;
    void applyMakeUpGain (juce::dsp::AudioBlock<float>& block, double pre, double post) noexcept;
};
