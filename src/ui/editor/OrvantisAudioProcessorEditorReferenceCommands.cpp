// The commands that keep the processor's listen flag and comparison source, the footer's
// reference and listen pills, the views' ghost availability and the reference strip consistent;
// the two meter panels that share the metering column; and audio files dropped on the editor.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "services/SettingsStore.h"
#include "ui/reference/ReferenceStripRules.h"

void OrvantisAudioProcessorEditor::wireReferenceStrip()
{
    referenceStrip.getHostSampleRate = [this] { return orvantisProcessor.getSampleRate(); };
    referenceStrip.isListeningToReference = [this] { return orvantisProcessor.listenToGhost.load(); };
    referenceStrip.onStateChanged = [this] { storeDisplayStateInProcessor(); };
    referenceStrip.onLoaded = [this] (bool ok) { referenceLoadFinished (ok); };
    referenceStrip.onSourceChanged = [this] (ReferenceSource source) { setReferenceSource (source); };
    referenceStrip.onClose = [this] { toggleReferenceStrip(); };

    footer.onListenToggled = [this] (bool listening) { setReferenceListening (listening); };
    lastSampleRate = orvantisProcessor.getSampleRate();
}

void OrvantisAudioProcessorEditor::fillReferenceSlots (UIController::Callbacks& slots)
{
    slots.isReferenceListenAvailable = [this] { return orvantisProcessor.ghostActive.load(); };
    slots.setReferenceListenFlag = [this] (bool listening) { setReferenceListening (listening); };
    slots.onReferenceAvailabilityChanged = [this] (bool available) { referenceAvailabilityChanged (available); };
    slots.setReferenceListening = [this] (bool listening) { setListeningFromKey (listening); };
    slots.setStereoPanelVisible = [this] (bool shown) { setStereoPanelVisible (shown); };
    slots.toggleReferencePanel = [this] { toggleReferenceStrip(); };
    slots.takeSnapshot = [this] { takeSnapshot(); };
}

//==============================================================================
void OrvantisAudioProcessorEditor::referenceAvailabilityChanged (bool available)
{
    footer.setGhostSourceAvailable (available);
    analyser.setGhostSourceAvailable (available);
    oscilloscope.setGhostSourceAvailable (available);
    waterfall.setGhostSourceAvailable (available);

    // What the user listened to has gone or been replaced: listening never outlives its source.
    footer.setListening (false);
    setReferenceListening (false);
    updateSourceIcons();
}

void OrvantisAudioProcessorEditor::setListeningFromKey (bool listening)
{
    // As on the footer's listen icon: switching on needs a source, switching off never fails.
    if (listening && ! footer.isGhostSourceAvailable())
        return;

    if (listening != footer.ghostPill.active)
        footer.setListening (listening);
    setReferenceListening (listening);
}

void OrvantisAudioProcessorEditor::toggleReferenceStrip()
{
    footer.toggleReferencePanel();
}

void OrvantisAudioProcessorEditor::referenceStripToggled (bool open)
{
    referenceStripOpen = open;
    layoutContent (contentRoot.getLocalBounds());
    storeDisplayStateInProcessor();
}

void OrvantisAudioProcessorEditor::referenceLoadFinished (bool ok)
{
    if (ok && ! referenceStrip.keepSourceOnLoad)
        setReferenceSource (referenceSourceFile);
    else
        updateSourceIcons();
}

//==============================================================================
void OrvantisAudioProcessorEditor::showMeteringPanel (bool stereo, bool show)
{
    // One metering panel at a time: showing one switches the other and its pill off.
    auto& shown = stereo ? stereoPanelShown : loudnessPanelShown;
    auto& otherShown = stereo ? loudnessPanelShown : stereoPanelShown;
    auto& panel = stereo ? static_cast<juce::Component&> (stereoPanel) : loudnessPanel;
    auto& otherPanel = stereo ? static_cast<juce::Component&> (loudnessPanel) : stereoPanel;
    auto& otherPill = stereo ? footer.lufsPill : footer.stereoPill;

    shown = show;
    panel.setVisible (show);
    if (show && otherShown)
    {
        otherShown = false;
        otherPanel.setVisible (false);
        otherPill.setToggleState (false, juce::dontSendNotification);
    }
    resized();
}

void OrvantisAudioProcessorEditor::setStereoPanelVisible (bool shown)
{
    footer.stereoPill.setToggleState (shown, juce::dontSendNotification);
    showMeteringPanel (true, shown);
}

void OrvantisAudioProcessorEditor::setGoniometerMode (GoniometerMode mode)
{
    stereoPanel.setGoniometerMode ((int) mode);
}

void OrvantisAudioProcessorEditor::setLoudnessScaleRange (float minimum, float maximum)
{
    loudnessPanel.setScaleRange (minimum, maximum);
}

void OrvantisAudioProcessorEditor::setLoudnessTarget (float target)
{
    loudnessPanel.setTarget (target);
}

void OrvantisAudioProcessorEditor::setLoudnessResetOnPlay (bool shouldReset)
{
    orvantisProcessor.resetLoudnessOnPlay.store (shouldReset);
}

void OrvantisAudioProcessorEditor::setLoudnessUnitChoice (int unit)
{
    if (unit == -1)
        return;

    loudnessPanel.setUnit (unit);
    setLufsUnit (unit);
}

//==============================================================================
bool OrvantisAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return containsSupportedAudioFile (files);
}

void OrvantisAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    dropOverlay.setBounds (0, 0, contentRoot.getWidth(), contentRoot.getHeight());
    dropOverlay.setVisible (true);
    dropOverlay.toFront (false);
}

void OrvantisAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    dropOverlay.setVisible (false);
}

void OrvantisAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dropOverlay.setVisible (false);

    const auto* path = std::find_if (files.begin(), files.end(), [] (const juce::String& p) { return isSupportedAudioFile (p); });
    if (path == files.end())
        return;

    if (! referenceStripOpen)
    {
        footer.setReferencePanelOpen (true);
        referenceStripOpen = true;
        layoutContent (contentRoot.getLocalBounds());
    }

    // A file the user brought in: once loaded it becomes the comparison source.
    referenceStrip.openReferenceFile (*path);
}
