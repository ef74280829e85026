#include "ui/views/scope/ScopeTraceBuffer.h"

#include <algorithm>
#include <cmath>

using ScopeTimebase::wrap;

namespace
{
/** Truncates a non-negative sample count that may exceed an int, limited to 0 .. hi. */
int truncateLimited (double samples, int hi) noexcept
{
    if (! (samples > 0.0))
        return 0;
    return samples >= (double) hi ? hi : (int) samples;
}
} // namespace

ScopeTraceBuffer::History ScopeTraceBuffer::History::of (const SampleFifo& fifo) noexcept
{
    return { fifo.getHistory (0).data(), fifo.getHistory (1).data(), fifo.getHistorySize(), fifo.getHistoryWritePos() };
}

void ScopeTraceBuffer::process (int count, const History& live, const History& ghost, const Timing& timing,
                                const Transport& transport, const Options& options, Canvas& canvas)
{
    const int historySize = live.size;
    const double windowSamples = (double) timing.windowMs * timing.sampleRate / 1000.0;
    if (! (timing.sampleRate > 0.0) || ! (windowSamples > 0.0) || historySize <= 0)
        return;

    if (validSamples < historySize)
        validSamples += count;

    const int newLength = ScopeTimebase::traceLengthFor (timing.windowMs, timing.sampleRate, historySize);
    if (newLength != traceLength)
        resizeTraces (newLength);

    if (traceLength <= 0)
        return;

    if (timing.mode == ScopeTimebase::SyncMode::host && transport.playing && timing.bpm > 0.0)
    {
        processHostPlaying (count, live, ghost, timing, transport, options, canvas);
        return;
    }

    // A stopped host holds the picture it last showed; before the first play it runs freely,
    // so the view is alive without a host transport.
    if (timing.mode == ScopeTimebase::SyncMode::host && hasPlayed)
        return;

    processFreeRunning (count, live, ghost, timing, options, canvas);
}

void ScopeTraceBuffer::resizeTraces (int newLength)
{
    traceLength = newLength;
    for (auto* v : { &primaryTrace, &secondaryTrace, &ghostPrimaryTrace, &ghostSecondaryTrace, &primaryHue, &secondaryHue })
        v->resize ((size_t) newLength, 0.0f);

    writePosition = drawnEnd = loopStartPosition = loopLengthSamples = huePosition = provisionalHueEnd = 0;
}

void ScopeTraceBuffer::processHostPlaying (int count, const History& live, const History& ghost, const Timing& timing,
                                           const Transport& transport, const Options& options, Canvas& canvas)
{
    juce::ignoreUnused (count);
    hasPlayed = true;

    const double beats = ScopeTimebase::getDivisionBeats (timing.divisionIndex);
    const double samplesPerBeat = 60.0 * timing.sampleRate / timing.bpm;
    const double phase = wrap (transport.ppq - timing.offsetBeats, beats);
    const int target = truncateLimited (phase * samplesPerBeat, traceLength);
    const int end = std::min (validSamples, target);

    updateHostLoop (transport, timing, beats, samplesPerBeat);

    const int old = writePosition;
    writePosition = end;
    const int historySize = live.size;
    // Position p reads history index base + p, so the newest sample lands at end - 1.
    const int base = wrap (live.writePos - end, historySize);

    int first = old;
    if (end <= old)
    {
        if (old - end <= ScopeTimebase::jumpTolerance (timing.sampleRate))
        {
            // Jitter between two blocks' transport values: keep what is drawn.
            writePosition = old;
            first = end;
        }
        else
        {
            // A new division, a loop jump or a relocation: the trace restarts at the left.
            first = 0;
            finishDivision (old, end, count, base, live, ghost, timing, options, canvas);
            if (options.channelMode == 2)
            {
                canvas.clearAll();
                drawnEnd = 0;
            }
        }
    }

    if (first < end)
    {
        transformLive (first, end - first, wrap (base + first, historySize), live, options.channelMode);

        if (options.ghostShown && ghost.size >= 1)
            transformGhostSamples (first, end - first, wrap (first + wrap (ghost.writePos - end, ghost.size), ghost.size),
                                   ghost, options.channelMode);
    }

    // The hues come before the drawing, so that new bars carry the colour of their own samples
    // rather than that of the previous pass through the division.
    int drawFrom = first;
    if (options.spectralColouring && end > 0)
        drawFrom = std::min (first, computeHostHues (first, end, timing.sampleRate));

    if (drawFrom < end)
        canvas.drawSegments (drawFrom, end);
    drawnEnd = std::max (drawnEnd, writePosition);

    for (const auto& r : loopBlankRanges())
        if (! r.isEmpty())
            canvas.clearColumns (r.from, r.to);
}

void ScopeTraceBuffer::finishDivision (int old, int end, int count, int base, const History& live, const History& ghost,
                                       const Timing& timing, const Options& options, Canvas& canvas)
{
    // When the playhead simply ran on into the next division, this tick's samples also hold the
    // end of the previous one. Without them the last tick of every pass would never be written,
    // and the right edge would keep showing older audio (up to an eighth of a "1/16" window).
    const int tail = traceLength - old;
    if (tail <= 0 || tail + end > count + ScopeTimebase::jumpTolerance (timing.sampleRate))
        return;

    transformLive (old, tail, wrap (base + old - traceLength, live.size), live, options.channelMode);
    if (options.ghostShown && ghost.size >= 1)
        transformGhostSamples (old, tail, wrap (old - traceLength + wrap (ghost.writePos - end, ghost.size), ghost.size),
                               ghost, options.channelMode);
    if (options.spectralColouring)
        colourBlocks (old, traceLength, traceLength, timing.sampleRate);

    // "TRN" blanks the whole picture on a restart, so its tail is not drawn.
    if (options.channelMode != 2)
        canvas.drawSegments (old, traceLength);
    drawnEnd = traceLength;
}

void ScopeTraceBuffer::updateHostLoop (const Transport& transport, const Timing& timing, double beats,
                                       double samplesPerBeat) noexcept
{
    loopStartPosition = loopLengthSamples = 0;
    if (! (transport.loopLengthBeats > 0.0))
        return;

    // Compared before the conversion: a huge loop length is simply longer than the trace.
    const double length = transport.loopLengthBeats * samplesPerBeat;
    if (! (length >= 1.0) || length >= (double) traceLength)
        return;

    loopLengthSamples = (int) length;
    const double start = wrap (transport.loopStartBeats - timing.offsetBeats, beats) * samplesPerBeat;
    loopStartPosition = truncateLimited (start, traceLength - 1);
}

void ScopeTraceBuffer::processFreeRunning (int count, const History& live, const History& ghost, const Timing& timing,
                                           const Options& options, Canvas& canvas)
{
    const int f = writePosition;
    loopStartPosition = loopLengthSamples = 0;
    const int h = std::min (traceLength, count);
    if (h <= 0)
        return;

    transformLive (f, h, wrap (live.writePos - h, live.size), live, options.channelMode);
    writePosition = (f + h) % traceLength;

    if (options.ghostShown && ghost.size > 0)
        transformGhostSamples (f, h, wrap (ghost.writePos - h, ghost.size), ghost, options.channelMode);

    if (options.spectralColouring)
        computeRingHues (f, h, timing.sampleRate);

    if (f < writePosition)
    {
        canvas.drawSegments (f, writePosition);
        drawnEnd = std::max (drawnEnd, writePosition);
    }
    else
    {
        // The written range wrapped, or covered the whole ring.
        canvas.drawSegments (f, traceLength);
        canvas.drawSegments (0, writePosition);
        drawnEnd = traceLength;
    }
}

void ScopeTraceBuffer::transformInto (ScopeTrace& out1, ScopeTrace& out2, ChannelTransform::Followers& followers,
                                      int firstPosition, int count, int historyIndex, const History& history,
                                      int channelMode) noexcept
{
    if (count <= 0 || traceLength <= 0 || history.size <= 0)
        return;

    int p = wrap (firstPosition, traceLength);
    int i = wrap (historyIndex, history.size);

    for (int k = 0; k < count; ++k)
    {
        ChannelTransform::split (followers, channelMode, history.left[i], history.right[i], out1[(size_t) p], out2[(size_t) p]);
        if (++p == traceLength)
            p = 0;
        if (++i == history.size)
            i = 0;
    }
}

void ScopeTraceBuffer::transformLive (int firstPosition, int count, int historyIndex, const History& live,
                                      int channelMode) noexcept
{
    transformInto (primaryTrace, secondaryTrace, liveFollower, firstPosition, count, historyIndex, live, channelMode);
}

void ScopeTraceBuffer::transformGhostSamples (int firstPosition, int count, int historyIndex, const History& ghost,
                                              int channelMode) noexcept
{
    transformInto (ghostPrimaryTrace, ghostSecondaryTrace, ghostFollower, firstPosition, count, historyIndex, ghost, channelMode);
}

int ScopeTraceBuffer::computeHostHues (int first, int end, double sampleRate)
{
    constexpr int size = SpectralCentroid::size;

    // Hues from the first rewritten position on belong to samples that are gone.
    huePosition = std::min (huePosition, first);

    // Blocks coloured while the division held fewer samples than one analysis window saw zeros
    // in place of samples; they are coloured again once the window can be filled.
    if (provisionalHueEnd > 0 && end >= size)
    {
        huePosition = 0;
        provisionalHueEnd = 0;
    }

    const int from = huePosition;
    colourBlocks (huePosition, end, end, sampleRate);
    huePosition = std::max (huePosition, end);

    if (end < size)
        provisionalHueEnd = end;
    return from;
}

void ScopeTraceBuffer::colourBlocks (int from, int to, int validEnd, double sampleRate)
{
    constexpr int size = SpectralCentroid::size;

    for (int p = from; p < to;)
    {
        const int b = std::min (p + hueBlock, to);
        // The window centred on the block, moved back to end at the newest valid sample (and
        // forward to start at 0): past the write head lie older audio or zeros, and that seam
        // would add its own spectrum and pull every colour upwards.
        const int centre = validEnd >= size ? juce::jlimit (size / 2, validEnd - size / 2, (p + b) / 2) : size / 2;
        const float hue1 = windowHue (primaryTrace, validEnd, centre, sampleRate);
        const float hue2 = windowHue (secondaryTrace, validEnd, centre, sampleRate);
        primaryHue.fill ((size_t) p, (size_t) b, hue1);
        secondaryHue.fill ((size_t) p, (size_t) b, hue2);
        p = b;
    }
}

float ScopeTraceBuffer::windowHue (const ScopeTrace& trace, int validEnd, int centre, double sampleRate)
{
    constexpr int size = SpectralCentroid::size;
    const int windowStart = centre - size / 2;

    for (int k = 0; k < size; ++k)
    {
        const int at = windowStart + k;
        hueWindow[(size_t) k] = at >= 0 && at < validEnd ? trace[(size_t) at] : 0.0f;
    }

    return centroid.computeHue (hueWindow.data(), size, size / 2, sampleRate);
}

float ScopeTraceBuffer::ringHue (const ScopeTrace& trace, int windowEnd, int oldest, double sampleRate)
{
    constexpr int size = SpectralCentroid::size;
    const int windowStart = windowEnd - size;

    for (int k = 0; k < size; ++k)
    {
        const int at = windowStart + k;
        hueWindow[(size_t) k] = at >= oldest ? trace[(size_t) wrap (at, traceLength)] : 0.0f;
    }

    return centroid.computeHue (hueWindow.data(), size, size / 2, sampleRate);
}

void ScopeTraceBuffer::computeRingHues (int first, int count, double sampleRate)
{
    // Positions counted on from first without wrapping: the newest sample is first + count - 1
    // and the oldest one still in the ring lies a trace length before the end.
    const int newestEnd = first + count;
    const int oldest = newestEnd - traceLength;

    int p = first;
    for (int h = count; h > 0;)
    {
        const int c = std::min (h, hueBlock);
        const int windowEnd = std::min (p + c / 2 + SpectralCentroid::size / 2, newestEnd);
        const float hue1 = ringHue (primaryTrace, windowEnd, oldest, sampleRate);
        const float hue2 = ringHue (secondaryTrace, windowEnd, oldest, sampleRate);

        for (int k = 0, q = p % traceLength; k < c; ++k)
        {
            primaryHue[(size_t) q] = hue1;
            secondaryHue[(size_t) q] = hue2;
            if (++q == traceLength)
                q = 0;
        }

        p += c;
        h -= c;
    }
}

int ScopeTraceBuffer::rotateForOffset (double newOffsetBeats, const Timing& timing, bool keepHues)
{
    if (timing.mode != ScopeTimebase::SyncMode::host || traceLength <= 0 || ! (timing.sampleRate > 0.0) || ! (timing.bpm > 0.0))
        return 0;

    const double beats = ScopeTimebase::getDivisionBeats (timing.divisionIndex);
    const double shift = wrap (newOffsetBeats - timing.offsetBeats, beats) * 60.0 * timing.sampleRate / timing.bpm;
    // The shift is below one division of at most 32 beats at 20 BPM: it fits a long.
    const int g = (int) (std::lround (shift) % (long) traceLength);
    if (g == 0)
        return 0;

    for (auto* v : { &primaryTrace, &secondaryTrace, &ghostPrimaryTrace, &ghostSecondaryTrace, &primaryHue, &secondaryHue })
        if ((int) v->size() == traceLength)
            v->rotateLeft ((size_t) g);

    writePosition = wrap (writePosition - g, traceLength);
    loopStartPosition = wrap (loopStartPosition - g, traceLength);
    if (drawnEnd > 0)
        drawnEnd = traceLength;
    huePosition = keepHues ? juce::jmax (0, writePosition - SpectralCentroid::size - hueBlock) : 0;
    return g;
}

void ScopeTraceBuffer::clear()
{
    for (auto* v : { &primaryTrace, &secondaryTrace, &ghostPrimaryTrace, &ghostSecondaryTrace, &primaryHue, &secondaryHue })
        v->fill (0, v->size(), 0.0f);

    huePosition = writePosition = drawnEnd = loopStartPosition = loopLengthSamples = validSamples = 0;
    provisionalHueEnd = 0;
}

void ScopeTraceBuffer::resetPositions() noexcept
{
    writePosition = drawnEnd = loopStartPosition = loopLengthSamples = 0;
}

std::array<ScopeTraceBuffer::Range, 2> ScopeTraceBuffer::loopBlankRanges() const noexcept
{
    std::array<Range, 2> ranges {};
    if (! (loopLengthSamples > 0 && loopLengthSamples < traceLength))
        return ranges;

    const int e = loopStartPosition + loopLengthSamples;
    if (e > traceLength)
    {
        ranges[0] = { e - traceLength, loopStartPosition };
    }
    else
    {
        if (loopStartPosition > 0)
            ranges[0] = { 0, loopStartPosition };
        ranges[1] = { e, traceLength };
    }
    return ranges;
}
