/*
 * Sets up the processor, saves and restores its state, and answers the views' requests for
 * readings and display settings. prepareToPlay sizes the buffers and resets the fade that the
 * audio path relies on. The live display tree belongs to the message thread; other threads save
 * from and restore into a locked snapshot, and a restore is then posted to the message thread.
 * Both restore routes end in applyRestoredState, which brings the DSP and listeners in line with
 * the new state.
 */
#include "processor/OrvantisAudioProcessor.h"

#include <cmath>

#include "processor/IDisplayStateStore.h"
#include "processor/PluginState.h"
#include "state/StateIds.h"

namespace
{
    // The order must match the index constants used with testSignalParams, because the constructor
    // fills that array by position.
    const char* const testSignalIds[] = { ParamIds::testSignalEnable, ParamIds::testSignalType,
                                          ParamIds::testSignalFreq, ParamIds::testSignalLevelDb,
                                          ParamIds::testSignalStereoMode, ParamIds::testSignalSweepRate,
                                          ParamIds::testSignalDcOffset };
}

juce::AudioProcessor::BusesProperties OrvantisAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

OrvantisAudioProcessor::OrvantisAudioProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr, StateIds::parameters, createParameterLayout()),
      displayState (StateIds::display)
{
    parameterListener = std::make_unique<ParameterListener> (parameters, dsp);
    parameterListener->syncAll();

    // Keeps pointers to the parameters' atomic values, so the audio thread needs no look-up by ID.
    // An unknown ID gives null, which renderTestSignal checks for.
    for (size_t i = 0; i < testSignalParams.size(); ++i)
        testSignalParams[i] = parameters.getRawParameterValue (testSignalIds[i]);

    analytics = std::make_unique<AnalyticsManager>();
    updateChecker.checkIfDue();

    // Callbacks posted to the message thread hold this token weakly. It expires with the
    // processor, so a late callback finds nothing to call.
    aliveToken = std::make_shared<OrvantisAudioProcessor*> (this);
    // Filled at construction so that a save from another thread has a tree to write even before
    // any display change.
    refreshDisplaySnapshot();
    displayState.addListener (this);
}

OrvantisAudioProcessor::~OrvantisAudioProcessor()
{
    displayState.removeListener (this);
}

//==============================================================================
void OrvantisAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();

    // A negative block size is raised to 0 first, since the unsigned cast would turn it into a
    // huge number.
    dsp.prepare ({ sampleRate, (juce::uint32) juce::jmax (0, maximumExpectedSamplesPerBlock), (juce::uint32) numInputs });
    testSignal.prepare (sampleRate);
    referencePlayer.prepare (sampleRate);

    // At least 1, so that processBlock has a usable chunk size and the buffers are never empty.
    const int length = juce::jmax (1, maximumExpectedSamplesPerBlock);
    preparedBlockSize = length;

    // Resizes when the shape differs, which avoids needless allocation when a host prepares
    // repeatedly. The clear below runs either way, so no old audio remains.
    if (referenceBuffer.getNumChannels() != 2 || referenceBuffer.getNumSamples() != length)
        referenceBuffer.setSize (2, length);
    referenceBuffer.clear();

    const int dryChannels = juce::jmax (2, numInputs);
    if (dryBuffer.getNumChannels() != dryChannels || dryBuffer.getNumSamples() != length)
        dryBuffer.setSize (dryChannels, length);
    dryBuffer.clear();

    // The fade lasts 10 ms: 480 samples at 48000 Hz, 441 at 44100 Hz. Setting the current value as
    // well starts playback on the main input without a fade.
    abRamp.reset ((int) std::floor (sampleRate * 0.01));
    abRamp.setCurrentAndTargetValue (0.0f);

    // Playback that is already running at the first block after this counts as a fresh start,
    // which can trigger the loudness reset.
    wasPlaying = false;

    sinks.broadcastSampleRate (sampleRate);
}

// Clears the DSP chain and the test generator; the crossfade position and the play state are left
// as they are.
void OrvantisAudioProcessor::reset()
{
    dsp.reset();
    testSignal.reset();
}

bool OrvantisAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainOut != juce::AudioChannelSet::stereo())
        return false;

    // Input and output must both be stereo, so a layout without a main input is refused.
    if (layouts.getMainInputChannelSet() != mainOut)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& side = layouts.inputBuses.getReference (1);
        // The sidechain may be switched off or stereo; a mono sidechain is refused.
        if (! side.isDisabled() && side != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

juce::AudioProcessorParameter* OrvantisAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParamIds::bypass);
}

juce::AudioProcessorEditor* OrvantisAudioProcessor::createEditor()
{
    if (analytics != nullptr)
        analytics->trackEvent (AnalyticsEvent::editorOpened());

    return createOrvantisEditor (*this);
}

//==============================================================================
bool OrvantisAudioProcessor::isOnMessageThread()
{
    // Without a message manager there is no message thread that could be writing the tree.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}

void OrvantisAudioProcessor::refreshDisplaySnapshot()
{
    // The copy is made before taking the lock, so other threads wait no longer than the swap
    // takes.
    auto copy = displayState.createCopy();
    const juce::ScopedLock lock (displaySnapshotLock);
    displaySnapshot = std::move (copy);
}

void OrvantisAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (isOnMessageThread())
    {
        // An open editor may hold newer view settings than the tree, so it writes them back before
        // the tree is saved. With no editor the cast gives null and the tree is saved as it
        // stands.
        if (auto* store = dynamic_cast<IDisplayStateStore*> (getActiveEditor()))
            store->storeDisplayStateInProcessor();

        PluginState::writePluginState (parameters, displayState, destData);
        return;
    }

    const juce::ScopedLock lock (displaySnapshotLock);
    // This thread must not touch the live tree. The lock is held during the whole write so that
    // the snapshot cannot be replaced halfway.
    PluginState::writePluginState (parameters, displaySnapshot, destData);
}

void OrvantisAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (isOnMessageThread())
    {
        // Here the data is read straight into the live tree, so applyRestoredState receives that
        // same tree. Unreadable data triggers no follow-up work.
        if (PluginState::readPluginState (parameters, displayState, data, sizeInBytes))
            applyRestoredState (displayState);
        return;
    }

    juce::ValueTree restored;
    {
        const juce::ScopedLock lock (displaySnapshotLock);
        // Copies of a ValueTree share their data, so a deep copy is needed to keep a failed read
        // from altering the snapshot.
        restored = displaySnapshot.createCopy();
    }

    if (! PluginState::readPluginState (parameters, restored, data, sizeInBytes))
        return;

    {
        // A save that follows at once already sees what was restored.
        const juce::ScopedLock lock (displaySnapshotLock);
        // Copied again because the restored tree becomes the live one later; otherwise
        // message-thread edits would also change the snapshot.
        displaySnapshot = restored.createCopy();
    }

    std::weak_ptr<OrvantisAudioProcessor*> alive = aliveToken;
    // The rest touches the live tree and has to run on the message thread. If the processor is
    // gone by then, the callback does nothing.
    juce::MessageManager::callAsync ([alive, restored]
    {
        if (const auto owner = alive.lock())
            (*owner)->applyRestoredState (restored);
    });
}

void OrvantisAudioProcessor::applyRestoredState (const juce::ValueTree& restoredDisplay)
{
    // ValueTree compares identity here, not content. The direct route passes the live tree itself
    // and skips the assignment; the posted route replaces the tree.
    if (displayState != restoredDisplay)
        displayState = restoredDisplay;

    // Switches the generator off after a restore, so a session saved with the test signal on does
    // not start sounding when loaded.
    disableTestSignal();
    parameterListener->syncAll();
    PluginState::applyChannelMode (displayState, dsp);
    // Raised before the change message goes out, so listeners already see the new count when they
    // are called.
    ++stateCounter;
    sendChangeMessage();
}

//==============================================================================
float OrvantisAudioProcessor::getMomentaryLufs() const      { return dsp.getLoudnessAnalyzer().getMomentaryLufs(); }
float OrvantisAudioProcessor::getShortTermLufs() const      { return dsp.getLoudnessAnalyzer().getShortTermLufs(); }
float OrvantisAudioProcessor::getIntegratedLufs() const     { return dsp.getLoudnessAnalyzer().getIntegratedLufs(); }
float OrvantisAudioProcessor::getPeakDb() const             { return dsp.getLoudnessAnalyzer().getPeakDb(); }
float OrvantisAudioProcessor::getPsr() const                { return dsp.getLoudnessAnalyzer().getPsr(); }
float OrvantisAudioProcessor::getCrestDb() const            { return dsp.getLoudnessAnalyzer().getCrestDb(); }
float OrvantisAudioProcessor::getLoudnessRange() const      { return dsp.getLoudnessAnalyzer().getLoudnessRange(); }
float OrvantisAudioProcessor::getMaxMomentaryLufs() const   { return dsp.getLoudnessAnalyzer().getMaxMomentaryLufs(); }
float OrvantisAudioProcessor::getMaxShortTermLufs() const   { return dsp.getLoudnessAnalyzer().getMaxShortTermLufs(); }
float OrvantisAudioProcessor::getMaxPeakDb() const          { return dsp.getLoudnessAnalyzer().getMaxPeakDb(); }
float OrvantisAudioProcessor::getPlr() const                { return dsp.getLoudnessAnalyzer().getPlr(); }
// Unlike its neighbours, this reading comes from the DSP chain and not from the loudness analyzer.
float OrvantisAudioProcessor::getDcOffsetDb() const         { return dsp.getDcLevelDb(); }
float OrvantisAudioProcessor::getRmsDb() const              { return dsp.getLoudnessAnalyzer().getRmsDb(); }
float OrvantisAudioProcessor::getLongTermRmsDb() const      { return dsp.getLoudnessAnalyzer().getLongTermRmsDb(); }
float OrvantisAudioProcessor::getMaxMomentaryRmsDb() const  { return dsp.getLoudnessAnalyzer().getMaxMomentaryRmsDb(); }
float OrvantisAudioProcessor::getMaxRmsDb() const           { return dsp.getLoudnessAnalyzer().getMaxRmsDb(); }

float OrvantisAudioProcessor::getHeadroomDb() const
{
    const float peak = getPeakDb();
    // A peak of -6 dB leaves 6 dB of headroom, and +1.5 dB gives -1.5. At -100 dB or below the
    // result is 0, so silence does not show as huge headroom.
    return peak <= -100.0f ? 0.0f : -peak;
}

int OrvantisAudioProcessor::getShortTermHistory (float* destination, int maxCount) const
{
    if (destination == nullptr || maxCount <= 0)
        return 0;

    return dsp.getLoudnessAnalyzer().getShortTermHistory (destination, maxCount);
}

void OrvantisAudioProcessor::requestReset()
{
    dsp.getLoudnessAnalyzer().requestReset();
}

//==============================================================================
void OrvantisAudioProcessor::setChannelMode (int mode)
{
    // The DSP gets the mode as passed, while the tree stores what toChannelMode makes of it.
    dsp.setChannelMode (mode);

    if (displayState.isValid())
        displayState.setProperty (StateIds::channelMode, (int) toChannelMode (mode), nullptr);
}

void OrvantisAudioProcessor::setPrimaryVisible (bool visible)
{
    if (displayState.isValid())
        displayState.setProperty (StateIds::primaryVisible, visible, nullptr);
}

bool OrvantisAudioProcessor::isPrimaryVisible() const
{
    // A tree without this property, such as one from a state that never stored it, counts as
    // visible.
    return (bool) displayState.getProperty (StateIds::primaryVisible, true);
}

void OrvantisAudioProcessor::setSecondaryVisible (bool visible)
{
    if (displayState.isValid())
        displayState.setProperty (StateIds::secondaryVisible, visible, nullptr);
}

bool OrvantisAudioProcessor::isSecondaryVisible() const
{
    return (bool) displayState.getProperty (StateIds::secondaryVisible, true);
}

void OrvantisAudioProcessor::setAuditionFilter1 (bool enabled, float frequencyHz, float q)
{
    dsp.setAuditionFilter1 (enabled, frequencyHz, q);
}

void OrvantisAudioProcessor::setAuditionFilter2 (bool enabled, float frequencyHz, float q, bool notch)
{
    dsp.setAuditionFilter2 (enabled, frequencyHz, q, notch);
}

void OrvantisAudioProcessor::disableTestSignal()
{
    if (auto* param = parameters.getParameter (ParamIds::testSignalEnable))
        if (param->getValue() > 0.0f)
            param->setValueNotifyingHost (0.0f);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plugin wrapper calls this for each instance and takes ownership of the result.
    return new OrvantisAudioProcessor();
}
