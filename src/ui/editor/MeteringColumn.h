#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/ILufsSource.h"
#include "ui/editor/PanelDivider.h"
#include "ui/views/meters/LufsMeterPanel.h"
#include "ui/views/meters/StereoMeteringPanel.h"

/** The column right of the view: the stereo panel and the loudness panel, which of them is shown,
    the divider that drags the column's width, and their settings. One panel is shown at a time
    from the footer's pills; a stored state may come with both (the loudness panel on top). The
    panels are the parent's children; the column places them and shows or hides them.
    Message thread only. */
class MeteringColumn
{
public:
    static constexpr int minimumWidth = 160, maximumWidth = 320, defaultWidth = 180;
    static constexpr int dividerWidth = 5, loudnessHeightWithStereo = 240;

    /** uiScale turns the divider's screen pixels into the column's; relayout follows a drag. */
    MeteringColumn (ILufsSource& loudnessSource, std::function<float()> uiScale, std::function<void()> relayout);

    /** The panels and the divider become hidden children of parent. */
    void addTo (juce::Component& parent);

    //============================================================================== settings
    /** The loudness panel's scale, target and unit and the goniometer's mode from the settings; the
        loudness panel stores the unit and target the user picks on it. */
    void loadPanelSettings();
    /** The stored width (clamped) and shown panels; the loudness panel only when the stereo panel
        stays hidden. */
    void loadShownState();
    /** The width and which panels are shown. */
    void saveShownState() const;
    /** The settings panel's unit choice: -1 is the start-up choice "last unit" and changes
        nothing; a unit is shown and stored. */
    void setUnitChoice (int unit);

    //============================================================================== shown panels
    /** One panel at a time: showing one hides the other. The caller lays out. */
    void show (bool stereo, bool shouldShow);
    bool isStereoShown() const noexcept { return stereoShown; }
    bool isLoudnessShown() const noexcept { return loudnessShown; }
    bool isShowingAny() const noexcept { return stereoShown || loudnessShown; }

    //============================================================================== layout
    int getWidth() const noexcept { return width; }
    /** The width the divider's drag by movement screen pixels gives, clamped. */
    void dragBy (float movement);
    /** Adds the divider and the column to the right of the view row; meters holds the panels and
        must live until the row is laid out. Nothing is added while no panel is shown. */
    void addToRow (juce::FlexBox& row, juce::FlexBox& meters);
    /** The shown panels visible, the other hidden; the divider follows once laid out. */
    void updateVisibility();
    /** Everything hidden (the full-screen view). */
    void hide();

    //============================================================================== parts
    StereoMeteringPanel& getStereoPanel() noexcept { return stereoPanel; }
    LufsMeterPanel& getLoudnessPanel() noexcept { return loudnessPanel; }
    PanelDivider& getDivider() noexcept { return divider; }

private:
    StereoMeteringPanel stereoPanel;
    bool stereoShown = false;
    LufsMeterPanel loudnessPanel;
    bool loudnessShown = false;
    int width = defaultWidth;
    PanelDivider divider;
    std::function<float()> uiScale;
    std::function<void()> relayout;

    JUCE_DECLARE_NON_COPYABLE (MeteringColumn)
};
