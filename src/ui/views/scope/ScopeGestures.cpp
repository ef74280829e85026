/*
 * Keeps the zoom, the scroll and the one running drag, and tells the owner through an Outcome what
 * to redraw or set. A press picks the drag and records where it began; each drag event computes
 * its result from those start values, so rounding does not add up; release ends it. The start
 * offset itself belongs to the owner, who passes it in and gets a new one back.
 */
#include "ui/views/scope/ScopeGestures.h"

#include <cmath>

#include "ui/views/scope/ScopeGeometry.h"

void ScopeGestures::setScroll (float s) noexcept
{
    // Limited against the current zoom, so a changed zoom must be stored before this is called.
    scroll = ScopeGeometry::limitScroll (s, zoom);
}

ScopeGestures::Outcome ScopeGestures::wheel (float x, juce::Rectangle<float> plot, float deltaX, float deltaY)
{
    Outcome out;
    if (! std::isfinite (deltaX) || ! std::isfinite (deltaY))
        return out;

    if (zoom > 1.0f && std::abs (deltaX) > 0.001f)
    {
        // Divided by zoom to move by the same share of the visible part at any zoom: a delta of
        // 0.1 shifts it by a fifth.
        setScroll (scroll - deltaX * 2.0f / zoom);
        out.viewChanged = true;
    }

    if (std::abs (deltaY) >= 0.001f)
    {
        const float oldZoom = zoom;
        // A delta of 0.25 multiplies the zoom by 1.5; -0.5 or lower goes straight to 1.
        zoom = juce::jlimit (1.0f, maxZoom, (2.0f * deltaY + 1.0f) * zoom);
        // The time under the mouse stays put.
        const float f = plot.getWidth() > 0.0f ? (x - plot.getX()) / plot.getWidth() : 0.0f;
        // From zoom 1 to 2 with the mouse at the middle, scroll becomes 0 + 0.5 - 0.25 = 0.25. At
        // the window's ends the limit wins and the point may shift.
        setScroll (scroll + f / oldZoom - f / zoom);
        out.viewChanged = true;
    }

    return out;
}

ScopeGestures::Outcome ScopeGestures::press (juce::Point<float> p, juce::Rectangle<float> plot, bool hostMode,
                                             bool altDown, double offsetBeats)
{
    Outcome out;
    const auto strip = ScopeGeometry::scrollStripBounds (plot);

    // Tested before the plot, which contains the strip.
    if (zoom > 1.0f && plot.getWidth() > 2.0f && strip.contains (p))
    {
        active = Drag::strip;
        const auto thumb = ScopeGeometry::scrollThumbBounds (plot, zoom, scroll);
        if (! thumb.contains (p))
        {
            // A press beside the thumb centres it on the mouse, as far as the track allows.
            const float track = strip.getWidth() - thumb.getWidth();
            if (track > 0.0f)
                setScroll (juce::jlimit (0.0f, track, p.x - strip.getX() - thumb.getWidth() * 0.5f) / track * (1.0f - 1.0f / zoom));
            out.viewChanged = true;
        }
        // Taken after the jump, so that dragging on continues from the new position.
        startScroll = scroll;
        startX = (int) p.x;
        return out;
    }

    if (! plot.contains (p))
        return out;

    // Alt comes before panning, and this gesture works unzoomed too.
    if (hostMode && altDown)
    {
        active = Drag::offset;
        startOffset = offsetBeats;
        startX = (int) p.x;
    }
    else if (zoom > 1.0f)
    {
        active = Drag::pan;
        startScroll = scroll;
        startX = (int) p.x;
    }

    return out;
}

ScopeGestures::Outcome ScopeGestures::drag (float x, juce::Rectangle<float> plot, double divisionBeats, bool moved)
{
    Outcome out;
    const float dx = x - (float) startX;

    if (active == Drag::offset)
    {
        // Without movement no offset is reported, leaving a plain click to release.
        if (moved)
        {
            // The plot shows divisionBeats / zoom: 4 beats at zoom 2 over 400 px are 0.005 per
            // pixel, so 40 px to the right lower the offset by 0.2.
            const double beatsPerPixel = plot.getWidth() > 0.0f ? divisionBeats / zoom / plot.getWidth() : 0.0;
            out.newOffsetBeats = startOffset - dx * beatsPerPixel;
        }
    }
    else if (active == Drag::strip)
    {
        const auto strip = ScopeGeometry::scrollStripBounds (plot);
        if (zoom > 1.0f && strip.getWidth() > 0.0f)
        {
            const float track = strip.getWidth() - ScopeGeometry::scrollThumbBounds (plot, zoom, scroll).getWidth();
            // The thumb's whole travel covers the whole scroll range.
            const float delta = track > 0.0f ? dx / track * (1.0f - 1.0f / zoom) : 0.0f;
            setScroll (startScroll + delta);
            out.viewChanged = true;
        }
    }
    else if (active == Drag::pan && plot.getWidth() > 0.0f)
    {
        // Opposite sign to the strip: here the picture follows the mouse, there the thumb does.
        setScroll (startScroll - dx / plot.getWidth() / zoom);
        out.viewChanged = true;
    }

    return out;
}

ScopeGestures::Outcome ScopeGestures::release (float x, juce::Rectangle<float> plot, double divisionBeats,
                                               double offsetBeats, bool singleClick)
{
    Outcome out;

    if (active == Drag::offset)
    {
        active = Drag::none;
        if (singleClick && plot.getWidth() > 0.0f)
        {
            // The clicked point becomes the window start.
            const double f = juce::jlimit (0.0f, 1.0f, (x - plot.getX()) / plot.getWidth()) / zoom
                             + ScopeGeometry::limitScroll (scroll, zoom);
            // A click at mid plot with zoom 2 and scroll 0.25 gives f = 0.5, adding 2 beats to the
            // offset when the division is 4.
            out.newOffsetBeats = offsetBeats + f * divisionBeats;
        }
    }
    else if (active == Drag::strip)
    {
        active = Drag::none;
        out.repaint = true;
    }
    else if (active == Drag::pan)
    {
        active = Drag::none;
    }

    return out;
}

void ScopeGestures::cancelOffsetDrag() noexcept
{
    // A strip drag or a pan carries on.
    if (active == Drag::offset)
        active = Drag::none;
}
