// The analyser's side of the pointer gestures: mouse events go to the gesture state, which calls
// back for repaints, hints, the cursor and the owner's callbacks. Message thread.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

void SpectrumAnalyzer::mouseMove (const juce::MouseEvent& e)  { pointer.mouseMove (e.position); }
void SpectrumAnalyzer::mouseExit (const juce::MouseEvent&)    { pointer.mouseExit(); }
void SpectrumAnalyzer::mouseDrag (const juce::MouseEvent& e)  { pointer.mouseDrag (e.position); }

// Only the command and right-button states are passed on, so a press with another button is
// treated like a left press. JUCE maps the command modifier to Ctrl on Windows and Linux.
void SpectrumAnalyzer::mouseDown (const juce::MouseEvent& e)
{
    pointer.mouseDown (e.position, e.mods.isCommandDown(), e.mods.isRightButtonDown());
}

void SpectrumAnalyzer::mouseUp (const juce::MouseEvent& e)
{
    pointer.mouseUp (e.position, e.mods.isRightButtonDown());
}

void SpectrumAnalyzer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Undoes the system's reversed scrolling, so the same physical wheel movement zooms the same
    // way under either setting.
    const float d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (! pointer.mouseWheel (e.position, e.mods.isCommandDown(), d))
        juce::Component::mouseWheelMove (e, wheel);  // the parent gets it
}

// Ends a kept audition from outside the mouse handlers; it has no effect when none is running.
void SpectrumAnalyzer::clearAudition()
{
    pointer.clearBandAudition();
}

//==============================================================================
void SpectrumAnalyzer::PointerHost::repaintBandStrip()
{
    // Repaints only the band name strip, since a change of hovered band alters nothing below it.
    owner.repaint ((int) owner.plotArea.getX(), 3, (int) owner.plotArea.getWidth(), 16);
}

void SpectrumAnalyzer::PointerHost::hoverZoneChanged (SpectrumPointerState::HoverZone zone)
{
    using Zone = SpectrumPointerState::HoverZone;

    // Leaving the zones or having no hint manager drops the current hint. In the other branches
    // the new subscription replaces the one held before.
    if (zone == Zone::outside || owner.hintManager == nullptr)
        owner.hintSubscription.reset();
    else if (zone == Zone::bandStrip)
        owner.hintSubscription = owner.hintManager->addHint ("CLICK | DRAG", "L: pass  R: reject  |  Cmd: keep", 20);
    else
        owner.hintSubscription = owner.hintManager->addHint ("CLICK | DRAG", "L drag: measure dB  |  R drag: audition, Q", 20);

    owner.setMouseCursor (zone == Zone::bandStrip ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SpectrumAnalyzer::PointerHost::bandAuditionChanged (const SpectrumPointerState::BandAudition& audition)
{
    owner.rebuildGridImage();  // the band's name gets or loses its brackets
    owner.repaint();

    if (! owner.onAuditionChanged)
        return;

    if (audition.band < 0)
    {
        // With the audition off, the frequency and Q are only fixed fillers; the first argument is
        // what tells the owner to stop.
        owner.onAuditionChanged (false, 1000.0f, 1.0f, false);
        return;
    }

    // The centre is the arithmetic mean and Q is centre over width: 200 to 600 Hz gives 400 Hz and
    // 400 / 400 = 1. The band must have a width above zero, as it is the divisor.
    const float centre = (audition.lowHz + audition.highHz) * 0.5f;
    owner.onAuditionChanged (true, centre, centre / (audition.highHz - audition.lowHz), audition.notch);
}

void SpectrumAnalyzer::PointerHost::dragAuditionChanged (bool enabled, float frequencyHz, float q)
{
    if (owner.onDragAudition)
        owner.onDragAudition (enabled, frequencyHz, q);
    owner.repaint();
}

void SpectrumAnalyzer::PointerHost::zoomLevelRange (float minDb, float maxDb)
{
    // The range is set before the callback runs, so an owner that reads it back there gets the new
    // limits.
    owner.setDbRange (minDb, maxDb);
    if (owner.onDbRangeChanged)
        owner.onDbRangeChanged();
}
