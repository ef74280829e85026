#pragma once

#include <array>
#include <atomic>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/IChannelDisplayState.h"
#include "processor/ReferenceSource.h"
#include "ui/common/HintManager.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/ToggleButton.h"
#include "ui/look/VerticalDivider.h"
#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumControls.h"

/** "REF", two spaces and the name cut to six characters and "..." when it has more than nine,
    padded to nine characters. */
juce::String formatReferenceLabel (const juce::String& name);

/** The 52 px bar below the views: the view and channel-mode pills, MID and SIDE, the reference
    pills REF and GHOST, FREEZE, the controls of the current view and the two meter pills. It acts
    on the views through their control interfaces and on everything else through callbacks that
    the editor assigns. The controls are public: the editor and the display-state binder read and
    set their states directly.

    Message thread, except parameterChanged. */
class FooterBar : public juce::Component,
                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    FooterBar (IChannelDisplayState* channelDisplayState, juce::AudioProcessorValueTreeState& parameters,
               ISpectrumControls* spectrumControls, IOscilloscopeControls* scopeControls);
    ~FooterBar() override;

    //============================================================================== callbacks
    std::function<void (bool)> onReferenceToggled;
    std::function<void (bool)> onListenChanged;
    std::function<void (bool)> onGhostChanged;
    std::function<void (int)> onViewModeChanged;
    std::function<void (int)> onWaterfallFftSizeChanged;
    std::function<void (int)> onWaterfallColourSchemeChanged;
    std::function<void (int)> onWaterfallSpeedChanged;
    std::function<void (bool)> onWaterfallSharpChanged;
    std::function<void (bool)> onFreezeChanged;
    std::function<void (int)> onChannelModeChanged;

    //============================================================================== Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Any thread: the host, a preset or the bar itself changed an output switch. Only stores
        the states; the message thread shows them. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: shows the output switches that other threads stored. */
    /** Message thread: shows the output-switch changes that arrived from other threads. The
        editor calls it once a frame, so the bar needs no timer of its own. */
    void applyPendingOutputStates();

    //============================================================================== operations
    void refreshColours();
    void updateControlVisibility();
    void setHintManager (HintManager* manager);

    void setViewMode (int mode);
    void setGhostVisible (bool visible);
    void setGhostState (bool visible);
    void toggleReferencePanel();
    void setReferencePanelOpen (bool open);
    void setGhostSourceAvailable (bool available);
    void setListening (bool listening);
    /** The REF pill's icon and label for the comparison source (the file's name for a file). */
    void setReferenceSource (ReferenceSource source, const juce::String& fileName);
    /** The MID and SIDE speaker icons follow the two output-enable parameters. */
    void syncOutputEnables();
    /** Toggles "outputSecondaryEnable" when which is not 0, else "outputPrimaryEnable". */
    void toggleOutputEnable (int which);

    int getViewMode() const noexcept { return viewMode; }
    bool isReferencePanelOpen() const noexcept { return referencePanelOpen; }
    bool isGhostSourceAvailable() const noexcept { return ghostSourceAvailable; }
    /** The GHOST pill's listen look: whether the user listens to the reference. */
    bool isListening() const noexcept { return ghostPill.active; }
    bool isMonoSum() const noexcept { return monoSum; }

    /** The controls in row order for the current view, with the empty SIDE slot in L+R; the
        flexible gap is a null entry. */
    std::vector<juce::Component*> getRowItems();
    /** The width a control takes in the row. */
    static int getItemWidth (juce::Component& control);
    /** The narrowest width that still shows a control's whole caption: what is left when it has
        given up its padding. */
    static int getItemMinimumWidth (juce::Component& control);

    //============================================================================== controls
    DropdownPill viewPill;
    VerticalDivider viewDivider;
    DropdownPill channelPill;
    ToggleButton midPill, sidePill;
    VerticalDivider channelDivider;
    ToggleButton refPill, ghostPill;
    VerticalDivider referenceDivider;
    ToggleButton freezePill, holdPill;
    VerticalDivider scopeDivider;
    DropdownPill scopeScalePill, scopeSyncPill, scopeDivisionPill, scopeWindowPill;
    ToggleButton spectralPill;
    VerticalDivider waterfallDivider;
    DropdownPill waterfallFftPill, waterfallSchemePill, waterfallRowsPill;
    ToggleButton sharpPill, lufsPill, stereoPill;

private:
    void setUpControls();
    void assignActions();
    void switchChannelMode (int mode);
    void toggleListening();
    void toggleParameter (const juce::String& parameterID);

    void postHint (juce::Component* control, int zone, const juce::String& keys, const juce::String& text);
    bool applyZoneRules (juce::Component* control, int x);
    void applyTableHint (juce::Component* control);

    std::array<IVisualizerControls*, 2> visualisers() const noexcept;
    /** Label, glyph, divider and icon of a dropdown pill, without its gaps. */
    static float dropdownContentWidth (const DropdownPill& dropdown);

    IChannelDisplayState* channelDisplayState = nullptr;
    juce::AudioProcessorValueTreeState& parameters;
    ISpectrumControls* spectrumControls = nullptr;
    IOscilloscopeControls* scopeControls = nullptr;

    int viewMode = 0;
    bool monoSum = false;
    bool referencePanelOpen = false;
    bool ghostSourceAvailable = false;

    // The audio thread stores the output switches here (-1: nothing new); the message thread
    // shows them, at once when it is the one that changed them, else on the next timer tick.
    std::atomic<int> pendingPrimaryOutput { -1 }, pendingSecondaryOutput { -1 };

    HintManager* hintManager = nullptr;
    HintSubscription hoverHint;
    juce::Component* hoveredControl = nullptr;
    int hoveredZone = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};
