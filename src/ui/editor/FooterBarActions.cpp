// What the footer's controls do, the operations the editor calls and the output-switch binding.

#include "ui/editor/FooterBar.h"

#include "state/DisplayStateValues.h"
#include "ui/editor/FooterIcons.h"

namespace
{
    constexpr float iconSize = 10.0f;

    struct ChannelModeLook { const char* primary; const char* secondary; const char* icon; };

    ChannelModeLook getChannelModeLook (int mode)
    {
        switch (mode)
        {
            case 1:  return { "LEFT ", "RIGHT", FooterIcons::leftRight };
            case 2:  return { "TRANS", "TONAL", FooterIcons::transient };
            case 3:  return { "L+R  ", nullptr, FooterIcons::mono };
            default: return { "MID  ", "SIDE ", FooterIcons::midSide };
        }
    }

    void setActive (ToggleButton& pill, bool on)
    {
        if (pill.active != on)
        {
            pill.active = on;
            pill.repaint();
        }
    }
}

void FooterBar::assignActions()
{
    viewPill.onChange = [this] (int i)
    {
        const auto mode = (i == 1 || i == 2) ? i : 0;
        setViewMode (mode);
        if (onViewModeChanged != nullptr)
            onViewModeChanged (mode);
    };

    channelPill.onChange = [this] (int m) { switchChannelMode (m); };

    midPill.onTextClick = [this]
    {
        for (auto* v : visualisers())
            if (v != nullptr)
                v->setPrimaryVisible (midPill.getToggleState());
        if (channelDisplayState != nullptr)
            channelDisplayState->setPrimaryVisible (midPill.getToggleState());
    };
    sidePill.onTextClick = [this]
    {
        for (auto* v : visualisers())
            if (v != nullptr)
                v->setSecondaryVisible (sidePill.getToggleState());
        if (channelDisplayState != nullptr)
            channelDisplayState->setSecondaryVisible (sidePill.getToggleState());
    };
    midPill.onIconClick = midPill.onModifiedClick = [this] { toggleParameter ("outputPrimaryEnable"); };
    sidePill.onIconClick = sidePill.onModifiedClick = [this] { toggleParameter ("outputSecondaryEnable"); };

    refPill.onClick = [this] { toggleReferencePanel(); };

    ghostPill.onTextClick = [this] { setGhostVisible (ghostPill.getToggleState()); };
    ghostPill.onIconClick = [this] { toggleListening(); };
    ghostPill.onModifiedClick = nullptr;

    freezePill.onClick = [this]
    {
        const auto frozen = freezePill.getToggleState();
        for (auto* v : visualisers())
            if (v != nullptr)
                v->setFrozen (frozen);
        if (onFreezeChanged != nullptr)
            onFreezeChanged (frozen);
    };

    holdPill.onClick = [this]
    {
        if (spectrumControls != nullptr)
            spectrumControls->setPeakHold (holdPill.getToggleState());
    };

    scopeScalePill.onChange = [this] (int i)
    {
        if (i >= 0 && i < (int) DisplayStateValues::verticalScales.size() && scopeControls != nullptr)
            scopeControls->setVerticalScale (DisplayStateValues::verticalScales[(size_t) i]);
    };
    scopeSyncPill.onChange = [this] (int i)
    {
        if (i < 0 || i > 1)
            return;
        if (scopeControls != nullptr)
            scopeControls->setSyncMode (i == 1 ? 1 : 0);
        updateControlVisibility();
        resized();
    };
    scopeDivisionPill.onChange = [this] (int i)
    {
        if (i >= 0 && i <= 7 && scopeControls != nullptr)
            scopeControls->setTimeDivision (i);
    };
    scopeWindowPill.onChange = [this] (int i)
    {
        if (i >= 0 && i <= 5 && scopeControls != nullptr)
            scopeControls->setFreeWindowIndex (i);
    };
    spectralPill.onClick = [this]
    {
        if (scopeControls != nullptr)
            scopeControls->setSpectralColoring (spectralPill.getToggleState());
    };

    waterfallFftPill.onChange = [this] (int i) { if (onWaterfallFftSizeChanged != nullptr) onWaterfallFftSizeChanged (i); };
    waterfallRowsPill.onChange = [this] (int i) { if (onWaterfallSpeedChanged != nullptr) onWaterfallSpeedChanged (i); };
    waterfallSchemePill.onChange = [this] (int i) { if (onWaterfallColourSchemeChanged != nullptr) onWaterfallColourSchemeChanged (i); };
    sharpPill.onClick = [this] { if (onWaterfallSharpChanged != nullptr) onWaterfallSharpChanged (sharpPill.getToggleState()); };
}

void FooterBar::switchChannelMode (int mode)
{
    const auto look = getChannelModeLook (mode);
    midPill.setButtonText (look.primary);
    if (look.secondary != nullptr)
        sidePill.setButtonText (look.secondary);
    channelPill.setIcon (look.icon, iconSize);

    monoSum = mode == 3;
    updateControlVisibility();
    resized();

    for (auto* v : visualisers())
        if (v != nullptr)
            v->setChannelMode (mode);
    for (auto* v : visualisers())
        if (v != nullptr)
            v->setSecondaryVisible (monoSum ? false : sidePill.getToggleState());

    if (channelDisplayState != nullptr)
        channelDisplayState->setChannelMode (mode >= 1 && mode <= 3 ? mode : 0);
    if (onChannelModeChanged != nullptr)
        onChannelModeChanged (mode);
}

void FooterBar::toggleListening()
{
    // Listening can always be switched off, but only switched on while a source exists.
    if (! ghostSourceAvailable && ! ghostPill.active)
        return;

    ghostPill.active = ! ghostPill.active;
    ghostPill.repaint();
    if (onListenChanged != nullptr)
        onListenChanged (ghostPill.active);
}

void FooterBar::toggleParameter (const juce::String& parameterID)
{
    if (auto* parameter = parameters.getParameter (parameterID))
        parameter->setValueNotifyingHost (parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
}

//==============================================================================
void FooterBar::setViewMode (int mode)
{
    if (mode == viewMode)
        return;

    viewMode = mode;
    viewPill.setSelectedIndex (mode);
    viewPill.setIcon (mode == 1 ? FooterIcons::oscilloscope : mode == 2 ? FooterIcons::waterfall : FooterIcons::spectrum, iconSize);

    // The scope always starts with the pill's scale.
    const auto scaleIndex = scopeScalePill.selectedIndex;
    if (mode == 1 && scaleIndex >= 0 && scaleIndex < (int) DisplayStateValues::verticalScales.size() && scopeControls != nullptr)
        scopeControls->setVerticalScale (DisplayStateValues::verticalScales[(size_t) scaleIndex]);

    updateControlVisibility();
    resized();
}

void FooterBar::setGhostVisible (bool visible)
{
    for (auto* v : visualisers())
        if (v != nullptr)
            v->setGhostVisible (visible);
    if (onGhostChanged != nullptr)
        onGhostChanged (visible);
}

void FooterBar::setGhostState (bool visible)
{
    ghostPill.setToggleState (visible, juce::dontSendNotification);
    setGhostVisible (visible);
}

void FooterBar::toggleReferencePanel()
{
    referencePanelOpen = ! referencePanelOpen;
    refPill.setToggleState (referencePanelOpen, juce::dontSendNotification);
    if (onReferenceToggled != nullptr)
        onReferenceToggled (referencePanelOpen);
}

void FooterBar::setReferencePanelOpen (bool open)
{
    referencePanelOpen = open;
    refPill.setToggleState (open, juce::dontSendNotification);
}

void FooterBar::setGhostSourceAvailable (bool available)
{
    ghostSourceAvailable = available;
    setActive (refPill, available);
    hoveredControl = nullptr; // the next hover posts the REF text that matches
}

void FooterBar::setListening (bool listening)
{
    setActive (ghostPill, listening);
}

void FooterBar::setReferenceSource (ReferenceSource source, const juce::String& fileName)
{
    const bool isFile = source == referenceSourceFile;
    refPill.setIcon (isFile ? FooterIcons::file : FooterIcons::sidechain, iconSize);
    const auto label = ! ghostSourceAvailable ? juce::String ("NO SOURCE") : isFile ? fileName : juce::String ("SIDECHAIN");
    refPill.setButtonText (formatReferenceLabel (label));
    resized();
}

void FooterBar::syncOutputEnables()
{
    if (auto* primary = parameters.getRawParameterValue ("outputPrimaryEnable"))
        setActive (midPill, primary->load() >= 0.5f);
    if (auto* secondary = parameters.getRawParameterValue ("outputSecondaryEnable"))
        setActive (sidePill, secondary->load() >= 0.5f);
}

void FooterBar::toggleOutputEnable (int which)
{
    toggleParameter (which != 0 ? "outputSecondaryEnable" : "outputPrimaryEnable");
}

//==============================================================================
void FooterBar::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto* pending = parameterID == "outputPrimaryEnable"   ? &pendingPrimaryOutput
                  : parameterID == "outputSecondaryEnable" ? &pendingSecondaryOutput
                                                           : nullptr;
    if (pending == nullptr)
        return;

    // From the audio thread nothing but a store: no message is allocated and no lock taken there.
    pending->store (newValue >= 0.5f ? 1 : 0);

    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingOutputStates();
}

void FooterBar::applyPendingOutputStates()
{
    const auto primary = pendingPrimaryOutput.exchange (-1);
    const auto secondary = pendingSecondaryOutput.exchange (-1);
    if (primary >= 0)
        setActive (midPill, primary == 1);
    if (secondary >= 0)
        setActive (sidePill, secondary == 1);
}
