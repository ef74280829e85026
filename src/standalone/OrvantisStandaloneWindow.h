#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "standalone/WindowManagerLimits.h"

/** JUCE's standalone window (its menus, device dialog and state handling unchanged) with limits
    that follow the editor's, and a position that comes back where it was.

    JUCE's window advertises a minimum size of 1 x 1 to the window manager, which can then shrink
    it below the editor's own minimum and cut the editor off; here the window's limits are the
    editor's plus whatever surrounds it (the native frame, the input-muted banner). And the
    position JUCE stores is the content's, which it hands back to the window manager as the
    frame's on the next start, before the frame is known: the window came back lower and further
    right by the frame each time. Here it is moved to the stored place (or, on a first start, the
    centre) once the frame is known, and kept there while the window manager settles it. The
    window manager keeps seeing the limits however JUCE rewrites the size hints.

    Message thread. */
class OrvantisStandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    /** The settings stay the caller's; null keeps nothing. */
    OrvantisStandaloneWindow (const juce::String& title, juce::PropertySet* settings);
    ~OrvantisStandaloneWindow() override;

    /** The area around the editor that belongs to the window: native frame, window border and
        anything the content puts beside the editor. */
    juce::BorderSize<int> getBorderAroundEditor() const;

    /** The moment it is first shown starts the short while in which the window is kept where it
        belongs. */
    void setVisible (bool shouldBeVisible) override;

protected:
    void childBoundsChanged (juce::Component* child) override;
    void resized() override;
    void moved() override;

private:
    /** Asks the editor's constrainer, seen through the border around the editor. */
    class Limits : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit Limits (OrvantisStandaloneWindow& ownerWindow) : owner (ownerWindow) {}

        void refresh();

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

    private:
        OrvantisStandaloneWindow& owner;
    };

    juce::AudioProcessorEditor* getEditor() const;
    void returnToIntendedPosition();
    std::optional<WindowManagerLimits::Limits> getClientLimits() const;
    void watchNativeWindow();

    Limits limits { *this };
    WindowManagerLimits managerLimits { [this] { return getClientLimits(); } };
    std::optional<juce::Point<int>> intendedPosition;
    juce::uint32 shownAtMs = 0;
};
