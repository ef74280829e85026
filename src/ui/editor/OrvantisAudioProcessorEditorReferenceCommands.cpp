// The commands that keep the processor's listen flag and comparison source, the footer's
// reference and listen pills, the views' ghost availability and the reference strip consistent;
// which panel of the metering column shows; and audio files dropped on the editor.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "ui/reference/ReferenceStripRules.h"

// Routes events from the reference strip and the keyboard controller into editor methods that
// update the processor's atomics, the footer and the views together. When the availability of a
// source changes, the footer and the views learn of it first, and listening is then switched off.
// A finished load either makes the file the comparison source or only refreshes the icons. A
// dropped file opens the strip if it is closed and is then loaded through it.
void OrvantisAudioProcessorEditor::wireReferenceStrip()
{
    wiring.assign (referenceStrip.getHostSampleRate, [this] { return orvantisProcessor.getSampleRate(); });
    wiring.assign (referenceStrip.isListeningToReference, [this] { return orvantisProcessor.listenToGhost.load(); });
    wiring.assign (referenceStrip.onStateChanged, [this] { storeDisplayStateInProcessor(); });
    wiring.assign (referenceStrip.onLoaded, [this] (bool ok) { referenceLoadFinished (ok); });
    wiring.assign (referenceStrip.onSourceChanged, [this] (ReferenceSource source) { setReferenceSource (source); });
    wiring.assign (referenceStrip.onClose, [this] { toggleReferenceStrip(); });

    // Gives pollState its starting value, so the first poll requests a loop analysis only if the
    // rate has changed since.
    lastSampleRate = orvantisProcessor.getSampleRate();
}

void OrvantisAudioProcessorEditor::fillReferenceSlots (UIController::Callbacks& slots)
{
    slots.isReferenceListenAvailable = [this] { return orvantisProcessor.ghostActive.load(); };
    // This slot writes the flag directly and leaves the footer alone; setReferenceListening below
    // goes through setListeningFromKey, which checks for a source and moves the footer too.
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
    // The processor's flag and the analyser's state are cleared explicitly, so they end up off
    // even if the footer was off already.
    setReferenceListening (false);
    updateSourceIcons();
}

void OrvantisAudioProcessorEditor::setListeningFromKey (bool listening)
{
    // As on the footer's listen icon: switching on needs a source, switching off never fails.
    if (listening && ! footer.isGhostSourceAvailable())
        return;

    // The footer is touched only on a real change, but the flag below is written either way, which
    // brings the two back in line if they differed.
    if (listening != footer.isListening())
        footer.setListening (listening);
    setReferenceListening (listening);
}

void OrvantisAudioProcessorEditor::toggleReferenceStrip()
{
    footer.toggleReferencePanel();
}

void OrvantisAudioProcessorEditor::referenceStripToggled (bool open)
{
    // layoutContent receives only the bounds, so the new open state must be in the member before
    // the call.
    referenceStripOpen = open;
    layoutContent (contentRoot.getLocalBounds());
    storeDisplayStateInProcessor();
}

void OrvantisAudioProcessorEditor::referenceLoadFinished (bool ok)
{
    // Failed loads, and loads marked to keep the source, leave the selection alone. The icons are
    // refreshed on both paths, since setReferenceSource does it as well.
    if (ok && ! referenceStrip.keepSourceOnLoad)
        setReferenceSource (referenceSourceFile);
    else
        updateSourceIcons();
}

//==============================================================================
void OrvantisAudioProcessorEditor::showMeteringPanel (bool stereo, bool show)
{
    meteringColumn.show (stereo, show);
    // The pills are read back from the column rather than set from the arguments, so they match
    // whatever it now shows.
    syncMeterPills();
    resized();
}

void OrvantisAudioProcessorEditor::syncMeterPills()
{
    footer.stereoPill.setToggleState (meteringColumn.isStereoShown(), juce::dontSendNotification);
    footer.lufsPill.setToggleState (meteringColumn.isLoudnessShown(), juce::dontSendNotification);
}

void OrvantisAudioProcessorEditor::setStereoPanelVisible (bool shown)
{
    showMeteringPanel (true, shown);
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
    // False keeps the overlay from taking the keyboard focus.
    dropOverlay.toFront (false);
}

void OrvantisAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    dropOverlay.setVisible (false);
}

void OrvantisAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Hidden ahead of the early return, so a drop without a usable file removes the overlay too.
    dropOverlay.setVisible (false);

    // Only the first supported file counts: given a text file and then two supported audio files,
    // the second entry is loaded and the third ignored.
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
