// The editor's timers, its display-state exchange with the processor, and the propagation of
// theme, text scale, view mode and reference source.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"

void OrvantisAudioProcessorEditor::timerCallback()
{
    if (auto& available = controller.callbacks.isReferenceListenAvailable)
    {
        const bool answer = available();
        if (answer != lastReferenceAvailable || ! referenceAvailabilityPolled)
        {
            lastReferenceAvailable = answer;
            referenceAvailabilityPolled = true;
            if (auto& changed = controller.callbacks.onReferenceAvailabilityChanged)
                changed (answer);
        }
    }

    if (Typography::textScale != textScaleSeen
        || std::isnan (Typography::textScale) || std::isnan (textScaleSeen))
        applyTextScaleChange();

    if (header != nullptr)
        header->updatePresetLabel();

    oscilloscope.setBpm (orvantisProcessor.hostBpm.load());

    const bool playable = isReferencePlayable();
    const bool sidechain = orvantisProcessor.sidechainPresent.load();
    if (playable != lastReferencePlayable || sidechain != lastSidechainPresent)
        updateSourceIcons();

    const double rate = orvantisProcessor.getSampleRate();
    if (rate != lastSampleRate || std::isnan (rate) || std::isnan (lastSampleRate))
    {
        lastSampleRate = rate;
        referenceStrip.requestLoopAnalysis();
    }

    storeDisplayStateInProcessor();
}

void OrvantisAudioProcessorEditor::storeDisplayStateInProcessor()
{
    // A restored state that the editor has not applied yet must not be overwritten.
    if (applyingDisplayState || ! presetManager.getDisplayState
        || orvantisProcessor.stateCounter.load() != rememberedStateCounter)
        return;

    auto tree = presetManager.getDisplayState();
    tree.setProperty (StateIds::presetName, presetManager.getCurrentPresetName(), nullptr);
    orvantisProcessor.displayState = tree;
}

void OrvantisAudioProcessorEditor::applyDisplayState (const juce::ValueTree& tree)
{
    const auto copy = tree.createCopy();
    const bool wasApplying = applyingDisplayState;
    applyingDisplayState = true;

    binder.apply (copy, [this] (int mode)
    {
        footer.setViewMode (mode);
        setViewMode (mode);
    });

    applyingDisplayState = wasApplying;
}

void OrvantisAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rememberedStateCounter = orvantisProcessor.stateCounter.load();
    applyDisplayState (orvantisProcessor.displayState);

    if (footer.ghostPill.active)
    {
        footer.ghostPill.active = false;
        footer.ghostPill.repaint();
    }

    setReferenceListening (false);
    footer.syncToggleStates();

    if (orvantisProcessor.displayState.hasProperty (StateIds::presetName))
        presetManager.setCurrentPresetName (orvantisProcessor.displayState.getProperty (StateIds::presetName).toString());
}

void OrvantisAudioProcessorEditor::tickBackgroundAnimation()
{
    auto& background = SkinBackground::getInstance();
    bool animating = false;
    if (background.isAnimateEnabled() && isVisible())
    {
        background.refresh();
        animating = background.hasPicture();
    }

    const bool showing = animating && isShowing();
    const int interval = showing ? 1000 / 25 : 1000 / 2;
    if (interval != animationDriver.getTimerInterval())
        animationDriver.startTimer (interval);

    if (showing)
        repaint();
}

//==============================================================================
void OrvantisAudioProcessorEditor::refreshTheme()
{
    lookAndFeelHolder->lookAndFeel.applyThemeColours();
    footer.refreshColours();
    analyser.refreshColours();
    oscilloscope.refreshColours();
    syncScopeColours();
    repaintAllRecursively (*this);
}

void OrvantisAudioProcessorEditor::syncScopeColours()
{
    const std::array<std::pair<juce::Colour*, juce::Colour>, 4> colours { {
        { &oscilloscope.primaryColour, analyser.getPrimaryColour() },
        { &oscilloscope.secondaryColour, analyser.getSecondaryColour() },
        { &oscilloscope.referencePrimaryColour, analyser.getReferencePrimaryColour() },
        { &oscilloscope.referenceSecondaryColour, analyser.getReferenceSecondaryColour() } } };

    for (const auto& [target, colour] : colours)
    {
        *target = colour;
        oscilloscope.needsFullRedraw = true;
        oscilloscope.repaint();
    }
}

void OrvantisAudioProcessorEditor::repaintAllRecursively (juce::Component& component)
{
    component.repaint();
    for (auto* child : component.getChildren())
        repaintAllRecursively (*child);
}

void OrvantisAudioProcessorEditor::relayoutChildrenRecursively (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        child->resized();
        relayoutChildrenRecursively (*child);
    }
}

void OrvantisAudioProcessorEditor::applyTextScaleChange()
{
    textScaleSeen = Typography::textScale;
    sendLookAndFeelChange();
    refreshTheme();

    if (preferencePanel != nullptr)
        preferencePanel->applyTextScale();

    resized();
    relayoutChildrenRecursively (*this);
}

//==============================================================================
void OrvantisAudioProcessorEditor::setViewMode (int mode)
{
    if (mode == viewMode)
        return;

    viewMode = mode;

    if (auto* analytics = orvantisProcessor.getAnalytics())
        analytics->trackEvent ("view_mode_changed",
                               { { "mode", mode == 1 ? "Oscilloscope" : (mode == 2 ? "Waterfall" : "Spectrum") } });

    analyser.setVisible (mode == 0);
    oscilloscope.setVisible (mode == 1);
    waterfall.setVisible (mode == 2);

    hintBar.setPillsVisible (mode == 0);

    if (header != nullptr)
        resized();
}

bool OrvantisAudioProcessorEditor::isReferencePlayable() const
{
    const bool clipTooShort = ! orvantisProcessor.referencePlayer.hasClip()
                              || orvantisProcessor.referencePlayer.getClipLength() < 1;
    const bool sidechainWins = orvantisProcessor.referenceSource.load() != referenceSourceFile
                               && orvantisProcessor.sidechainPresent.load();
    return ! (orvantisProcessor.isNonRealtime() || clipTooShort || sidechainWins);
}

void OrvantisAudioProcessorEditor::updateSourceIcons()
{
    static const juce::String documentIcon (
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 12" fill="none" stroke="#000000">)"
        R"(<path d="M2.5,1.3 H7.2 L9.5,3.6 V10.7 H2.5 Z" stroke-width="1.2" stroke-linejoin="round"/>)"
        R"(<path d="M7,1.4 V3.8 H9.4" stroke-width="1.0"/>)"
        R"(<path d="M4.1,7.6 C4.7,5.9 5.3,9.3 5.9,7.6 C6.4,6.4 6.9,8.6 7.5,7.6" stroke-width="1.1" stroke-linecap="round"/></svg>)");
    static const juce::String sidechainIcon (
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 12" fill="none" stroke="#000000" stroke-width="1.3")"
        R"( stroke-linecap="round" stroke-linejoin="round"><path d="M1,1.6 C4.6,1.6 4.6,6 7.6,6"/>)"
        R"(<path d="M1,10.4 C4.6,10.4 4.6,6 7.6,6"/><path d="M7.6,6 H10.8 M8.6,3.8 L10.8,6 L8.6,8.2"/></svg>)");

    const bool playable = isReferencePlayable();
    const bool sidechain = orvantisProcessor.sidechainPresent.load();

    // juce::File takes the name apart the same way on every platform.
    const auto name = juce::File::createFileWithoutCheckingPath (referenceStrip.filePath).getFileNameWithoutExtension();

    footer.refPill.setIcon (playable ? documentIcon : sidechainIcon, 10.0f);
    const juce::String label = ! footer.ghostSourceAvailable ? juce::String ("NO SOURCE")
                             : playable                      ? name
                                                             : juce::String ("SIDECHAIN");
    footer.refPill.setButtonText (formatReferenceLabel (label));
    footer.resized();

    auto& sc = referenceStrip.sidechainToggle;
    sc.setEnabled (true);
    sc.setToggleState (! playable && sidechain, juce::dontSendNotification);
    referenceStrip.fileToggle.setToggleState (playable, juce::dontSendNotification);
    sc.setEnabled (sidechain);

    lastReferencePlayable = playable;
    lastSidechainPresent = sidechain;
}

void OrvantisAudioProcessorEditor::setReferenceSource (int source)
{
    orvantisProcessor.referenceSource.exchange (source);
    updateSourceIcons();
}

void OrvantisAudioProcessorEditor::setReferenceListening (bool listening)
{
    orvantisProcessor.listenToGhost.exchange (listening);
    analyser.setListeningToGhost (listening);
    analyser.repaint();
}

//==============================================================================
bool OrvantisAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (controller.keyOverride)
        return controller.handleKeyPress (key);

    const bool plainEscape = key.getKeyCode() == juce::KeyPress::escapeKey
                             && ! key.getModifiers().isAnyModifierKeyDown();

    if (gameOverlay != nullptr)
    {
        if (plainEscape)
            closeGameOverlay();
        return true;
    }

    if (plainEscape && preferencePanel != nullptr && preferencePanel->isVisible())
    {
        preferencePanel->cancelAndClose();
        return true;
    }

    if (plainEscape && calibrationPanel != nullptr && calibrationPanel->isVisible() && calibrationPanel->onClose)
    {
        calibrationPanel->onClose();
        return true;
    }

    return controller.handleKeyPress (key);
}

bool OrvantisAudioProcessorEditor::keyStateChanged (bool, juce::Component*)
{
    return false;
}

bool OrvantisAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void OrvantisAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void OrvantisAudioProcessorEditor::fileDragExit (const juce::StringArray&) {}
void OrvantisAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
