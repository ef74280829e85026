// The processor's audio path: each block (in chunks of at most the prepared size) runs the ghost
// choice, the A/B crossfade, the test signal, the host transport, the deliveries to the views and
// the DSP chain. Audio thread; nothing here allocates, locks or waits.

#include "processor/OrvantisAudioProcessor.h"

// Splits a long host block into chunks that fit the prepared buffers. With 512 samples prepared, a
// block of 1200 runs as 512, 512 and 176 samples at offsets 0, 512 and 1024. An empty block
// returns before any state changes.
void OrvantisAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int total = buffer.getNumSamples();
    if (total <= 0)
        return;

    // A prepared size of zero or less would leave the chunk loop without a forward step, so the
    // whole block then counts as one chunk.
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
        // The pointer array has 32 fixed slots, so in a split block channels past the 32nd are not
        // part of any chunk.
        const int numChannels = juce::jmin (32, buffer.getNumChannels());

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = buffer.getWritePointer (ch, offset);

        // This buffer wraps the host's pointers without owning them, so what processChunk writes
        // lands directly in the host's block.
        juce::AudioBuffer<float> chunk (channels, numChannels, n);
        processChunk (chunk, offset);
    }
}

// The order of steps matters here: the ghost must be chosen before the fade mixes it in, and the
// views are served before the DSP chain changes the buffer. The offset serves the transport
// calculation alone, since the buffer already starts at the chunk.
void OrvantisAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int sampleOffsetInBlock)
{
    const int n = buffer.getNumSamples();
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const juce::ScopedNoDenormals noDenormals;

    clearUnusedOutputs (buffer, n);

    // Must come before renderReference, which looks at the sidechain's channel count, and before
    // sidechainPresent is read below.
    auto sidechain = sidechainOf (buffer, n);
    const bool listen = listenToGhost.load();
    const bool referencePlaying = renderReference (sidechain, n);

    // A view of the first n samples, because the reference buffer has the full prepared length and
    // the last chunk is often shorter.
    juce::AudioBuffer<float> referenceView (referenceBuffer.getArrayOfWritePointers(), 2,
                                            juce::jmin (referenceBuffer.getNumSamples(), n));
    // A playing reference takes precedence over a connected sidechain; the two are never mixed.
    const juce::AudioBuffer<float>& ghost = referencePlaying ? referenceView : sidechain;
    const bool ghostExists = referencePlaying || sidechainPresent.load();
    ghostActive.store (ghostExists);

    // Without a ghost the target is the main input even while listening is switched on, so a ghost
    // that disappears leads to a fade back.
    const bool dryCopied = crossfadeTowardsGhost (buffer, ghost, listen && ghostExists, n);

    // Main input and main output share the same channels in the block, so this view already holds
    // the result of the fade.
    auto outputView = getBusBuffer (buffer, false, 0);
    const bool testActive = renderTestSignal (outputView, n);
    const auto transport = readTransport (sampleOffsetInBlock, n);

    // With a test signal running, the views get the output that carries it instead of the dry
    // copy.
    deliverToSinks (outputView, dryCopied && ! testActive, transport, ghost, ghostExists, n);

    dsp.process (buffer);
    recordLoad (startTicks, n);
}

void OrvantisAudioProcessor::clearUnusedOutputs (juce::AudioBuffer<float>& buffer, int n)
{
    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    // Output channels without a matching input may hold leftover data. With stereo in and out, or
    // with the sidechain adding inputs, the loop has nothing to do.
    for (int ch = totalIn; ch < totalOut && ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);
}

juce::AudioBuffer<float> OrvantisAudioProcessor::sidechainOf (juce::AudioBuffer<float>& buffer, int n)
{
    // A missing or disabled sidechain bus gives a buffer with zero channels, which is how the rest
    // of the path recognises its absence.
    auto sidechain = getBusCount (true) > 1 && getBus (true, 1) != nullptr && getBus (true, 1)->isEnabled()
                         ? getBusBuffer (buffer, true, 1)
                         : juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 0, n);
    sidechainPresent.store (sidechain.getNumChannels() > 0);
    return sidechain;
}

// Decides whether the clip plays in this chunk. If the source is not set to the file, a connected
// sidechain wins, but without a sidechain the clip still plays. The size checks keep the render
// inside the prepared buffer.
bool OrvantisAudioProcessor::renderReference (const juce::AudioBuffer<float>& sidechain, int n)
{
    // An offline render never plays the reference: it would run ahead of the user's ears.
    if (isNonRealtime()
        || ! referencePlayer.hasClip()
        || (referenceSource.load() != referenceSourceFile && sidechain.getNumChannels() > 0)
        || referenceBuffer.getNumChannels() < 2
        || referenceBuffer.getNumSamples() < n)
        return false;

    return referencePlayer.render (referenceBuffer, n);
}

bool OrvantisAudioProcessor::crossfadeTowardsGhost (juce::AudioBuffer<float>& buffer,
                                                    const juce::AudioBuffer<float>& ghost,
                                                    bool towardsGhost, int n)
{
    // Setting the target it already has does not restart the ramp, so this can run in every chunk
    // and the fade continues across chunk borders.
    abRamp.setTargetValue (towardsGhost ? 1.0f : 0.0f);
    // At rest on the main input there is nothing to mix and the block stays untouched. At rest on
    // the ghost the ramp stands at 1, so the loop below still has to run.
    if (! abRamp.isSmoothing() && abRamp.getCurrentValue() <= 0.0f)
        return false;

    // The views keep seeing the main input while the user listens to the ghost, so the dry
    // signal is kept aside before the fade, which is linear in amplitude.
    bool dryCopied = false;
    auto mainIn = getBusBuffer (buffer, true, 0);

    // If the dry buffer is too small, the fade still runs but the views get the mixed signal.
    if (dryBuffer.getNumSamples() >= n && dryBuffer.getNumChannels() >= mainIn.getNumChannels())
    {
        for (int c = 0; c < mainIn.getNumChannels(); ++c)
            dryBuffer.copyFrom (c, 0, mainIn, c, 0, n);
        dryCopied = true;
    }

    // A ghost shorter than the chunk counts as having no channels, so the fade goes to silence
    // instead of reading past its end.
    const int ghostChannels = ghost.getNumSamples() >= n ? ghost.getNumChannels() : 0;
    const int numMain = mainIn.getNumChannels();

    for (int i = 0; i < n; ++i)
    {
        // Taken once per sample, outside the channel loop, so that all channels share the same
        // gain and the ramp keeps its length.
        const float g = abRamp.getNextValue();
        for (int c = 0; c < numMain; ++c)
        {
            const float s = c < ghostChannels ? ghost.getSample (c, i) : 0.0f;
            auto* x = mainIn.getWritePointer (c);
            // With g = 0.25, x = 0.8 and s = 0.4 the result is 0.6 + 0.1 = 0.7.
            x[i] = (1.0f - g) * x[i] + g * s;
        }
    }

    return dryCopied;
}

bool OrvantisAudioProcessor::renderTestSignal (juce::AudioBuffer<float>& output, int n)
{
    auto* enable = testSignalParams[testEnable];
    // The raw parameter value is a float, so the switch counts as on above 0.5.
    if (enable == nullptr || enable->load() <= 0.5f)
    {
        testSignal.setEnabled (false);
        return false;
    }

    testSignal.setEnabled (true);
    // Settings are passed on before each render, so a change takes effect in the next chunk. A
    // parameter that was not found leaves the generator's setting as it was.
    if (auto* p = testSignalParams[testType])   testSignal.setSignalType (juce::roundToInt (p->load()));
    if (auto* p = testSignalParams[testStereo]) testSignal.setStereoMode (juce::roundToInt (p->load()));
    if (auto* p = testSignalParams[testFreq])   testSignal.setFrequency (p->load());
    if (auto* p = testSignalParams[testLevel])  testSignal.setLevelDb (p->load());
    if (auto* p = testSignalParams[testSweep])  testSignal.setSweepRate (p->load());
    if (auto* p = testSignalParams[testDc])     testSignal.setDcOffset (p->load());
    testSignal.process (output, n);
    return true;
}

OrvantisAudioProcessor::TransportReading OrvantisAudioProcessor::readTransport (int sampleOffsetInBlock, int n)
{
    TransportReading reading;
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (position.hasValue())
    {
        const double sampleRate = getSampleRate();
        const auto ppq = position->getPpqPosition();

        if (const auto bpm = position->getBpm())
        {
            hostBpm.store (*bpm);
            // The host's position is for the start of the whole block, so the chunk's offset is
            // added to reach the chunk's end. At 48000 Hz and 120 BPM, offset 512 plus 512 samples
            // gives 1024 * 120 / 2880000, about 0.0427 beats.
            if (ppq.hasValue() && sampleRate > 0.0)
                reading.ppqEnd = *ppq + (sampleOffsetInBlock + n) * *bpm / (sampleRate * 60.0);
        }

        if (const auto loop = position->getLoopPoints(); loop.hasValue() && position->getIsLooping() && ppq.hasValue())
        {
            const double start = loop->ppqStart, end = loop->ppqEnd;
            // The loop is reported while the playhead is inside it. For a loop from 4 to 8, the
            // small tolerance accepts 3.9999995, a start position blurred by rounding, while 8
            // itself is outside.
            if (start < end && start - 0.000001 <= *ppq && *ppq < end)
            {
                reading.loopLength = end - start;
                reading.loopStart = start;
            }
        }

        reading.playing = position->getIsPlaying();

        // Acts on the change from stopped to playing. Since wasPlaying is updated in each chunk,
        // later chunks of the same block do not ask again.
        if (reading.playing && ! wasPlaying && resetLoudnessOnPlay.load (std::memory_order_relaxed))
            dsp.getLoudnessAnalyzer().requestReset();
    }

    wasPlaying = reading.playing;
    return reading;
}

void OrvantisAudioProcessor::deliverToSinks (juce::AudioBuffer<float>& output, bool viewsSeeDry,
                                             const TransportReading& transport,
                                             const juce::AudioBuffer<float>& ghost, bool ghostExists, int n)
{
    // Each delivery makes a single try of the sink lock and skips the block while it is held.
    if (viewsSeeDry)
    {
        // Wraps the dry copy with the output's channel count, so both blocks passed to the sinks
        // have the same shape.
        juce::AudioBuffer<float> dryView (dryBuffer.getArrayOfWritePointers(), output.getNumChannels(), n);
        sinks.tryPushSamples (dryView, output);
    }
    else
    {
        sinks.tryPushSamples (output);
    }

    // Each of the three deliveries tries the lock by itself, so a chunk's transport can arrive
    // although its samples were skipped.
    sinks.tryPushTransportInfo (transport.ppqEnd, transport.playing, transport.loopLength, transport.loopStart);
    sinks.tryPushGhostSamples (ghost, ghostExists);
}

void OrvantisAudioProcessor::recordLoad (juce::int64 startTicks, int n)
{
    const double elapsedMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
    // Measured per chunk, so n is the chunk's length and not that of the host's block.
    loadStats.update (elapsedMs, getSampleRate(), n);
}

//==============================================================================
