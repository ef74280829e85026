#pragma once

#include <array>
#include <limits>
#include <vector>

#include "dsp/SampleFifo.h"
#include "dsp/SpectralCentroid.h"
#include "ui/views/scope/ChannelTransform.h"
#include "ui/views/scope/ScopeTrace.h"
#include "ui/views/scope/ScopeTimebase.h"

/** The oscilloscope's traces without any drawing: fills the live and ghost trace buffers from
    the history rings on every tick, following the host playhead (HOST) or sweeping a ring (FREE),
    and colours them by spectral centroid. What must be drawn or blanked is announced to a Canvas
    in the order it happens, so the image layer stays in step with the buffers.

    Message thread only. */
class ScopeTraceBuffer
{
public:
    /** A read-only look at one FIFO's history rings. */
    struct History
    {
        const float* left = nullptr;
        const float* right = nullptr;
        int size = 0;
        int writePos = 0;  // the oldest sample; the newest is at writePos - 1

        static History of (const SampleFifo& fifo) noexcept;
    };

    /** Receives the drawing work of a tick, trace positions [from, to). */
    class Canvas
    {
    public:
        virtual ~Canvas() = default;
        virtual void drawSegments (int from, int to) = 0;
        virtual void clearAll() = 0;
        virtual void clearColumns (int from, int to) = 0;
    };

    struct Timing
    {
        ScopeTimebase::SyncMode mode = ScopeTimebase::SyncMode::host;
        double bpm = 120.0;
        int divisionIndex = 2;
        double offsetBeats = 0.0;
        float windowMs = 500.0f;
        double sampleRate = 44100.0;
    };

    /** The host transport as the tick uses it: already checked to be finite. */
    struct Transport
    {
        double ppq = 0.0;
        bool playing = false;
        double loopLengthBeats = 0.0;
        double loopStartBeats = 0.0;
    };

    struct Options
    {
        int channelMode = 0;
        bool ghostShown = false;
        bool spectralColouring = false;
    };

    struct Range
    {
        int from = 0, to = 0;
        bool isEmpty() const noexcept { return to <= from; }
    };

    ScopeTraceBuffer() = default;

    /** One tick after count new samples reached the live history (the ghost FIFO is already
        drained). */
    void process (int count, const History& live, const History& ghost, const Timing& timing,
                  const Transport& transport, const Options& options, Canvas& canvas);

    /** Moves the picture at once when the start offset changes from timing.offsetBeats to
        newOffsetBeats in HOST mode, so it needs no new audio. Returns the rotation g in
        [0, traceLength): position p now holds what p + g held (0 when nothing moved). The hues
        move with their samples; all are computed again on the next tick, or with keepHues (a
        drag, which moves the picture on every frame) only those whose analysis window reaches
        the write head, until recolourAll(). */
    int rotateForOffset (double newOffsetBeats, const Timing& timing, bool keepHues = false);
    void recolourAll() noexcept { huePosition = 0; }

    /** Zeros every trace and forgets the positions; only audio that arrives later is shown. */
    void clear();
    /** The positions restart at the left edge (after a resize of the plot). */
    void resetPositions() noexcept;
    void resetFollowers() noexcept { liveFollower.reset(); ghostFollower.reset(); }
    /** The next tick that sees the transport playing in HOST mode syncs again. */
    void forgetPlayback() noexcept { hasPlayed = false; }
    bool hasSeenPlayback() const noexcept { return hasPlayed; }

    /** Positions outside the host loop (at most two ranges; empty ones when there is no loop). */
    std::array<Range, 2> loopBlankRanges() const noexcept;

    //============================================================================== the traces
    ScopeTrace primaryTrace, secondaryTrace;
    ScopeTrace ghostPrimaryTrace, ghostSecondaryTrace;
    ScopeTrace primaryHue, secondaryHue;
    int traceLength = 0;
    int huePosition = 0;        // first position whose hue is not computed yet
    int writePosition = 0;      // next position to be written
    int drawnEnd = 0;           // positions below this have been drawn at least once
    int loopStartPosition = 0;
    int loopLengthSamples = 0;  // host loop length when shorter than the trace, else 0
    int validSamples = std::numeric_limits<int>::max();  // history samples of the current display

    static constexpr int hueBlock = 512;

private:
    void resizeTraces (int newLength);
    void processHostPlaying (int count, const History& live, const History& ghost, const Timing& timing,
                             const Transport& transport, const Options& options, Canvas& canvas);
    void processFreeRunning (int count, const History& live, const History& ghost, const Timing& timing,
                             const Options& options, Canvas& canvas);
    void finishDivision (int old, int end, int count, int base, const History& live, const History& ghost,
                         const Timing& timing, const Options& options, Canvas& canvas);
    void updateHostLoop (const Transport& transport, const Timing& timing, double beats, double samplesPerBeat) noexcept;
    void transformInto (ScopeTrace& out1, ScopeTrace& out2, ChannelTransform::Followers& followers,
                        int firstPosition, int count, int historyIndex, const History& history, int channelMode) noexcept;
    void transformLive (int firstPosition, int count, int historyIndex, const History& live, int channelMode) noexcept;
    void transformGhostSamples (int firstPosition, int count, int historyIndex, const History& ghost, int channelMode) noexcept;
    /** Colours the blocks up to end; returns the first position whose hue changed. */
    int computeHostHues (int first, int end, double sampleRate);
    /** Hues of the blocks of [from, to), from windows within the valid positions [0, validEnd). */
    void colourBlocks (int from, int to, int validEnd, double sampleRate);
    void computeRingHues (int first, int count, double sampleRate);
    float ringHue (const ScopeTrace& trace, int windowEnd, int oldest, double sampleRate);
    /** The centroid's hue of the window centred on centre, positions outside [0, validEnd) read as 0. */
    float windowHue (const ScopeTrace& trace, int validEnd, int centre, double sampleRate);

    ChannelTransform::Followers liveFollower, ghostFollower;
    SpectralCentroid centroid;
    std::vector<float> hueWindow = std::vector<float> ((size_t) SpectralCentroid::size);
    int provisionalHueEnd = 0;  // HOST hues below this were made from a window padded with zeros
    bool hasPlayed = false;

    JUCE_DECLARE_NON_COPYABLE (ScopeTraceBuffer)
};
