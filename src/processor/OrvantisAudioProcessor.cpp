#include "processor/OrvantisAudioProcessor.h"

#include <cmath>

#include "processor/IDisplayStateStore.h"
#include "processor/PluginState.h"
#include "processor/StateIds.h"

namespace
{
    constexpr int testEnable = 0, testType = 1, testFreq = 2, testLevel = 3,
                  testStereo = 4, testSweep = 5, testDc = 6;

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

    for (size_t i = 0; i < testSignalParams.size(); ++i)
        testSignalParams[i] = parameters.getRawParameterValue (testSignalIds[i]);

    analytics = std::make_unique<AnalyticsManager>();
    updateChecker.checkIfDue();
}

OrvantisAudioProcessor::~OrvantisAudioProcessor() = default;

//==============================================================================
void OrvantisAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();

    dsp.prepare ({ sampleRate, (juce::uint32) juce::jmax (0, maximumExpectedSamplesPerBlock), (juce::uint32) numInputs });
    testSignal.prepare (sampleRate);
    referencePlayer.prepare (sampleRate);

    const int length = juce::jmax (1, maximumExpectedSamplesPerBlock);
    preparedBlockSize = length;

    if (referenceBuffer.getNumChannels() != 2 || referenceBuffer.getNumSamples() != length)
        referenceBuffer.setSize (2, length);
    referenceBuffer.clear();

    const int dryChannels = juce::jmax (2, numInputs);
    if (dryBuffer.getNumChannels() != dryChannels || dryBuffer.getNumSamples() != length)
        dryBuffer.setSize (dryChannels, length);
    dryBuffer.clear();

    abRamp.reset ((int) std::floor (sampleRate * 0.01));
    abRamp.setCurrentAndTargetValue (0.0f);

    wasPlaying = false;

    sinks.broadcastSampleRate (sampleRate);
}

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

    if (layouts.getMainInputChannelSet() != mainOut)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& side = layouts.inputBuses.getReference (1);
        if (! side.isDisabled() && side != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

juce::AudioProcessorEditor* OrvantisAudioProcessor::createEditor()
{
    if (analytics != nullptr)
        analytics->trackEvent ("editor_opened");

    return createOrvantisEditor (*this);
}

//==============================================================================
void OrvantisAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int total = buffer.getNumSamples();
    if (total <= 0)
        return;

    const int chunkSize = preparedBlockSize > 0 ? preparedBlockSize : total;

    if (total <= chunkSize)
    {
        processChunk (buffer, 0);
        return;
    }

    // A block longer than the prepared maximum would overrun the reference and dry buffers and
    // the DSP chain's work space: run it in chunks of at most the prepared size. The views refer
    // to the caller's channel memory, so nothing is allocated for up to 32 channels.
    for (int offset = 0; offset < total; offset += chunkSize)
    {
        const int n = juce::jmin (chunkSize, total - offset);
        float* channels[32] = {};
        const int numChannels = juce::jmin (32, buffer.getNumChannels());

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = buffer.getWritePointer (ch, offset);

        juce::AudioBuffer<float> chunk (channels, numChannels, n);
        processChunk (chunk, offset);
    }
}

void OrvantisAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int sampleOffsetInBlock)
{
    const int n = buffer.getNumSamples();
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const juce::ScopedNoDenormals noDenormals;

    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    for (int ch = totalIn; ch < totalOut && ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);

    // 3. Side-chain
    auto sidechain = getBusCount (true) > 1 && getBus (true, 1) != nullptr && getBus (true, 1)->isEnabled()
                         ? getBusBuffer (buffer, true, 1)
                         : juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 0, n);
    sidechainPresent.store (sidechain.getNumChannels() > 0);

    // 4.
    const bool listen = listenToGhost.load();

    // 5. Reference playback
    bool referencePlaying = false;
    if (! isNonRealtime()
        && referencePlayer.hasClip()
        && (referenceSource.load() == referenceSourceFile || sidechain.getNumChannels() == 0)
        && referenceBuffer.getNumChannels() >= 2
        && referenceBuffer.getNumSamples() >= n)
    {
        referencePlaying = referencePlayer.render (referenceBuffer, n);
    }

    // 6. Ghost choice
    juce::AudioBuffer<float> referenceView (referenceBuffer.getArrayOfWritePointers(), 2,
                                            juce::jmin (referenceBuffer.getNumSamples(), n));
    const juce::AudioBuffer<float>& ghost = referencePlaying ? referenceView : sidechain;
    const bool ghostExists = referencePlaying || sidechainPresent.load();
    ghostActive.store (ghostExists);

    // 7.
    abRamp.setTargetValue (listen && ghostExists ? 1.0f : 0.0f);

    // 8. A/B crossfade towards the ghost, linear in amplitude
    bool dryCopied = false;
    if (abRamp.isSmoothing() || abRamp.getCurrentValue() > 0.0f)
    {
        auto mainIn = getBusBuffer (buffer, true, 0);

        if (dryBuffer.getNumSamples() >= n && dryBuffer.getNumChannels() >= mainIn.getNumChannels())
        {
            for (int c = 0; c < mainIn.getNumChannels(); ++c)
                dryBuffer.copyFrom (c, 0, mainIn, c, 0, n);
            dryCopied = true;
        }

        const int ghostChannels = ghost.getNumSamples() >= n ? ghost.getNumChannels() : 0;
        const int numMain = mainIn.getNumChannels();

        for (int i = 0; i < n; ++i)
        {
            const float g = abRamp.getNextValue();
            for (int c = 0; c < numMain; ++c)
            {
                const float s = c < ghostChannels ? ghost.getSample (c, i) : 0.0f;
                auto* x = mainIn.getWritePointer (c);
                x[i] = (1.0f - g) * x[i] + g * s;
            }
        }
    }

    // 9. Test signal
    auto outputView = getBusBuffer (buffer, false, 0);
    bool testActive = false;
    if (auto* enable = testSignalParams[testEnable]; enable != nullptr && enable->load() > 0.5f)
    {
        testSignal.setEnabled (true);
        if (auto* p = testSignalParams[testType])   testSignal.setSignalType (juce::roundToInt (p->load()));
        if (auto* p = testSignalParams[testStereo]) testSignal.setStereoMode (juce::roundToInt (p->load()));
        if (auto* p = testSignalParams[testFreq])   testSignal.setFrequency (p->load());
        if (auto* p = testSignalParams[testLevel])  testSignal.setLevelDb (p->load());
        if (auto* p = testSignalParams[testSweep])  testSignal.setSweepRate (p->load());
        if (auto* p = testSignalParams[testDc])     testSignal.setDcOffset (p->load());
        testSignal.process (outputView, n);
        testActive = true;
    }
    else
    {
        testSignal.setEnabled (false);
    }

    // 10. Host transport
    double ppqEnd = 0.0, loopLength = 0.0, loopStart = 0.0;
    bool playing = false;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            const double sampleRate = getSampleRate();
            const auto ppq = position->getPpqPosition();

            if (const auto bpm = position->getBpm())
            {
                hostBpm.store (*bpm);
                if (ppq.hasValue() && sampleRate > 0.0)
                    ppqEnd = *ppq + (sampleOffsetInBlock + n) * *bpm / (sampleRate * 60.0);
            }

            if (const auto loop = position->getLoopPoints(); loop.hasValue() && position->getIsLooping() && ppq.hasValue())
            {
                const double start = loop->ppqStart, end = loop->ppqEnd;
                if (start < end && start - 0.000001 <= *ppq && *ppq < end)
                {
                    loopLength = end - start;
                    loopStart = start;
                }
            }

            playing = position->getIsPlaying();

            if (playing && ! wasPlaying && resetLoudnessOnPlay.load (std::memory_order_relaxed))
                dsp.getLoudnessAnalyzer().requestReset();
        }
    }
    wasPlaying = playing;

    // 12-14. Sinks, each with a single try of the lock
    if (dryCopied && ! testActive)
    {
        juce::AudioBuffer<float> dryView (dryBuffer.getArrayOfWritePointers(), outputView.getNumChannels(), n);
        sinks.tryPushSamples (dryView, outputView);
    }
    else
    {
        sinks.tryPushSamples (outputView);
    }

    sinks.tryPushTransportInfo (ppqEnd, playing, loopLength, loopStart);
    sinks.tryPushGhostSamples (ghost, ghostExists);

    // 15.
    dsp.process (buffer);

    // 16.
    const double elapsedMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
    loadStats.update (elapsedMs, getSampleRate(), n);
}

//==============================================================================
void OrvantisAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* store = dynamic_cast<IDisplayStateStore*> (getActiveEditor()))
            store->storeDisplayStateInProcessor();

    PluginState::writePluginState (parameters, displayState, destData);
}

void OrvantisAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! PluginState::readPluginState (parameters, displayState, data, sizeInBytes))
        return;

    disableTestSignal();
    parameterListener->syncAll();
    PluginState::applyChannelMode (displayState, dsp);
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
float OrvantisAudioProcessor::getDcOffsetDb() const         { return dsp.getDcLevelDb(); }
float OrvantisAudioProcessor::getRmsDb() const              { return dsp.getLoudnessAnalyzer().getRmsDb(); }
float OrvantisAudioProcessor::getLongTermRmsDb() const      { return dsp.getLoudnessAnalyzer().getLongTermRmsDb(); }
float OrvantisAudioProcessor::getMaxMomentaryRmsDb() const  { return dsp.getLoudnessAnalyzer().getMaxMomentaryRmsDb(); }
float OrvantisAudioProcessor::getMaxRmsDb() const           { return dsp.getLoudnessAnalyzer().getMaxRmsDb(); }

float OrvantisAudioProcessor::getHeadroomDb() const
{
    const float peak = getPeakDb();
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
    dsp.setChannelMode (mode);

    if (displayState.isValid())
        displayState.setProperty (StateIds::channelMode, (mode == 1 || mode == 2 || mode == 3) ? mode : 0, nullptr);
}

void OrvantisAudioProcessor::setPrimaryVisible (bool visible)
{
    if (displayState.isValid())
        displayState.setProperty (StateIds::primaryVisible, visible, nullptr);
}

bool OrvantisAudioProcessor::isPrimaryVisible() const
{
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
    return new OrvantisAudioProcessor();
}
