#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/OrvantisDSP.h"
#include "dsp/ProcessingLoadStats.h"
#include "dsp/ReferencePlayer.h"
#include "dsp/TestSignalGenerator.h"
#include "processor/AudioSinkList.h"
#include "processor/IChannelDisplayState.h"
#include "processor/ILufsSource.h"
#include "processor/ParameterListener.h"
#include "services/AnalyticsManager.h"
#include "services/UpdateChecker.h"

/** Which signal is the ghost when both could be. */
enum ReferenceSource : int
{
    referenceSourceSidechain = 0,
    referenceSourceFile = 1
};

/** The plug-in processor: buses, the 13 parameters, the "Display" tree, the DSP chain, the sink
    lists through which the views receive audio, the test signal, the reference player, the load
    figures, the update checker and the usage-statistics sender. */
class OrvantisAudioProcessor : public juce::AudioProcessor,
                               public juce::ChangeBroadcaster,
                               public IPeakLevelSource,
                               public ILufsSource,
                               public IChannelDisplayState
{
public:
    OrvantisAudioProcessor();
    ~OrvantisAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Orvantis"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //============================================================================== IPeakLevelSource
    float getPrimaryPeakDb() const override { return dsp.getPrimaryPeakDb(); }
    float getSecondaryPeakDb() const override { return dsp.getSecondaryPeakDb(); }

    //============================================================================== ILufsSource
    float getMomentaryLufs() const override;
    float getShortTermLufs() const override;
    float getIntegratedLufs() const override;
    float getPeakDb() const override;
    float getPsr() const override;
    float getCrestDb() const override;
    float getHeadroomDb() const override;
    float getLoudnessRange() const override;
    float getMaxMomentaryLufs() const override;
    float getMaxShortTermLufs() const override;
    float getMaxPeakDb() const override;
    float getPlr() const override;
    float getDcOffsetDb() const override;
    float getRmsDb() const override;
    float getLongTermRmsDb() const override;
    float getMaxMomentaryRmsDb() const override;
    float getMaxRmsDb() const override;
    int getShortTermHistory (float* destination, int maxCount) const override;
    void requestReset() override;

    //============================================================================== IChannelDisplayState
    void setChannelMode (int mode) override;
    void setPrimaryVisible (bool visible) override;
    bool isPrimaryVisible() const override;
    void setSecondaryVisible (bool visible) override;
    bool isSecondaryVisible() const override;

    //============================================================================== for the editor
    /** Message thread. */
    void addAudioSink (IAudioDataSink* sink, int kind) { sinks.addAudioSink (sink, kind); }
    void removeAudioSink (IAudioDataSink* sink) { sinks.removeAudioSink (sink); }
    void addGhostSink (IGhostDataSink* sink) { sinks.addGhostSink (sink); }
    void removeGhostSink (IGhostDataSink* sink) { sinks.removeGhostSink (sink); }

    /** Message thread: the lock that every delivery to the sinks takes. Hold it (blocking) only for
        short work that must not overlap a delivery, such as resetting a registered view's FIFO. */
    juce::SpinLock& getSinkLock() noexcept { return sinks.getLock(); }

    /** Message thread: store into the DSP chain's audition filters. */
    void setAuditionFilter1 (bool enabled, float frequencyHz, float q);
    void setAuditionFilter2 (bool enabled, float frequencyHz, float q, bool notch);

    /** Message thread: switches "testSignalEnable" off with host notification when it is on. */
    void disableTestSignal();

    /** Message thread: the usage-statistics sender (null when there is none) and the update
        checker, which the editor reports to and listens to. */
    AnalyticsManager* getAnalytics() noexcept { return analytics.get(); }
    UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }

    /** Message thread; for tests and diagnostics: the registered sinks. */
    int getNumAudioSinks() const { return sinks.getNumAudioSinks(); }
    int getNumGhostSinks() const { return sinks.getNumGhostSinks(); }

    //============================================================================== members
    juce::AudioProcessorValueTreeState parameters;
    juce::ValueTree displayState;
    std::atomic<int> stateCounter { 0 };

private:
    OrvantisDSP dsp;
    std::unique_ptr<ParameterListener> parameterListener;
    AudioSinkList sinks;

public:
    ProcessingLoadStats loadStats;

private:
    std::unique_ptr<AnalyticsManager> analytics;
    UpdateChecker updateChecker { "1.3.8" };
    TestSignalGenerator testSignal;
    std::array<std::atomic<float>*, 7> testSignalParams {};

public:
    std::atomic<bool> listenToGhost { false };
    std::atomic<int> referenceSource { referenceSourceSidechain };
    ReferencePlayer referencePlayer;

private:
    juce::AudioBuffer<float> referenceBuffer;
    juce::AudioBuffer<float> dryBuffer;

public:
    std::atomic<bool> sidechainPresent { false };
    std::atomic<bool> ghostActive { false };

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> abRamp;

public:
    std::atomic<double> hostBpm { 120.0 };
    /** Written on the message thread from the "lufsResetOnPlay" setting, read by the audio thread. */
    std::atomic<bool> resetLoudnessOnPlay { false };

private:
    static BusesProperties makeBuses();

    bool wasPlaying = false;
    int preparedBlockSize = 0;

    void processChunk (juce::AudioBuffer<float>& buffer, int sampleOffsetInBlock);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisAudioProcessor)
};

/** Made by the editor's translation unit, so that the processor needs no editor header. */
juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor);
