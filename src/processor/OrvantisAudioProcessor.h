#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/FftPlanner.h"
#include "dsp/OrvantisDSP.h"
#include "dsp/ProcessingLoadStats.h"
#include "dsp/ReferencePlayer.h"
#include "dsp/TestSignalGenerator.h"
#include "processor/AudioSinkList.h"
#include "processor/IChannelDisplayState.h"
#include "processor/ILufsSource.h"
#include "processor/ParameterListener.h"
#include "processor/ReferenceSource.h"
#include "services/AnalyticsManager.h"
#include "services/UpdateChecker.h"

/** The plug-in processor: buses, the 13 parameters, the "Display" tree, the DSP chain, the sink
    lists through which the views receive audio, the test signal, the reference player, the load
    figures, the update checker and the usage-statistics sender. */
class OrvantisAudioProcessor : public juce::AudioProcessor,
                               public juce::ChangeBroadcaster,
                               private juce::ValueTree::Listener,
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
    /** The "bypass" parameter, so that a host's bypass switch is the program's own (without one
        the VST3 wrapper adds a second "Bypass" and skips processBlock, which darkens the views). */
    juce::AudioProcessorParameter* getBypassParameter() const override;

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
    /** The one program carries the product's name: hosts and validators refuse a nameless one. */
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    /** Any thread. Off the message thread the display tree is read from the copy kept of it
        under a lock, never from the tree the editor writes. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Any thread. Off the message thread the parameters are restored at once and the display
        tree is handed over to the message thread, which replaces displayState. */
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
    void addAudioSink (IAudioDataSink* sink, SinkKind kind) { sinks.addAudioSink (sink, kind); }
    void removeAudioSink (IAudioDataSink* sink) { sinks.removeAudioSink (sink); }
    void addGhostSink (IGhostDataSink* sink) { sinks.addGhostSink (sink); }
    void removeGhostSink (IGhostDataSink* sink) { sinks.removeGhostSink (sink); }

    /** Message thread: the lock that every delivery to the sinks takes. Hold it (blocking) only for
        short work that must not overlap a delivery, such as resetting a registered view's FIFO. */
    juce::SpinLock& getSinkLock() noexcept { return sinks.getLock(); }

    /** Message thread: store into the DSP chain's audition filters. */
    void setAuditionFilter1 (bool enabled, float frequencyHz, float q);
    void setAuditionFilter2 (bool enabled, float frequencyHz, float q, bool notch);

    /** Message thread: pushes the six chain parameters' current values into the DSP chain again,
        after something replaced the whole parameter state (a preset load). */
    void resendChainParameters() { parameterListener->syncAll(); }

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
    /** Any thread (the value tree state guards itself). */
    juce::AudioProcessorValueTreeState parameters;
    /** Message thread only: the editor reads and writes it there. Other threads see the copy
        that getStateInformation takes under displaySnapshotLock. */
    juce::ValueTree displayState;
    /** Any thread: counts accepted state restores, so the editor knows to reload its settings. */
    std::atomic<int> stateCounter { 0 };

private:
    OrvantisDSP dsp;
    std::unique_ptr<ParameterListener> parameterListener;
    AudioSinkList sinks;

public:
    /** Written by the audio thread, read by the editor's performance read-out on the message
        thread (the figures are atomics). */
    ProcessingLoadStats loadStats;
    /** Measures the views' FFT sizes on a thread of its own, a while after the start. */
    FftPlanner fftPlanner;

private:
    std::unique_ptr<AnalyticsManager> analytics;
    UpdateChecker updateChecker { JucePlugin_VersionString };
    TestSignalGenerator testSignal;
    // The seven test-signal parameters, read by the audio thread in this order.
    enum TestSignalSlot { testEnable, testType, testFreq, testLevel, testStereo, testSweep, testDc };
    std::array<std::atomic<float>*, 7> testSignalParams {};

public:
    /** Written on the message thread, read by the audio thread. */
    std::atomic<bool> listenToGhost { false };
    /** Written on the message thread (a ReferenceSource), read by the audio thread. */
    std::atomic<int> referenceSource { referenceSourceSidechain };
    /** Clips are set and cleared on the message thread and rendered on the audio thread; the
        player hands them over itself. */
    ReferencePlayer referencePlayer;

private:
    juce::AudioBuffer<float> referenceBuffer;
    juce::AudioBuffer<float> dryBuffer;

public:
    /** Written by the audio thread each block, read by the editor on the message thread. */
    std::atomic<bool> sidechainPresent { false };
    /** Written by the audio thread each block, read by the editor on the message thread. */
    std::atomic<bool> ghostActive { false };

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> abRamp;

public:
    /** Written by the audio thread from the host's tempo, read by the editor. */
    std::atomic<double> hostBpm { 120.0 };
    /** Written on the message thread from the "lufsResetOnPlay" setting, read by the audio thread. */
    std::atomic<bool> resetLoudnessOnPlay { false };

private:
    static BusesProperties makeBuses();

    bool wasPlaying = false;
    int preparedBlockSize = 0;

    //============================================================================== audio thread
    struct TransportReading
    {
        double ppqEnd = 0.0, loopLength = 0.0, loopStart = 0.0;
        bool playing = false;
    };

    void processChunk (juce::AudioBuffer<float>& buffer, int sampleOffsetInBlock);
    void clearUnusedOutputs (juce::AudioBuffer<float>& buffer, int n);
    juce::AudioBuffer<float> sidechainOf (juce::AudioBuffer<float>& buffer, int n);
    bool renderReference (const juce::AudioBuffer<float>& sidechain, int n);
    bool crossfadeTowardsGhost (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& ghost,
                                bool towardsGhost, int n);
    bool renderTestSignal (juce::AudioBuffer<float>& output, int n);
    TransportReading readTransport (int sampleOffsetInBlock, int n);
    void deliverToSinks (juce::AudioBuffer<float>& output, bool viewsSeeDry, const TransportReading& transport,
                         const juce::AudioBuffer<float>& ghost, bool ghostExists, int n);
    void recordLoad (juce::int64 startTicks, int n);

    //============================================================================== display-state hand-over
    static bool isOnMessageThread();
    void applyRestoredState (const juce::ValueTree& restoredDisplay);
    void refreshDisplaySnapshot();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refreshDisplaySnapshot(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { refreshDisplaySnapshot(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { refreshDisplaySnapshot(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { refreshDisplaySnapshot(); }
    void valueTreeRedirected (juce::ValueTree&) override { refreshDisplaySnapshot(); }

    // A deep copy of displayState taken on every change on the message thread; a host thread
    // saving or restoring state reads or replaces only this copy.
    juce::CriticalSection displaySnapshotLock;
    juce::ValueTree displaySnapshot;
    // Lets a hand-over queued for the message thread find out that the processor is gone.
    std::shared_ptr<OrvantisAudioProcessor*> aliveToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisAudioProcessor)
};

/** Made by the editor's translation unit, so that the processor needs no editor header. */
juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor);
