#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/AboutPanel.h"
#include "ui/editor/PanelBackdrop.h"
#include "ui/editor/SpaceInvadersOverlay.h"
#include "ui/preferences/CalibrationPanel.h"
#include "ui/preferences/PreferencePanel.h"

/** The panels that open over the editor's content: the settings, calibration and about panels,
    each above a backdrop whose click closes it, and the mini game. One is open at a time. A panel
    closes by hiding at once and is destroyed later from the message queue, because the close
    may come from the panel's own button handler; only the objects that closed go then. The host
    wires the panels' close callbacks and the backdrop's click, and empties them when it goes.
    Message thread only. */
class OverlayHost
{
public:
    enum class Panel { preferences, calibration, about };

    /** root holds the overlays; focusHome takes the keyboard focus back when the game closes;
        relayout lays the root out once a panel has been added. */
    OverlayHost (juce::Component& root, juce::Component& focusHome, std::function<void()> relayout);
    ~OverlayHost();

    //============================================================================== panels
    /** One at a time: the other panels close as their users would. False when this panel was
        open, which closes it too: a second press of its opener only closes it. */
    bool beginOpening (Panel which);
    /** The panel on show above a new backdrop; its onClose hides it. */
    PreferencePanel& show (std::unique_ptr<PreferencePanel> panel);
    CalibrationPanel& show (std::unique_ptr<CalibrationPanel> panel);
    AboutPanel& show (std::unique_ptr<AboutPanel> panel);
    /** Hidden now with the backdrop, destroyed later. */
    void hide (Panel which);
    /** Closes a shown panel the way its user would: the settings panel cancels its changes. */
    void closeAsUser (Panel which);
    /** Closes every shown panel as its user would. */
    void closeAll();
    /** Escape: closes the about, settings or calibration panel, the first shown; true when one was. */
    bool closeWithEscape();
    bool isShown (Panel which) const;
    /** A panel on show or the game running. */
    bool isAnyOpen() const;

    //============================================================================== game
    /** Starts the game over everything (closing the panels) or ends it. */
    void toggleGame();
    /** Ends the game from the message queue; the focus goes back home. */
    void closeGame();
    bool isGameOpen() const noexcept { return gameOverlay != nullptr; }

    //============================================================================== layout
    /** The overlays' bounds in area; clicks on passThrough reach what lies below the backdrop. */
    void layOut (juce::Rectangle<int> area, juce::Rectangle<int> passThrough);

    PreferencePanel* getPreferencePanel() const noexcept { return preferencePanel.get(); }
    CalibrationPanel* getCalibrationPanel() const noexcept { return calibrationPanel.get(); }
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
    PanelBackdrop* getBackdrop() const noexcept { return backdrop.get(); }
    SpaceInvadersOverlay* getGameOverlay() const noexcept { return gameOverlay.get(); }

private:
    template <typename PanelType>
    PanelType& install (std::unique_ptr<PanelType>& slot, std::unique_ptr<PanelType> panel, Panel which);
    juce::Component* find (Panel which) const noexcept;
    void destroyLater (juce::Component* panel, juce::Component* panelBackdrop);

    juce::Component& root;
    juce::Component& focusHome;
    std::function<void()> relayout;

    std::unique_ptr<PreferencePanel> preferencePanel;
    std::unique_ptr<CalibrationPanel> calibrationPanel;
    std::unique_ptr<AboutPanel> aboutPanel;
    std::unique_ptr<PanelBackdrop> backdrop;
    std::unique_ptr<SpaceInvadersOverlay> gameOverlay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OverlayHost)
    JUCE_DECLARE_NON_COPYABLE (OverlayHost)
};
