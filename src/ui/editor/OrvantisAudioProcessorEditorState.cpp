// The editor's timers, its display-state exchange with the processor, and the propagation of
// theme, text scale, view mode and reference source.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "services/AnalyticsEvent.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"

// Carries state between the editor and the processor in both directions. pollState compares the
// current values with those last seen, reacts to differences and then stores the display state.
// The other way, a change message remembers the state counter, applies the processor's tree to the
// views and switches listening off. The counter and applyingDisplayState keep the directions
// apart: nothing is stored while a newer state waits or one is being applied. Theme and text scale
// changes spread from here to the components.
void OrvantisAudioProcessorEditor::pollState()
{
    controller.pollReferenceAvailability();

    // NaN on either side counts as a change, so the scale is applied again on each poll until a
    // real number is stored.
    if (Typography::textScale != textScaleSeen
        || std::isnan (Typography::textScale) || std::isnan (textScaleSeen))
        applyTextScaleChange();

    if (header != nullptr)
        header->updatePresetLabel();

    oscilloscope.setBpm (orvantisProcessor.hostBpm.load());

    const bool playable = isReferencePlayable();
    const bool sidechain = orvantisProcessor.sidechainPresent.load();
    // updateSourceIcons reads both values afresh and records them as the last ones seen, so a
    // change is handled once.
    if (playable != lastReferencePlayable || sidechain != lastSidechainPresent)
        updateSourceIcons();

    const double rate = orvantisProcessor.getSampleRate();
    // A change from 44100 to 48000 requests one analysis; the next poll finds equal rates. NaN
    // repeats the request.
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
    // ValueTree objects share their data, so only a deep copy stays unaffected if the processor's
    // tree changes during the apply.
    const auto copy = tree.createCopy();
    // Restoring the earlier value instead of false keeps a nested call from lifting the outer
    // call's guard.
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
    // Remembered before applying: if another state arrives meanwhile the counters differ again,
    // and storing stays blocked until that state's own change message.
    rememberedStateCounter = orvantisProcessor.stateCounter.load();
    applyDisplayState (orvantisProcessor.displayState);

    footer.setListening (false);
    setReferenceListening (false);
    footer.syncOutputEnables();

    // A tree without a name leaves the current preset name alone instead of blanking it.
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
    // Gives 40 ms while the animated picture is on screen and 500 ms otherwise; the slow tick
    // still notices when animation can resume.
    animationIntervalMs = showing ? 1000 / 25 : 1000 / 2;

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
    waterfall.refreshColours();
    // Must follow analyser.refreshColours, because it copies the analyser's colours to the
    // oscilloscope.
    syncScopeColours();
    repaintAllRecursively (*this);
}

void OrvantisAudioProcessorEditor::syncScopeColours()
{
    oscilloscope.setTraceColours (analyser.getPrimaryColour(), analyser.getSecondaryColour(),
                                  analyser.getReferencePrimaryColour(), analyser.getReferenceSecondaryColour());
}

void OrvantisAudioProcessorEditor::repaintAllRecursively (juce::Component& component)
{
    component.repaint();
    for (auto* child : component.getChildren())
        repaintAllRecursively (*child);
}

// JUCE calls resized only when a size changes, so children with unchanged bounds need this to lay
// out their text anew. The component passed in is not resized itself; applyTextScaleChange does
// that first.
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

    if (auto* panel = overlays.getPreferencePanel())
        panel->applyTextScale();

    resized();
    relayoutChildrenRecursively (*this);
}

//==============================================================================
void OrvantisAudioProcessorEditor::setViewMode (int mode)
{
    if (mode == viewMode)
        return;

    viewMode = mode;

    trackUsageEvent (AnalyticsEvent::viewModeChanged (mode));

    // Modes 0, 1 and 2 show one view each; another value would hide all three.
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
    // A sidechain outranks the clip only while the file is not the chosen source. With the
    // sidechain chosen but absent, a loaded clip is still playable.
    const bool sidechainWins = orvantisProcessor.referenceSource.load() != referenceSourceFile
                               && orvantisProcessor.sidechainPresent.load();
    return ! (orvantisProcessor.isNonRealtime() || clipTooShort || sidechainWins);
}

void OrvantisAudioProcessorEditor::updateSourceIcons()
{
    const bool playable = isReferencePlayable();
    const bool sidechain = orvantisProcessor.sidechainPresent.load();

    // juce::File takes the name apart the same way on every platform.
    const auto name = juce::File::createFileWithoutCheckingPath (referenceStrip.getFilePath()).getFileNameWithoutExtension();
    // Shows the source in effect, not the one requested: with the file chosen but no clip loaded,
    // the sidechain is shown.
    footer.setReferenceSource (playable ? referenceSourceFile : referenceSourceSidechain, name);
    referenceStrip.setSourceToggles (playable ? referenceSourceFile : referenceSourceSidechain, sidechain);

    lastReferencePlayable = playable;
    lastSidechainPresent = sidechain;
}

void OrvantisAudioProcessorEditor::setReferenceSource (ReferenceSource source)
{
    // Written first, because updateSourceIcons decides from this atomic through
    // isReferencePlayable.
    orvantisProcessor.referenceSource.exchange (source);
    updateSourceIcons();
}

void OrvantisAudioProcessorEditor::setReferenceListening (bool listening)
{
    // The footer's own listening state is not changed here; callers such as changeListenerCallback
    // set it separately.
    orvantisProcessor.listenToGhost.exchange (listening);
    analyser.setListeningToGhost (listening);
    analyser.repaint();
}

//==============================================================================
