// The analyser's pointer gestures: hover readout and hints, band audition from the band-name
// strip, the right-drag band-pass sweep, the left-drag level measurement, click to clear, and
// the command-wheel level zoom. Message thread.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include "ui/views/spectrum/SpectrumReadouts.h"

bool SpectrumAnalyzer::isInPlot (juce::Point<float> p) const noexcept
{
    return plotArea.getX() <= p.x && p.x < plotArea.getRight() && plotArea.getY() <= p.y && p.y < plotArea.getBottom();
}

bool SpectrumAnalyzer::isInBandStrip (juce::Point<float> p) const noexcept
{
    return bandHints && 3.0f <= p.y && p.y <= 19.0f && plotArea.getX() <= p.x && p.x <= plotArea.getRight();
}

void SpectrumAnalyzer::updateHover (juce::Point<float> p)
{
    hover.x = p.x;
    hover.y = p.y;
    hover.frequencyHz = xToFrequency (axis, p.x - plotArea.getX(), plotArea.getWidth());

    float top = plotArea.getY();
    float h = plotArea.getHeight();
    if (splitSpectrum)
    {
        h = plotArea.getHeight() * 0.5f;
        if (p.y >= plotArea.getY() + h)
            top = plotArea.getY() + h;
    }

    hover.levelDb = h == 0.0f ? axis.minDb : axis.minDb + (1.0f - (p.y - top) / h) * (axis.maxDb - axis.minDb);
    hover.active = true;
}

void SpectrumAnalyzer::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (isInPlot (p))
    {
        updateHover (p);
        repaint (getInteractiveBounds());
    }
    else if (hover.active)
    {
        hover.active = false;
        repaint (getInteractiveBounds());
    }

    const int zone = isInBandStrip (p) ? 1 : (isInPlot (p) ? 2 : 0);
    if (zone != hoverZone)
    {
        hoverZone = zone;
        if (hintManager != nullptr)
        {
            if (zone == 1)
                hintSubscription = hintManager->addHint ("CLICK | DRAG", "L: pass  R: reject  |  Cmd: keep", 20);
            else if (zone == 2)
                hintSubscription = hintManager->addHint ("CLICK | DRAG", "L drag: measure dB  |  R drag: audition, Q", 20);
            else
                hintSubscription.reset();
        }

        setMouseCursor (zone == 1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }

    const int band = zone == 1 ? bandIndexAt (xToFrequency (axis, p.x - plotArea.getX(), plotArea.getWidth())) : -1;
    if (band != hoveredBand)
    {
        hoveredBand = band;
        repaint ((int) plotArea.getX(), 3, (int) plotArea.getWidth(), 16);
    }
}

void SpectrumAnalyzer::mouseExit (const juce::MouseEvent&)
{
    if (hover.active)
    {
        hover.active = false;
        repaint (getInteractiveBounds());
    }

    hoverZone = 0;
    hintSubscription.reset();
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (hoveredBand != -1)
    {
        hoveredBand = -1;
        repaint ((int) plotArea.getX(), 3, (int) plotArea.getWidth(), 16);
    }
}

void SpectrumAnalyzer::startBandAudition (int band, bool keep, bool notch)
{
    const auto& b = frequencyBands[(size_t) band];
    activeBand = band;
    activeBandKeep = keep;
    activeBandNotch = notch;
    activeBandLowHz = b.fromHz;
    activeBandHighHz = b.toHz;
    rebuildGridImage();  // the band's name gets its brackets
    repaint();

    if (onAuditionChanged)
    {
        const float centre = (b.fromHz + b.toHz) * 0.5f;
        onAuditionChanged (true, centre, centre / (b.toHz - b.fromHz), notch);
    }
}

void SpectrumAnalyzer::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (isInBandStrip (p))
    {
        const int band = bandIndexAt (xToFrequency (axis, p.x - plotArea.getX(), plotArea.getWidth()));
        if (band >= 0)
        {
            startBandAudition (band, e.mods.isCommandDown(), e.mods.isRightButtonDown());
            return;
        }
    }

    if (p.x < plotArea.getX() || ! isInPlot (p))
        return;

    if (e.mods.isRightButtonDown())
    {
        hover.active = false;
        dragAudition.active = true;
        dragAudition.frequencyHz = xToFrequency (axis, p.x - plotArea.getX(), plotArea.getWidth());
        dragAudition.q = SpectrumReadout::auditionQFromY (p.y - plotArea.getY(), plotArea.getHeight());
        updateAuditionLabel();
        SpectrumReadout::buildAuditionResponsePath (dragAudition.responsePath, plotArea.getWidth(), plotArea.getHeight(),
                                                    axis, dragAudition.frequencyHz, dragAudition.q);
        if (onDragAudition)
            onDragAudition (true, dragAudition.frequencyHz, dragAudition.q);
        repaint();
        return;
    }

    clearAudition();

    if (! primaryVisible && ! secondaryVisible)
    {
        resetAnalysis();
        return;
    }

    measurement.active = true;
    measurement.dragged = false;
    measurement.onSecondary = isNearerSecondary (p);
    measurement.start = measurement.current = p;
}

void SpectrumAnalyzer::updateDragAudition (juce::Point<float> p)
{
    const float w = plotArea.getWidth();
    const float h = plotArea.getHeight();
    const float x = juce::jlimit (0.0f, juce::jmax (0.0f, w), p.x - plotArea.getX());
    const float y = juce::jlimit (0.0f, juce::jmax (0.0f, h), p.y - plotArea.getY());

    dragAudition.frequencyHz = w > 0.0f ? xToFrequency (axis, x, w) : axis.minHz;
    dragAudition.q = SpectrumReadout::auditionQFromY (y, h);
    updateAuditionLabel();
    SpectrumReadout::buildAuditionResponsePath (dragAudition.responsePath, w, h, axis, dragAudition.frequencyHz, dragAudition.q);

    if (onDragAudition)
        onDragAudition (true, dragAudition.frequencyHz, dragAudition.q);
    repaint();
}

void SpectrumAnalyzer::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (bandHints && activeBand >= 0 && isInBandStrip (p))
    {
        const int band = bandIndexAt (xToFrequency (axis, p.x - plotArea.getX(), plotArea.getWidth()));
        if (band >= 0 && band != activeBand)
            startBandAudition (band, activeBandKeep, activeBandNotch);
    }

    if (measurement.active)
    {
        measurement.current = p;
        if (! measurement.dragged && std::abs (measurement.current.x - measurement.start.x) >= 3.0f)
        {
            measurement.dragged = true;
            hover.active = false;
        }

        if (measurement.dragged)
            repaint (getInteractiveBounds());
    }

    if (dragAudition.active)
        updateDragAudition (p);
}

void SpectrumAnalyzer::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (activeBand >= 0 && ! activeBandKeep)
        clearAudition();

    if (measurement.active)
    {
        if (measurement.dragged)
            repaint (getInteractiveBounds());
        else
            resetAnalysis();  // a plain click clears the curves and the peak hold

        measurement.active = measurement.dragged = false;

        if (isInPlot (p))
        {
            updateHover (p);
            repaint (getInteractiveBounds());
        }
    }

    if (dragAudition.active && e.mods.isRightButtonDown())
    {
        dragAudition.active = false;
        dragAudition.responsePath.clear();
        if (onDragAudition)
            onDragAudition (false, 1000.0f, 0.5f);
        repaint();
    }
}

void SpectrumAnalyzer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! e.mods.isCommandDown() || ! isInPlot (e.position))
    {
        juce::Component::mouseWheelMove (e, wheel);  // the parent gets it
        return;
    }

    const float d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (std::abs (d) < 1.0e-5f)
        return;

    if (const auto range = SpectrumReadout::zoomedDbRange (axis.minDb, axis.maxDb, d))
    {
        setDbRange (range->minDb, range->maxDb);
        if (onDbRangeChanged)
            onDbRangeChanged();
    }
}
