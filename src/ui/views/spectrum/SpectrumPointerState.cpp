/*
 * Turns pointer positions into hover, band audition, drag audition and level measurement state,
 * and reports each change through the host, which also supplies the plot's geometry. A press picks
 * the gesture: the band strip starts a band audition, a right press in the plot a drag audition, a
 * left press a measurement. Drags then update whichever is active, and the release ends it, except
 * for a band audition marked to be kept. The overlays read this state when painting, so it must be
 * updated before the host is asked to repaint.
 */
#include "ui/views/spectrum/SpectrumPointerState.h"

#include <cmath>

#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumReadouts.h"

namespace
{
/** The drag-audition label keeps the text scale of the moment it was first needed. */
const juce::Font& auditionMeasureFont()
{
    static const juce::Font font = Typography::makeFont (12.0f * Typography::textScale).boldened();
    return font;
}
} // namespace

// The right and bottom edges do not count as inside, so a plot of zero size contains no point.
bool SpectrumPointerState::isInPlot (juce::Point<float> p) const noexcept
{
    const auto plot = host.plotBounds();
    return plot.getX() <= p.x && p.x < plot.getRight() && plot.getY() <= p.y && p.y < plot.getBottom();
}

// Here both ends count, unlike in the plot test, and the y limits are component coordinates. With
// the band names hidden, no point is in the strip.
bool SpectrumPointerState::isInBandStrip (juce::Point<float> p) const noexcept
{
    const auto plot = host.plotBounds();
    return host.bandNamesShown() && 3.0f <= p.y && p.y <= 19.0f && plot.getX() <= p.x && p.x <= plot.getRight();
}

float SpectrumPointerState::frequencyAt (float x) const noexcept
{
    const auto plot = host.plotBounds();
    return xToFrequency (host.plotAxis(), x - plot.getX(), plot.getWidth());
}

void SpectrumPointerState::updateHover (juce::Point<float> p)
{
    const auto plot = host.plotBounds();
    const auto& axis = host.plotAxis();
    hover.x = p.x;
    hover.y = p.y;
    hover.frequencyHz = frequencyAt (p.x);

    float top = plot.getY();
    float h = plot.getHeight();
    if (host.plotIsSplit())
    {
        h = plot.getHeight() * 0.5f;
        // In the lower half the level is measured from that half's own top, so both halves cover
        // the full dB range.
        if (p.y >= plot.getY() + h)
            top = plot.getY() + h;
    }

    // The level falls linearly from maxDb at the top: with -100 to 0 dB over 200 px, a point 50 px
    // down gives -100 + 0.75 * 100 = -25 dB. A height of zero would divide by zero, so it yields
    // minDb.
    hover.levelDb = h == 0.0f ? axis.minDb : axis.minDb + (1.0f - (p.y - top) / h) * (axis.maxDb - axis.minDb);
    hover.active = true;
}

void SpectrumPointerState::setHoveredBand (int band)
{
    if (band == hoveredBand)
        return;

    hoveredBand = band;
    host.repaintBandStrip();
}

void SpectrumPointerState::mouseMove (juce::Point<float> p)
{
    if (isInPlot (p))
    {
        updateHover (p);
        host.repaintInteractiveArea();
    }
    else if (hover.active)
    {
        hover.active = false;
        host.repaintInteractiveArea();
    }

    // The strip is tested first and wins where it overlaps the plot. The host hears only of a
    // change of zone, so hints and cursor are not set again on each move.
    const auto zone = isInBandStrip (p) ? HoverZone::bandStrip : (isInPlot (p) ? HoverZone::plot : HoverZone::outside);
    if (zone != hoverZone)
    {
        hoverZone = zone;
        host.hoverZoneChanged (zone);
    }

    setHoveredBand (zone == HoverZone::bandStrip ? findFrequencyBand (frequencyAt (p.x)) : -1);
}

void SpectrumPointerState::mouseExit()
{
    if (hover.active)
    {
        hover.active = false;
        host.repaintInteractiveArea();
    }

    hoverZone = HoverZone::outside;
    host.hoverZoneChanged (hoverZone);
    setHoveredBand (-1);
}

// band must be a valid index into frequencyBands, which callers ensure by testing for a negative
// result first. A running audition is simply replaced, without an "off" report in between.
void SpectrumPointerState::startBandAudition (int band, bool keep, bool notch)
{
    const auto& b = frequencyBands[(size_t) band];
    bandAudition = { band, b.fromHz, b.toHz, keep, notch };
    host.bandAuditionChanged (bandAudition);
}

// The return value tells whether an audition was running; the host is notified only in that case.
bool SpectrumPointerState::clearBandAudition()
{
    if (bandAudition.band < 0)
        return false;

    bandAudition = {};
    host.bandAuditionChanged (bandAudition);
    return true;
}

void SpectrumPointerState::updateAuditionLabel()
{
    dragAudition.labelText = SpectrumReadout::auditionLabelText (dragAudition.frequencyHz, dragAudition.q);
    // The extra 8 px leaves 4 px on each side of the centred text.
    dragAudition.labelWidth = Typography::textWidth (auditionMeasureFont(), dragAudition.labelText) + 8;
}

void SpectrumPointerState::startDragAudition (juce::Point<float> p)
{
    const auto plot = host.plotBounds();
    // Hides the crosshair and its readout, which would otherwise cover the response being drawn.
    hover.active = false;
    dragAudition.active = true;
    dragAudition.frequencyHz = frequencyAt (p.x);
    dragAudition.q = SpectrumReadout::auditionQFromY (p.y - plot.getY(), plot.getHeight());
    updateAuditionLabel();
    SpectrumReadout::buildAuditionResponsePath (dragAudition.responsePath, plot.getWidth(), plot.getHeight(),
                                                host.plotAxis(), dragAudition.frequencyHz, dragAudition.q);
    host.dragAuditionChanged (true, dragAudition.frequencyHz, dragAudition.q);
}

void SpectrumPointerState::updateDragAudition (juce::Point<float> p)
{
    const auto plot = host.plotBounds();
    const float w = plot.getWidth();
    const float h = plot.getHeight();
    // The pointer may leave the plot during a drag, so it is held at the edges. The inner jmax
    // keeps the upper limit from falling below zero, since jlimit needs its limits in order.
    const float x = juce::jlimit (0.0f, juce::jmax (0.0f, w), p.x - plot.getX());
    const float y = juce::jlimit (0.0f, juce::jmax (0.0f, h), p.y - plot.getY());

    dragAudition.frequencyHz = w > 0.0f ? xToFrequency (host.plotAxis(), x, w) : host.plotAxis().minHz;
    dragAudition.q = SpectrumReadout::auditionQFromY (y, h);
    updateAuditionLabel();
    SpectrumReadout::buildAuditionResponsePath (dragAudition.responsePath, w, h, host.plotAxis(),
                                                dragAudition.frequencyHz, dragAudition.q);
    host.dragAuditionChanged (true, dragAudition.frequencyHz, dragAudition.q);
}

void SpectrumPointerState::mouseDown (juce::Point<float> p, bool commandDown, bool rightButton)
{
    if (isInBandStrip (p))
    {
        const int band = findFrequencyBand (frequencyAt (p.x));
        if (band >= 0)
        {
            // The command key makes the audition outlast the release, and the right button rejects
            // the band instead of passing it.
            startBandAudition (band, commandDown, rightButton);
            return;
        }
    }

    if (p.x < host.plotBounds().getX() || ! isInPlot (p))
        return;

    // This branch comes before the clearing below, so a right drag leaves a kept band audition
    // running, while a left press in the plot ends it.
    if (rightButton)
    {
        startDragAudition (p);
        return;
    }

    clearBandAudition();

    // With no live curve there is nothing to measure, so the press itself clears the curves.
    if (! host.anyLiveCurveShown())
    {
        host.clearCurves();
        return;
    }

    measurement.active = true;
    measurement.dragged = false;
    measurement.onSecondary = host.pointsAtSecondary (p);
    measurement.start = measurement.current = p;
}

void SpectrumPointerState::mouseDrag (juce::Point<float> p)
{
    // Sliding along the strip moves the audition to the band under the pointer with the same keep
    // and notch modes. Outside the strip the last band stays active.
    if (host.bandNamesShown() && bandAudition.band >= 0 && isInBandStrip (p))
    {
        const int band = findFrequencyBand (frequencyAt (p.x));
        if (band >= 0 && band != bandAudition.band)
            startBandAudition (band, bandAudition.keep, bandAudition.notch);
    }

    if (measurement.active)
    {
        measurement.current = p;
        // Only horizontal movement counts: 2 px across and 50 px down is still a click. Once set,
        // the flag stays set even if the pointer returns to the start.
        if (! measurement.dragged && std::abs (measurement.current.x - measurement.start.x) >= 3.0f)
        {
            measurement.dragged = true;
            hover.active = false;
        }

        if (measurement.dragged)
            host.repaintInteractiveArea();
    }

    if (dragAudition.active)
        updateDragAudition (p);
}

void SpectrumPointerState::mouseUp (juce::Point<float> p, bool rightButton)
{
    if (bandAudition.band >= 0 && ! bandAudition.keep)
        clearBandAudition();

    if (measurement.active)
    {
        if (measurement.dragged)
            host.repaintInteractiveArea();
        else
            host.clearCurves();  // a plain click clears the curves and the peak hold

        // Reset only after the test above, which needs the flag to tell a drag from a click.
        measurement.active = measurement.dragged = false;

        if (isInPlot (p))
        {
            // The drag switched the hover off, so it is restored here without waiting for the next
            // mouse move.
            updateHover (p);
            host.repaintInteractiveArea();
        }
    }

    // Only a release with the right button ends the drag audition; the left button coming up
    // during it changes nothing here.
    if (dragAudition.active && rightButton)
    {
        dragAudition.active = false;
        dragAudition.responsePath.clear();
        host.dragAuditionChanged (false, 1000.0f, 0.5f);
    }
}

bool SpectrumPointerState::mouseWheel (juce::Point<float> p, bool commandDown, float delta)
{
    if (! commandDown || ! isInPlot (p))
        return false;

    // A negligible movement is still reported as handled, so the parent does not scroll while the
    // command key is held over the plot.
    if (std::abs (delta) < 1.0e-5f)
        return true;

    const auto& axis = host.plotAxis();
    // An empty result means no new range, and the host is then left alone.
    if (const auto range = SpectrumReadout::zoomedDbRange (axis.minDb, axis.maxDb, delta))
        host.zoomLevelRange (range->minDb, range->maxDb);

    return true;
}
