#pragma once

// STAND-IN until the footer bar is built: the pills, flags and callbacks that the editor and the
// display-state binder touch, laid out in one plain row.

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/IChannelDisplayState.h"
#include "ui/common/HintManager.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/ToggleButton.h"
#include "ui/look/Typography.h"
#include "ui/look/VerticalDivider.h"
#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumControls.h"

/** The REF pill's text: "REF", two spaces, then the source name cut to six characters and "..."
    when longer than nine, padded to nine. */
inline juce::String formatReferenceLabel (const juce::String& name)
{
    const auto shown = name.length() > 9 ? name.substring (0, 6) + "..." : name;
    return "REF  " + shown.paddedRight (' ', 9);
}

/** The 52 px bottom bar of toggles and choices. Message thread only. */
class FooterBar : public juce::Component
{
public:
    FooterBar (IChannelDisplayState& displayState, juce::AudioProcessorValueTreeState& state,
               ISpectrumControls& spectrum, IOscilloscopeControls& scope)
        : channelDisplayState (&displayState), parameters (state), spectrumControls (&spectrum), scopeControls (&scope)
    {
        for (auto* c : controls())
            addAndMakeVisible (*c);

        viewPill.onChange = [this] (int i)
        {
            const int mode = (i == 1 || i == 2) ? i : 0;
            setViewMode (mode);
            if (onViewModeChanged)
                onViewModeChanged (mode);
        };
        channelPill.onChange = [this] (int m)
        {
            for (auto* v : visualiserControls())
                v->setChannelMode (m);
            channelDisplayState->setChannelMode (m);
            if (onChannelModeChanged)
                onChannelModeChanged (m);
        };
        refPill.juce::Button::onClick = [this]
        {
            referencePanelOpen = ! referencePanelOpen;
            refPill.setToggleState (referencePanelOpen, juce::dontSendNotification);
            if (onReferenceToggled)
                onReferenceToggled (referencePanelOpen);
        };
        refPill.setClickingTogglesState (false);
        refPill.setButtonText (formatReferenceLabel ("NO SOURCE"));
        syncToggleStates();
        refreshColours();
        updateControlVisibility();
    }

    void paint (juce::Graphics& g) override { paintSkinBackground (g, *this); }

    void resized() override
    {
        auto area = getLocalBounds().reduced (0, 12);
        for (auto* c : controls())
        {
            if (! c->isVisible())
                continue;
            if (c == &lufsPill)
                break;
            const int w = widthOf (*c);
            c->setBounds (area.removeFromLeft (w));
            area.removeFromLeft (4);
        }
        stereoPill.setBounds (area.removeFromRight (stereoPill.getIdealWidth()));
        area.removeFromRight (4);
        lufsPill.setBounds (area.removeFromRight (lufsPill.getIdealWidth()));
        repaint();
    }

    void setViewMode (int mode)
    {
        if (mode == viewMode)
            return;
        viewMode = mode;
        viewPill.setSelectedIndex (mode);
        updateControlVisibility();
        resized();
    }

    void setGhostVisible (bool visible)
    {
        for (auto* v : visualiserControls())
            v->setGhostVisible (visible);
        if (onGhostChanged)
            onGhostChanged (visible);
    }

    /** Re-reads the pills that mirror the processor after a restore or a preset load. */
    void syncToggleStates()
    {
        midPill.setToggleState (channelDisplayState->isPrimaryVisible(), juce::dontSendNotification);
        sidePill.setToggleState (channelDisplayState->isSecondaryVisible(), juce::dontSendNotification);
    }

    void refreshColours()
    {
        for (auto* t : { &refPill, &freezePill, &holdPill, &sharpPill, &lufsPill })
            t->accentColour = currentPalette.accent;
        for (auto* d : { &viewPill, &channelPill, &waterfallFftPill, &waterfallRowsPill, &waterfallSchemePill })
            d->accentColour = currentPalette.accent;
        midPill.accentColour = currentPalette.primaryTrace;
        spectralPill.accentColour = currentPalette.primaryTrace;
        stereoPill.accentColour = currentPalette.primaryTrace;
        sidePill.accentColour = currentPalette.secondaryTrace;
        ghostPill.accentColour = currentPalette.referencePrimaryTrace;
        for (auto* c : controls())
            c->repaint();
        repaint();
    }

    void updateControlVisibility()
    {
        holdPill.setVisible (viewMode == 0);
        spectralPill.setVisible (viewMode == 1);
        for (auto* c : std::initializer_list<juce::Component*> { &waterfallFftPill, &waterfallRowsPill, &sharpPill, &waterfallSchemePill })
            c->setVisible (viewMode == 2);
        for (auto* c : std::initializer_list<juce::Component*> { &channelPill, &midPill, &sidePill })
            c->setVisible (viewMode != 2);
    }

    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    std::function<void (bool)> onReferenceToggled, onListenToggled, onGhostChanged, onSharpChanged, onFreezeChanged;
    std::function<void (int)> onViewModeChanged, onWaterfallFftChanged, onWaterfallSchemeChanged,
                              onWaterfallRowsChanged, onChannelModeChanged;

    IChannelDisplayState* channelDisplayState;
    juce::AudioProcessorValueTreeState& parameters;
    ISpectrumControls* spectrumControls;
    IOscilloscopeControls* scopeControls;
    int viewMode = 0;
    bool referencePanelOpen = false;
    bool ghostSourceAvailable = false;

    DropdownPill viewPill { { "SPEC ", "SCOPE", "WTF  " }, currentPalette.accent };
    VerticalDivider viewDivider;
    DropdownPill channelPill { { "M/S", "L/R", "TRN", "L+R" }, currentPalette.accent };
    ToggleButton midPill { "MID  ", currentPalette.primaryTrace, 14.0f };
    ToggleButton sidePill { "SIDE ", currentPalette.secondaryTrace, 14.0f };
    ToggleButton refPill { "REF", currentPalette.accent, 14.0f };
    ToggleButton ghostPill { "GHOST", currentPalette.referencePrimaryTrace, 14.0f };
    ToggleButton freezePill { "FREEZE", currentPalette.accent, 14.0f };
    ToggleButton holdPill { "HOLD", currentPalette.accent, 14.0f };
    ToggleButton spectralPill { "SPECTRAL", currentPalette.primaryTrace, 14.0f };
    DropdownPill waterfallFftPill { { "2k", "4k", "8k" }, currentPalette.accent };
    DropdownPill waterfallRowsPill { { "30", "60", "120", "240" }, currentPalette.accent };
    ToggleButton sharpPill { "SHARP", currentPalette.accent, 14.0f };
    DropdownPill waterfallSchemePill { { "JET", "FIRE", "VIRID", "MONO" }, currentPalette.accent };
    ToggleButton lufsPill { "LUFS", currentPalette.accent, 14.0f };
    ToggleButton stereoPill { "STEREO", currentPalette.primaryTrace, 14.0f };
    HintManager* hintManager = nullptr;

private:
    std::vector<juce::Component*> controls()
    {
        return { &viewPill, &viewDivider, &channelPill, &midPill, &sidePill, &refPill, &ghostPill, &freezePill,
                 &holdPill, &spectralPill, &waterfallFftPill, &waterfallRowsPill, &sharpPill, &waterfallSchemePill,
                 &lufsPill, &stereoPill };
    }

    std::array<IVisualizerControls*, 2> visualiserControls() noexcept { return { spectrumControls, scopeControls }; }

    static int widthOf (juce::Component& c)
    {
        if (auto* t = dynamic_cast<ToggleButton*> (&c))
            return t->getIdealWidth();
        if (auto* d = dynamic_cast<DropdownPill*> (&c))
            return juce::roundToInt (Typography::makeBoldFont (14.0f).getStringWidthFloat (d->getSelectedLabel() + "  ")) + 33;
        return 12;
    }
};
