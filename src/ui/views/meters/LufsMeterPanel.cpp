/*
 * Runs the loudness meter's interaction: it polls the readings, places the parts and turns clicks
 * and drags into a unit, a target or a marked tracker. A change of unit, or of the target while in
 * LU, recomputes the layout before the repaint, because the label's text and place depend on both.
 * setUnit and setTarget call no callback themselves, while pill clicks go through selectUnit and
 * drags through mouseDrag, which do. Hit tests, hints and painting all read the stored layout, so
 * it must be current before they run.
 */
#include "ui/views/meters/LufsMeterPanel.h"

#include <cmath>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/meters/LufsMeterDrawing.h"
#include "ui/views/meters/LufsMeterFormat.h"

namespace
{
constexpr int unitRadioGroup = 43;
constexpr float pillFontSize = 12.0f;

constexpr const char* resetIconPath =
    "M12 5V1L7 6l5 5V7c3.31 0 6 2.69 6 6s-2.69 6-6 6-6-2.69-6-6H4c0 4.42 3.58 8 8 8s8-3.58 8-8-3.58-8-8-8z";
} // namespace

//==============================================================================
LufsMeterPanel::ResetButton::ResetButton() : juce::Button ("LufsReset")
{
    setComponentID ("LufsReset");
    // Parsed once here, so that painting only has to scale the path.
    icon = juce::Drawable::parseSVGPath (resetIconPath);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Reset integrated LUFS, max trackers and histogram");
}

void LufsMeterPanel::ResetButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (icon.isEmpty() || g.getClipBounds().isEmpty())
        return;

    // Pressed is tested before hovered, since a button held by the mouse is usually both.
    const auto colour = down ? currentPalette.textBright : highlighted ? currentPalette.text : currentPalette.textDim;
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    const auto box = juce::Rectangle<float> (area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));
    if (box.isEmpty())
        return;

    g.setColour (colour);
    g.fillPath (icon, icon.getTransformToScaleToFit (box, true, juce::Justification::centred));
}

//==============================================================================
LufsMeterPanel::LufsMeterPanel (ILufsSource& lufsSource)
    : AudioVisualizerBase (8192, 1024),
      source (lufsSource),
      unitPills { { PillButton ("LUFS", currentPalette.controlAccent, pillFontSize),
                    PillButton ("LU", currentPalette.controlAccent, pillFontSize),
                    PillButton ("dBFS", currentPalette.controlAccent, pillFontSize) } }
{
    addAndMakeVisible (resetButton);
    resetButton.onClick = [this] { source.requestReset(); };

    for (size_t i = 0; i < unitPills.size(); ++i)
    {
        auto& pill = unitPills[i];
        addAndMakeVisible (pill);
        pill.setRadioGroupId (unitRadioGroup, juce::dontSendNotification);
        // The index doubles as the unit's number, so the pills must stand in LoudnessUnit's order;
        // setUnit relies on the same match. It is captured by value because it ends with the loop.
        pill.onClick = [this, i] { selectUnit (loudnessUnitFromInt ((int) i)); };
    }

    // Matches the initial value of unit, as setUnit does not run here.
    unitPills[0].setToggleState (true, juce::dontSendNotification);
    unitPills[2].setTooltip ("Unweighted RMS in dBFS (a full-scale sine reads -3.0) - default unit is set in Meters preferences");
    updateUnitTooltip();
}

LufsMeterPanel::~LufsMeterPanel()
{
    // No tick may poll or repaint while the children and the callbacks go.
    stopTimer();
    hintSubscription.reset();
}

//==============================================================================
void LufsMeterPanel::setScaleRange (float minimum, float maximum)
{
    const float newMin = std::isfinite (minimum) ? juce::jlimit (-60.0f, 6.0f, minimum) : -15.0f;
    float newMax = std::isfinite (maximum) ? maximum : 2.0f;
    // The minimum is at most 6, so minimum + 6 never passes the upper limit of 12. A range of -20
    // to -18 becomes -20 to -14.
    newMax = newMax < newMin + 6.0f ? newMin + 6.0f : juce::jmin (newMax, 12.0f);

    if (juce::approximatelyEqual (newMin, scaleMin) && juce::approximatelyEqual (newMax, scaleMax))
        return;

    scaleMin = newMin;
    scaleMax = newMax;
    repaint();
}

void LufsMeterPanel::setTarget (float lufs)
{
    const float newTarget = std::isfinite (lufs) ? juce::jlimit (-40.0f, 0.0f, lufs) : -7.0f;
    if (juce::approximatelyEqual (newTarget, target))
        return;

    target = newTarget;
    updateUnitTooltip();

    // The label's text, and so whether it needs a row of its own, follows the target.
    if (unit == LoudnessUnit::lu)
        relayoutAndRepaint();
}

void LufsMeterPanel::setUnit (LoudnessUnit newUnit)
{
    // The pills are set before the early return, so they are put right even when the unit itself
    // stays the same.
    for (size_t i = 0; i < unitPills.size(); ++i)
        unitPills[i].setToggleState ((size_t) newUnit == i, juce::dontSendNotification);

    if (newUnit == unit)
        return;

    unit = newUnit;
    relayoutAndRepaint();
}

void LufsMeterPanel::selectUnit (LoudnessUnit newUnit)
{
    if (newUnit == unit)
        return;

    // Stored before the callback, so a listener that answers with setUnit for the same unit finds
    // nothing to change and causes no second layout.
    unit = newUnit;
    if (onUnitChanged)
        onUnitChanged (newUnit);
    relayoutAndRepaint();
}

void LufsMeterPanel::updateUnitTooltip()
{
    const auto text = "Absolute LUFS, or LU relative to " + juce::String (target, 1) + " LUFS (set in Meters preferences)";
    unitPills[0].setTooltip (text);
    unitPills[1].setTooltip (text);
}

void LufsMeterPanel::relayoutAndRepaint()
{
    // Called by hand: JUCE calls it when the size changes, but here the unit or the target has
    // changed at the same size.
    resized();
    repaint();
}

//==============================================================================
void LufsMeterPanel::processNewSamples (int)
{
    readings.poll (source);
    repaintRequested = true;
}

void LufsMeterPanel::resized()
{
    LufsMeterLayout::Inputs in;
    in.width = getWidth();
    in.height = getHeight();
    for (size_t i = 0; i < 3; ++i)
        in.pillIdealWidths[i] = unitPills[i].getIdealWidth();
    in.targetLabelWanted = unit == LoudnessUnit::lu;
    // The test uses the same rule as getTargetLabelText, so the layout and the shown text agree on
    // what fits. The target is copied into it.
    in.targetLabelFits = [t = target] (int width) { return LufsMeterFormat::chooseTargetLabel (t, (float) width).isNotEmpty(); };
    in.labelFontHeight = juce::roundToInt (LufsMeterFormat::targetLabelFont().getHeight());
    // Measured again at each layout, since the heights follow the text scale.
    in.smallRowMinimum = LufsMeterDrawing::rowHeightNeeded (LufsMeterDrawing::smallReadoutFonts);
    in.largeRowMinimum = LufsMeterDrawing::rowHeightNeeded (LufsMeterDrawing::largeReadoutFonts);

    layout = LufsMeterLayout::compute (in);

    resetButton.setBounds (layout.resetButton);
    for (size_t i = 0; i < 3; ++i)
        unitPills[i].setBounds (layout.pills[i]);
}

juce::String LufsMeterPanel::getTargetLabelText() const
{
    if (unit != LoudnessUnit::lu)
        return {};
    // The width comes from the last resized(). The area is filled in for the other units too,
    // which is why the unit is tested first.
    return LufsMeterFormat::chooseTargetLabel (target, (float) layout.targetLabelArea.getWidth());
}

bool LufsMeterPanel::isTargetLabelShown() const
{
    return getTargetLabelText().isNotEmpty();
}

//==============================================================================
void LufsMeterPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isTargetLabelShown() && layout.targetLabelArea.toFloat().contains (e.position))
    {
        // The drag's anchor. mouseDrag works from these two values rather than from the previous
        // event, so the rounding to steps does not add up.
        dragStartTarget = target;
        dragStartY = e.position.y;
        draggingTarget = true;
        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (layout.trackerRows[(size_t) i].toFloat().contains (e.position))
        {
            // A second click on the marked tracker clears the mark; -1 stands for none.
            selectedTracker = selectedTracker == i ? -1 : i;
            repaint();
            return;
        }
    }
}

void LufsMeterPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingTarget)
        return;

    const float before = target;
    // The distance is negative upwards: 10 px up rounds to three steps of 0.5, so a start of -7.0
    // becomes -5.5. setTarget then clamps the result.
    setTarget (LufsMeterFormat::draggedTarget (dragStartTarget, juce::roundToInt (e.position.y - dragStartY)));
    // Compared after the clamping, so movement within one step or beyond a limit posts no hint and
    // calls no listener.
    if (juce::approximatelyEqual (before, target))
        return;

    if (hintManager != nullptr)
        postTargetHint();

    if (onTargetChanged)
        onTargetChanged (target);
}

void LufsMeterPanel::mouseUp (const juce::MouseEvent& e)
{
    // Cleared first, because updateHint keeps the resize cursor while a drag is on.
    draggingTarget = false;
    updateHint (e.position);
}

void LufsMeterPanel::mouseMove (const juce::MouseEvent& e)
{
    updateHint (e.position);
}

void LufsMeterPanel::mouseEnter (const juce::MouseEvent& e)
{
    updateHint (e.position);
}

void LufsMeterPanel::mouseExit (const juce::MouseEvent&)
{
    hintSubscription.reset();
    hintShowsTarget = false;
    if (! draggingTarget)
        setMouseCursor (juce::MouseCursor::ParentCursor);
}

void LufsMeterPanel::postTargetHint()
{
    // The manager is not tested for null here; both callers do that before the call.
    hintSubscription = hintManager->addHint ("DRAG", "LU target " + juce::String (target, 1) + " LUFS  |  also in Meters tab",
                                             HintManager::hoverPriority);
}

void LufsMeterPanel::updateHint (juce::Point<float> position)
{
    const bool over = isTargetLabelShown() && layout.targetLabelArea.toFloat().contains (position);
    // Set before the manager is tested, so the cursor follows the label even without a hint
    // manager.
    setMouseCursor (over || draggingTarget ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);

    // Mouse moves come in a stream, so a hint is posted only when the pointer crosses the label's
    // edge or no hint is held.
    if (hintManager == nullptr || (over == hintShowsTarget && ! hintSubscription.isEmpty()))
        return;

    hintShowsTarget = over;
    if (over)
        postTargetHint();
    else if (unit == LoudnessUnit::dbfs)
        hintSubscription = hintManager->addHint ("HOVER", "dBFS = RMS  |  S=3s  |  I=mean > -70", HintManager::hoverPriority);
    else
        hintSubscription = hintManager->addHint ("HOVER", "M=400ms  |  S=3s  |  I=gated  |  LRA=EBU 3342", HintManager::hoverPriority);
}
