/*
 * Opens, closes and places the panels, their shared backdrop and the game over a root component.
 * An opener calls beginOpening first and, if that returns true, passes a new panel to show, which
 * stores it through install above a fresh backdrop. Closing goes through closeAsUser to the
 * panel's own close path, and hide then makes panel and backdrop invisible and posts their
 * destruction. Visibility, not existence, therefore decides whether a panel counts as open, while
 * the game counts as open for as long as its object exists.
 */
#include "ui/editor/OverlayHost.h"

#include <algorithm>

namespace
{
    constexpr OverlayHost::Panel allPanels[] { OverlayHost::Panel::preferences, OverlayHost::Panel::calibration,
                                               OverlayHost::Panel::about };

    constexpr int sidePanelWidth = 620, sidePanelRightInset = 628, sidePanelTop = 36;
    constexpr int preferencesHeight = 550, calibrationHeight = 450;
    constexpr int aboutWidth = 360, aboutHeight = 300;
}

OverlayHost::OverlayHost (juce::Component& overlayRoot, juce::Component& home, std::function<void()> layout)
    : root (overlayRoot), focusHome (home), relayout (std::move (layout))
{
}

OverlayHost::~OverlayHost()
{
    // Nothing that goes with the host may call back into its owner on the way.
    for (auto* onClose : { preferencePanel != nullptr ? &preferencePanel->onClose : nullptr,
                           calibrationPanel != nullptr ? &calibrationPanel->onClose : nullptr,
                           aboutPanel != nullptr ? &aboutPanel->onClose : nullptr,
                           gameOverlay != nullptr ? &gameOverlay->onClose : nullptr,
                           backdrop != nullptr ? &backdrop->onClick : nullptr })
        if (onClose != nullptr)
            *onClose = nullptr;
}

//==============================================================================
bool OverlayHost::beginOpening (Panel which)
{
    // The others close before this panel is looked at, so they go even when the call ends up just
    // closing this one.
    for (auto other : allPanels)
        if (other != which)
            closeAsUser (other);

    if (! isShown (which))
        return true;

    closeAsUser (which);
    return false;
}

PreferencePanel& OverlayHost::show (std::unique_ptr<PreferencePanel> panel)
{
    return install (preferencePanel, std::move (panel), Panel::preferences);
}

CalibrationPanel& OverlayHost::show (std::unique_ptr<CalibrationPanel> panel)
{
    return install (calibrationPanel, std::move (panel), Panel::calibration);
}

AboutPanel& OverlayHost::show (std::unique_ptr<AboutPanel> panel)
{
    return install (aboutPanel, std::move (panel), Panel::about);
}

// Replacing the slot destroys at once whatever it still held, such as a hidden panel waiting for
// its posted destruction. The backdrop is replaced the same way, so a switch between panels never
// reuses the old one.
template <typename PanelType>
PanelType& OverlayHost::install (std::unique_ptr<PanelType>& slot, std::unique_ptr<PanelType> panel, Panel which)
{
    slot = std::move (panel);
    // Both callbacks carry the panel's enum value rather than a pointer, so they look the panel up
    // again when they fire. The backdrop goes through closeAsUser so that a click outside takes
    // the same path as the user closing the panel.
    slot->onClose = [this, which] { hide (which); };

    backdrop = std::make_unique<PanelBackdrop>();
    backdrop->onClick = [this, which] { closeAsUser (which); };

    // The backdrop is added first so that the panel lies above it and gets its own clicks.
    root.addAndMakeVisible (*backdrop);
    root.addAndMakeVisible (*slot);
    // Runs after both slots are filled, because layOut skips overlays that are null.
    if (relayout)
        relayout();
    return *slot;
}

// Safe to call for a panel that doesn't exist: the null pointer passes through and nothing is
// reset for it. The backdrop is hidden in either case.
void OverlayHost::hide (Panel which)
{
    auto* panel = find (which);
    if (panel != nullptr)
        panel->setVisible (false);
    if (backdrop != nullptr)
        backdrop->setVisible (false);

    destroyLater (panel, backdrop.get());
}

void OverlayHost::destroyLater (juce::Component* panel, juce::Component* panelBackdrop)
{
    // Only the objects that were closed go: a panel reopened meanwhile is a new object and stays.
    // Safe pointers rather than raw addresses, because the new object may take the old address.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<OverlayHost> (this),
                                      closedPanel = juce::Component::SafePointer<juce::Component> (panel),
                                      closedBackdrop = juce::Component::SafePointer<juce::Component> (panelBackdrop)]
    {
        // The host itself may be gone by the time the message runs, so it is reached through a
        // weak reference.
        auto* host = weak.get();
        if (host == nullptr)
            return;

        // If the old object was already replaced and destroyed, its safe pointer is null and
        // nothing is reset. The null test also keeps an empty slot from counting as a match.
        auto resetIfClosed = [] (auto& owned, juce::Component* closed)
        {
            if (closed != nullptr && owned.get() == closed)
                owned.reset();
        };

        resetIfClosed (host->calibrationPanel, closedPanel.getComponent());
        resetIfClosed (host->preferencePanel, closedPanel.getComponent());
        resetIfClosed (host->aboutPanel, closedPanel.getComponent());
        resetIfClosed (host->backdrop, closedBackdrop.getComponent());
    });
}

void OverlayHost::closeAsUser (Panel which)
{
    // A panel that is hidden but not yet destroyed stops here, so it isn't closed twice.
    if (! isShown (which))
        return;

    // The settings panel has its own cancel step. The other two just run onClose, which install
    // pointed at hide.
    if (which == Panel::preferences)
        preferencePanel->cancelAndClose();
    else if (which == Panel::calibration && calibrationPanel->onClose)
        calibrationPanel->onClose();
    else if (which == Panel::about && aboutPanel->onClose)
        aboutPanel->onClose();
}

void OverlayHost::closeAll()
{
    for (auto which : allPanels)
        closeAsUser (which);
}

// One press closes at most one panel. The result tells the caller whether the key was used.
bool OverlayHost::closeWithEscape()
{
    // The about panel first: the menu that opened it may hand the focus back elsewhere when it
    // closes, so the key may not reach the panel itself.
    for (auto which : { Panel::about, Panel::preferences, Panel::calibration })
        if (isShown (which))
        {
            closeAsUser (which);
            return true;
        }

    return false;
}

bool OverlayHost::isShown (Panel which) const
{
    const auto* panel = find (which);
    return panel != nullptr && panel->isVisible();
}

bool OverlayHost::isAnyOpen() const
{
    // The game stays in this count after closeGame until the posted message has destroyed it.
    return std::any_of (std::begin (allPanels), std::end (allPanels), [this] (Panel p) { return isShown (p); })
           || gameOverlay != nullptr;
}

juce::Component* OverlayHost::find (Panel which) const noexcept
{
    switch (which)
    {
        case Panel::preferences: return preferencePanel.get();
        case Panel::calibration: return calibrationPanel.get();
        case Panel::about:       return aboutPanel.get();
    }
    return nullptr;
}

//==============================================================================
void OverlayHost::toggleGame()
{
    if (gameOverlay != nullptr)
    {
        closeGame();
        return;
    }

    closeAll();  // the game never starts under or over a panel
    gameOverlay = std::make_unique<SpaceInvadersOverlay>();
    gameOverlay->onClose = [this] { closeGame(); };
    root.addAndMakeVisible (*gameOverlay);
    // The game sets its own bounds here because relayout is called only when a panel is installed.
    gameOverlay->setBounds (root.getLocalBounds());
    gameOverlay->toFront (true);
    // Focus can be taken only by a component that is really on screen, so the grab is skipped
    // while the root isn't showing.
    if (gameOverlay->isShowing())
        gameOverlay->grabKeyboardFocus();
}

void OverlayHost::closeGame()
{
    // Posted rather than done directly because the call can come from the overlay's own onClose,
    // and destroying it there would delete the object whose code is running.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<OverlayHost> (this)]
    {
        if (auto* host = weak.get())
        {
            host->gameOverlay.reset();
            if (host->focusHome.isShowing())
                host->focusHome.grabKeyboardFocus();
        }
    });
}

//==============================================================================
void OverlayHost::layOut (juce::Rectangle<int> area, juce::Rectangle<int> passThrough)
{
    // The side panels keep 8 pixels free at the right: with w = 1000 they start at 372 and end at
    // 992. The about panel is centred: in a 1000 by 700 area at the origin it sits at 320, 200.
    const int w = area.getWidth(), h = area.getHeight();
    if (backdrop != nullptr)
    {
        backdrop->setBounds (area);
        backdrop->passThroughArea = passThrough;
    }
    if (preferencePanel != nullptr)
        preferencePanel->setBounds (w - sidePanelRightInset, sidePanelTop, sidePanelWidth, preferencesHeight);
    if (calibrationPanel != nullptr)
        calibrationPanel->setBounds (w - sidePanelRightInset, sidePanelTop, sidePanelWidth, calibrationHeight);
    if (aboutPanel != nullptr)
        aboutPanel->setBounds (area.getX() + w / 2 - aboutWidth / 2, area.getY() + h / 2 - aboutHeight / 2, aboutWidth, aboutHeight);
    if (gameOverlay != nullptr)
        gameOverlay->setBounds (area);
}
