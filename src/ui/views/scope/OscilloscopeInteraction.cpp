// The oscilloscope's mouse side: the level read-out that follows the pointer, the zoom and drag
// gestures (kept in ScopeGestures) and the hover hint.

#include "ui/views/scope/OscilloscopeView.h"

#include "ui/views/scope/ScopeCursors.h"
#include "ui/views/scope/ScopeHints.h"

// Repaints only when the read-out moves, appears or disappears, so pointer moves outside the plot
// cost nothing once it is hidden. With the cursor disabled every position counts as outside.
void OscilloscopeView::updateCursorPosition (juce::Point<float> p)
{
    if (dbCursorEnabled && plotBounds.contains (p))
    {
        if (cursorVisible && cursorPosition.getDistanceFrom (p) < 0.001f)
            return;
        cursorPosition = p;
        cursorVisible = true;
        repaint();
    }
    else if (cursorVisible)
    {
        cursorVisible = false;
        repaint();
    }
}

void OscilloscopeView::mouseMove (const juce::MouseEvent& e)
{
    updateCursorPosition (e.position);
}

void OscilloscopeView::mouseEnter (const juce::MouseEvent& e)
{
    // Set before anything else, because modifierKeysChanged() and setSyncMode() refresh the hint
    // only while this flag is set.
    mouseOver = true;
    updateHint (e.mods.isAltDown());
    updateCursorPosition (e.position);
}

void OscilloscopeView::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    hintSubscription.reset();
    if (cursorVisible)
    {
        cursorVisible = false;
        repaint();
    }
}

void OscilloscopeView::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (mouseOver)
        updateHint (modifiers.isAltDown());
}

void OscilloscopeView::updateHint (bool altDown)
{
    if (hintManager == nullptr)
        return;

    const auto hint = ScopeHints::forMode (isHostMode(), altDown);
    hintSubscription = hintManager->addHint (hint.keys, hint.text, HintManager::hoverPriority);
}

// Both layers depend on zoom and scroll: the grid is rebuilt here at once, while the traces wait
// for the next render() to see the flag.
void OscilloscopeView::viewMoved()
{
    needsFullRedraw = true;
    rebuildGridImage();
    repaint();
}

void OscilloscopeView::applyGesture (const ScopeGestures::Outcome& outcome)
{
    // The offset goes through setTimeOffset(), which wraps it, moves the traces and asks for its
    // own repaint. The two flags below cover what the gesture changed besides.
    if (outcome.newOffsetBeats.has_value())
        setTimeOffset (*outcome.newOffsetBeats);
    if (outcome.viewChanged)
        viewMoved();
    else if (outcome.repaint)
        repaint();
}

void OscilloscopeView::mouseDown (const juce::MouseEvent& e)
{
    // press() has to come first, since the switch below picks the pointer shape from the drag it
    // started.
    const auto outcome = gestures.press (e.position, plotBounds, isHostMode(), e.mods.isAltDown(), timeOffsetBeats);

    switch (gestures.getActiveDrag())
    {
        case ScopeGestures::Drag::strip:
        case ScopeGestures::Drag::pan:    setMouseCursor (draggingHand); break;
        case ScopeGestures::Drag::offset: setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case ScopeGestures::Drag::none:   break;
    }

    applyGesture (outcome);
}

void OscilloscopeView::mouseDrag (const juce::MouseEvent& e)
{
    applyGesture (gestures.drag (e.position.x, plotBounds, ScopeTimebase::getDivisionBeats (timeDivisionIndex),
                                 e.mouseWasDraggedSinceMouseDown()));
}

void OscilloscopeView::mouseUp (const juce::MouseEvent& e)
{
    // Read before release(), which may end the drag; the cursor reset and the final redraw below
    // need to know what was active.
    const auto wasActive = gestures.getActiveDrag();
    // The second release of a double click reports two clicks and so does not count as a single
    // one.
    const bool singleClick = ! e.mouseWasDraggedSinceMouseDown() && e.getNumberOfClicks() == 1;
    const auto outcome = gestures.release (e.position.x, plotBounds, ScopeTimebase::getDivisionBeats (timeDivisionIndex),
                                           timeOffsetBeats, singleClick);

    if (wasActive != ScopeGestures::Drag::none)
        setMouseCursor (juce::MouseCursor::NormalCursor);

    applyGesture (outcome);
    // The picture followed the drag by whole columns with the hues it had: the one left
    // showing is coloured and drawn exactly.
    if (wasActive == ScopeGestures::Drag::offset)
    {
        traces.recolourAll();
        // Skipped when the picture is already exact, for instance after a drag that rested long
        // enough for render() to redraw it.
        if (! traceLayer.isExact())
            markForRedraw();
    }
}

void OscilloscopeView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Alt with a double click returns the offset to zero, but only in host mode and inside the
    // plot.
    if (isHostMode() && e.mods.isAltDown() && plotBounds.contains (e.position))
        setTimeOffset (0.0);
}

void OscilloscopeView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! plotBounds.contains (e.position))
        return;

    applyGesture (gestures.wheel (e.position.x, plotBounds, wheel.deltaX, wheel.deltaY));
}
