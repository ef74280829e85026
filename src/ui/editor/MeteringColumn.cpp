/*
 * Keeps the state of a side column with two meter panels: a width and one shown flag per panel,
 * loaded from and saved to the settings. The flags are what layout and visibility follow: show()
 * changes them, addToRow() builds the flex items from them, and updateVisibility() applies them
 * again after hide(). A drag on the divider changes the width and then asks the owner for a new
 * layout.
 */
#include "ui/editor/MeteringColumn.h"

#include "services/SettingsStore.h"

MeteringColumn::MeteringColumn (ILufsSource& loudnessSource, std::function<float()> scale, std::function<void()> layout)
    : loudnessPanel (loudnessSource), uiScale (std::move (scale)), relayout (std::move (layout))
{
    // Both capture only the column, which owns the panel and the divider.
    loudnessPanel.onUnitChanged = [] (LoudnessUnit unit) { setLufsUnit ((int) unit); };
    loudnessPanel.onTargetChanged = [] (float newTarget) { setLufsTarget (newTarget); };
    divider.onDrag = [this] (float movement) { dragBy (movement); };
}

void MeteringColumn::addTo (juce::Component& parent)
{
    // Added without being made visible, so nothing appears before the shown state is applied. The
    // column still owns all three.
    parent.addChildComponent (stereoPanel);
    parent.addChildComponent (loudnessPanel);
    parent.addChildComponent (divider);
}

//==============================================================================
void MeteringColumn::loadPanelSettings()
{
    // These values, and the -7 below, reach the panel if the load leaves them untouched.
    float scaleMin = -15.0f, scaleMax = 2.0f;
    loadLufsScaleRange (scaleMin, scaleMax);
    loudnessPanel.setScaleRange (scaleMin, scaleMax);

    float target = -7.0f;
    getLufsTarget (target);
    loudnessPanel.setTarget (target);

    const int startupUnit = getLufsStartupUnit();
    // A start-up unit of -1 stands for the unit used last.
    loudnessPanel.setUnit (loudnessUnitFromInt (startupUnit == -1 ? getLastLufsUnit() : startupUnit));

    stereoPanel.setGoniometerMode (goniometerModeFromInt (getGoniometerMode()));
}

void MeteringColumn::loadShownState()
{
    bool stereoVisible = false;
    loadMeteringPanelState (width, stereoVisible, width);
    // Clamped after loading, so a stored width of 500 becomes 320 before any layout uses it.
    width = juce::jlimit (minimumWidth, maximumWidth, width);

    // Flags are only raised here; a panel that is already shown stays shown when its setting is
    // off.
    if (stereoVisible)
    {
        stereoShown = true;
        stereoPanel.setVisible (true);
    }

    if (getLufsVisible() && ! stereoShown)
    {
        loudnessShown = true;
        loudnessPanel.setVisible (true);
    }
}

void MeteringColumn::saveShownState() const
{
    saveMeteringPanelState (width, stereoShown);
    setLufsVisible (loudnessShown);
}

void MeteringColumn::setUnitChoice (int unit)
{
    if (unit == -1)
        return;

    loudnessPanel.setUnit (loudnessUnitFromInt (unit));
    setLufsUnit (unit);
}

//==============================================================================
void MeteringColumn::show (bool stereo, bool shouldShow)
{
    auto& shown = stereo ? stereoShown : loudnessShown;
    auto& otherShown = stereo ? loudnessShown : stereoShown;
    // The two panel types differ, so the cast gives both branches the common Component type.
    auto& panel = stereo ? static_cast<juce::Component&> (stereoPanel) : loudnessPanel;
    auto& otherPanel = stereo ? static_cast<juce::Component&> (loudnessPanel) : stereoPanel;

    shown = shouldShow;
    panel.setVisible (shouldShow);
    // Hiding a panel leaves the other one as it is.
    if (shouldShow && otherShown)
    {
        otherShown = false;
        otherPanel.setVisible (false);
    }
}

void MeteringColumn::dragBy (float movement)
{
    const float scale = uiScale ? uiScale() : 1.0f;
    // A movement of 30 screen pixels at scale 1.5 widens the column by 20, within 160 to 320. The
    // relayout below runs even when the limit leaves the width unchanged.
    width = juce::jlimit (minimumWidth, maximumWidth, width + juce::roundToInt (movement / scale));
    if (relayout)
        relayout();
}

void MeteringColumn::addToRow (juce::FlexBox& row, juce::FlexBox& meters)
{
    if (! isShowingAny())
        return;

    meters.flexDirection = juce::FlexBox::Direction::column;
    if (stereoShown && loudnessShown)
    {
        // The loudness panel keeps its 240 px and the stereo panel takes the rest, 360 px in a
        // column 600 px high.
        meters.items.add (juce::FlexItem (loudnessPanel).withHeight ((float) loudnessHeightWithStereo));
        meters.items.add (juce::FlexItem (stereoPanel).withFlex (1.0f));
    }
    else
    {
        meters.items.add (juce::FlexItem (stereoShown ? static_cast<juce::Component&> (stereoPanel) : loudnessPanel).withFlex (1.0f));
    }

    row.items.add (juce::FlexItem (divider).withWidth ((float) dividerWidth));
    row.items.add (juce::FlexItem (meters).withWidth ((float) width));
}

void MeteringColumn::updateVisibility()
{
    stereoPanel.setVisible (stereoShown);
    loudnessPanel.setVisible (loudnessShown);
}

void MeteringColumn::hide()
{
    // The shown flags and the width stay untouched, so updateVisibility() can bring the panels
    // back.
    for (auto* c : std::initializer_list<juce::Component*> { &stereoPanel, &loudnessPanel, &divider })
        c->setVisible (false);
}
