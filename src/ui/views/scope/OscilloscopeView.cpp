// The oscilloscope's construction, its sinks and controls, and the tick that fills the traces.

#include "ui/views/scope/OscilloscopeView.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "ui/views/scope/ScopeCursors.h"
#include "ui/look/ThemePalette.h"

/** Hands the tick's drawing work to the trace image with the view's current style. */
class OscilloscopeView::LayerCanvas : public ScopeTraceBuffer::Canvas
{
public:
    explicit LayerCanvas (OscilloscopeView& v) : view (v) {}
    // The trace buffer calls back through these three methods during process(), so the picture
    // changes in step with the samples being written.
    void drawSegments (int from, int to) override { view.drawNewSegments (from, to); }
    void clearAll() override { view.traceLayer.clearAll(); }
    void clearColumns (int from, int to) override { view.clearTraceColumns (from, to); }

private:
    OscilloscopeView& view;
};

OscilloscopeView::OscilloscopeView()
    : AudioVisualizerBase (fifoCapacity, historySize, { fifoCapacity, historySize }),
      primaryColour (currentPalette.primaryTrace),
      secondaryColour (currentPalette.secondaryTrace),
      referencePrimaryColour (currentPalette.referencePrimaryTrace),
      referenceSecondaryColour (currentPalette.referenceSecondaryTrace)
{
    draggingHand = ScopeCursors::makeDraggingHand();
    // Fills in the colours that come from the palette alone and makes the first attempt at a grid,
    // which stays empty while the view has no size.
    refreshColours();
    // Promises that render() covers the whole view, which it does with either the opaque grid or
    // the skin background.
    setOpaque (true);
    loadTraceDrawOrder();
}

OscilloscopeView::~OscilloscopeView()
{
    // Ticks stop first, so none can reach the trace layer or the grid image while they are being
    // released.
    stopTimer();
    hintSubscription.reset();
    traceLayer.release();
    gridImage = {};
}

//============================================================================== sinks
void OscilloscopeView::setTransportInfo (double ppq, bool playing, double loopLength, double loopStart)
{
    // The four values are stored independently and not as one snapshot: readTransport() may see a
    // new position beside an older loop.
    ppqPosition.store (ppq, std::memory_order_relaxed);
    isPlaying.store (playing, std::memory_order_relaxed);
    loopLengthBeats.store (loopLength, std::memory_order_relaxed);
    loopStartBeats.store (loopStart, std::memory_order_relaxed);
}

ScopeTraceBuffer::Transport OscilloscopeView::readTransport() const noexcept
{
    // A host that reports a non-finite position is treated as stopped, a non-finite loop as none.
    ScopeTraceBuffer::Transport t;
    // Loaded once, so the value tested for being finite is the value handed on. A non-finite
    // position stays in ppq, and playing = false tells the reader not to use it.
    t.ppq = ppqPosition.load (std::memory_order_relaxed);
    t.playing = isPlaying.load (std::memory_order_relaxed) && std::isfinite (t.ppq);
    const double length = loopLengthBeats.load (std::memory_order_relaxed);
    const double start = loopStartBeats.load (std::memory_order_relaxed);
    // Both loop values are needed and the length must be positive; otherwise the two fields keep
    // their defaults.
    if (std::isfinite (length) && std::isfinite (start) && length > 0.0)
    {
        t.loopLengthBeats = length;
        t.loopStartBeats = start;
    }
    return t;
}

//============================================================================== controls
void OscilloscopeView::markForRedraw()
{
    needsFullRedraw = true;
    repaint();
}

void OscilloscopeView::setPrimaryVisible (bool visible)       { primaryVisible = visible; markForRedraw(); }
void OscilloscopeView::setSecondaryVisible (bool visible)     { secondaryVisible = visible; markForRedraw(); }
void OscilloscopeView::setGhostVisible (bool visible)         { ghostVisible = visible; markForRedraw(); }
void OscilloscopeView::setSpectralColoring (bool on)          { spectralColoring = on; markForRedraw(); }

void OscilloscopeView::setChannelMode (int mode)
{
    // The buffers keep their samples; only the transient/tonal followers start again.
    traces.resetFollowers();
    // Modes outside 1 to 3 fall back to 0, so both -1 and 7 select mid and side.
    channelMode = (mode >= 1 && mode <= 3) ? mode : 0;
    markForRedraw();
}

void OscilloscopeView::setGhostSourceAvailable (bool available)
{
    if (available == ghostSourceAvailable)
        return;
    ghostSourceAvailable = available;
    markForRedraw();
}

void OscilloscopeView::setVerticalScale (float scale)
{
    if (! std::isfinite (scale))
        return;
    verticalScale = juce::jlimit (0.1f, 5.0f, scale);
    needsFullRedraw = true;
    rebuildGridImage();
    repaint();
}

void OscilloscopeView::setTimeDivision (int index)
{
    // In free mode the index is only stored and takes effect when setSyncMode() returns to host
    // mode. In host mode even the same index clears the traces.
    timeDivisionIndex = juce::jlimit (0, (int) ScopeTimebase::divisionBeats.size() - 1, index);
    if (isHostMode())
    {
        updateWindowLength();
        clearTraces();
    }
}

void OscilloscopeView::setSyncMode (int mode)
{
    if (mode == syncMode)
        return;

    // Must be set before updateWindowLength(), which picks the window by mode. The traces are
    // cleared because their samples were laid out for the former timebase.
    syncMode = mode;
    traces.forgetPlayback();
    gestures.cancelOffsetDrag();
    updateWindowLength();
    clearTraces();

    if (mouseOver)
        updateHint (juce::ModifierKeys::currentModifiers.isAltDown());
}

void OscilloscopeView::setFreeWindowIndex (int index)
{
    // Limited before the comparison, so an index of 9 while 5 is selected counts as no change and
    // keeps the traces.
    index = juce::jlimit (0, (int) ScopeTimebase::freeWindowMs.size() - 1, index);
    if (index == freeWindowIndex)
        return;

    freeWindowIndex = index;
    if (! isHostMode())
    {
        updateWindowLength();
        clearTraces();
    }
}

void OscilloscopeView::setTimeOffset (double beats)
{
    // Wrapped before the comparison, so 33 beats while the offset is 1 changes nothing.
    const double a = ScopeTimebase::wrapOffsetBeats (beats);
    if (a == timeOffsetBeats)
        return;

    // A drag moves the offset on every frame: the picture follows by whole columns, and is
    // drawn exactly again once the drag rests or ends.
    const bool dragging = gestures.getActiveDrag() == ScopeGestures::Drag::offset;
    // currentTiming() must still carry the old offset here, next to the new one in a. Assigning
    // timeOffsetBeats earlier would hide the difference between them.
    const int rotation = traces.rotateForOffset (a, currentTiming(), dragging);
    timeOffsetBeats = a;

    if (dragging && rotation == 0)
    {
        repaint();  // the badge; the traces did not move
    }
    else if (dragging && ! needsFullRedraw && traceLayer.shiftPicture (traces, currentStyle(), rotation))
    {
        framesSinceOffsetMove = 0;
        repaint();
    }
    else
    {
        // Traces that moved need their colours worked out for the new positions; without a
        // rotation the old ones still hold.
        if (rotation != 0)
            traces.recolourAll();
        markForRedraw();
    }
}

void OscilloscopeView::setBpm (double newBpm)
{
    if (! std::isfinite (newBpm))
        return;

    // Limited before the comparison, so repeated tempos below 20 cause no further rebuilds.
    // Changes under 0.01, such as 120 to 120.005, are ignored.
    newBpm = juce::jmax (20.0, newBpm);
    if (std::abs (newBpm - bpm) < 0.01)
        return;

    // Only the window changes; the trace length follows on the next tick.
    bpm = newBpm;
    updateWindowLength();
}

void OscilloscopeView::setSplitView (bool on)
{
    splitView = on;
    needsFullRedraw = true;
    rebuildGridImage();
    repaint();
}

void OscilloscopeView::setDbCursorEnabled (bool on)
{
    // Switching off also forgets that the cursor was showing, so after switching on again it
    // appears only with the next pointer move over the plot.
    dbCursorEnabled = on;
    if (! on)
        cursorVisible = false;
    repaint();
}

void OscilloscopeView::setDisplayBrightness (float brightness)
{
    // The value comes from the user's settings file, where "inf" and "nan" parse as numbers.
    if (! std::isfinite (brightness))
        return;
    displayBrightness = juce::jlimit (0.0f, 2.0f, brightness);
    markForRedraw();
}

void OscilloscopeView::setTraceColours (juce::Colour primary, juce::Colour secondary, juce::Colour refPrimary,
                                        juce::Colour refSecondary)
{
    primaryColour = primary;
    secondaryColour = secondary;
    referencePrimaryColour = refPrimary;
    referenceSecondaryColour = refSecondary;
    markForRedraw();
}

void OscilloscopeView::setTraceOrder (std::vector<int> order)
{
    traceOrder = std::move (order);
    markForRedraw();
}

// Takes over the palette's ghost, label, background and grid colours. The trace colours stay as
// they are, since setTraceColours() supplies those.
void OscilloscopeView::refreshColours()
{
    ghostBaseColour = currentPalette.textDim;
    labelColour = currentPalette.textDim;
    backgroundColour = currentPalette.background;
    gridColour = currentPalette.grid.withAlpha ((juce::uint8) 128);
    needsFullRedraw = true;
    rebuildGridImage();
    repaint();
}

void OscilloscopeView::loadTraceDrawOrder()
{
    traceOrder = ScopeTimebase::parseTraceDrawOrder (getCurveDrawOrder());
}

// The grid is painted for a certain window length, so it has to be rebuilt whenever that length is
// computed anew.
void OscilloscopeView::updateWindowLength()
{
    windowLengthMs = ScopeTimebase::windowLengthMs (ScopeTimebase::toSyncMode (syncMode), bpm, timeDivisionIndex,
                                                    freeWindowIndex);
    rebuildGridImage();
    repaint();
}

// Samples and picture are cleared together; otherwise the old picture would remain on screen with
// no samples behind it.
void OscilloscopeView::clearTraces()
{
    traces.clear();
    traceLayer.clearAll();
    repaint();
}

//============================================================================== tick
ScopeTraceBuffer::Timing OscilloscopeView::currentTiming() const noexcept
{
    // The values are matched to the fields of Timing by position, so their order here must follow
    // its declaration.
    return { ScopeTimebase::toSyncMode (syncMode), bpm, timeDivisionIndex, timeOffsetBeats, windowLengthMs, getSampleRate() };
}

ScopeTraceLayer::Style OscilloscopeView::currentStyle() const noexcept
{
    ScopeTraceLayer::Style s;
    // Points at the view's own list and makes no copy, so a style should be built for each call
    // and not kept.
    s.order = &traceOrder;
    s.primaryVisible = primaryVisible;
    s.secondaryVisible = secondaryVisible;
    s.ghostShown = isGhostShown();
    s.spectralColouring = spectralColoring;
    s.split = splitView;
    s.verticalScale = verticalScale;
    s.brightness = displayBrightness;
    s.zoom = gestures.getZoom();
    s.scroll = gestures.getScroll();
    s.primaryColour = primaryColour;
    s.secondaryColour = secondaryColour;
    s.ghostBaseColour = ghostBaseColour;
    return s;
}

void OscilloscopeView::processNewSamples (int count)
{
    // A frozen, hidden or idle view still empties the ghost queue, so old ghost samples do not
    // pile up and appear beside later live ones.
    if (frozen || ! isVisible() || count == 0)
    {
        discardGhostFifo();
        return;
    }

    // Has to precede process(), which reads the ghost history next to the live one.
    drainGhostFifo();

    ScopeTraceBuffer::Options options;
    options.channelMode = channelMode;
    options.ghostShown = isGhostShown();
    options.spectralColouring = spectralColoring;

    LayerCanvas canvas (*this);
    // Remembered because process() can change the length, for instance after a new tempo. The next
    // render() then redraws all segments.
    const int lengthBefore = traces.traceLength;
    traces.process (count, ScopeTraceBuffer::History::of (fifo), ScopeTraceBuffer::History::of (*ghostFifo),
                    currentTiming(), readTransport(), options, canvas);

    // A new trace length puts every position at another place on the plot.
    if (traces.traceLength != lengthBefore)
        needsFullRedraw = true;
}

void OscilloscopeView::sampleRateChanged()
{
    rebuildGridImage();
}

void OscilloscopeView::drawNewSegments (int from, int to)
{
    traceLayer.drawNewSegments (traces, currentStyle(), from, to);
}

void OscilloscopeView::clearTraceColumns (int from, int to)
{
    traceLayer.clearTraceColumns (traces, currentStyle(), from, to);
}

// Used after a full redraw, which draws every segment from 0 to drawnEnd whether or not it lies in
// the loop.
void OscilloscopeView::clearOutsideLoop()
{
    traceLayer.clearOutsideLoop (traces, currentStyle());
}
