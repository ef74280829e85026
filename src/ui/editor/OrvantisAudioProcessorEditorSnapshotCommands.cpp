// The editor's commands that end in a file: the PNG snapshot of the current view with its toast,
// and the result of the preset-save dialog.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

namespace
{
    const juce::String snapshotKeys ("KEY E");

    juce::String makeAnalyserSummary (const SpectrumAnalyzer& analyser)
    {
        const int order = juce::jlimit (0, 30, analyser.getFftOrder());
        return "FFT " + juce::String (1 << order)
             + "  |  Slope " + juce::String (analyser.getSlopeDb(), 1) + " dB/oct"
             + "  |  " + juce::String (juce::roundToInt (analyser.getMinDb())) + ".."
             + juce::String (juce::roundToInt (analyser.getMaxDb())) + " dB";
    }
}

//==============================================================================
SnapshotCaption OrvantisAudioProcessorEditor::makeSnapshotCaption() const
{
    SnapshotCaption caption;
    caption.version = JucePlugin_VersionString;
    caption.view = viewModeEventName (viewMode);
    caption.channelMode = channelModeEventName (footer.channelPill.selectedIndex);
    if (viewMode == 0)
        caption.details = makeAnalyserSummary (analyser);
    return caption;
}

void OrvantisAudioProcessorEditor::showToast (const juce::String& message)
{
    // One handle: the new toast replaces whatever the last one still shows.
    toast = hintManager.addHint (snapshotKeys, message, HintManager::toastPriority);
}

void OrvantisAudioProcessorEditor::scheduleToastWithdrawal()
{
    // The withdrawal may come after the editor closed; it resets the handle whatever toast it holds.
    auto withdraw = [weak = juce::WeakReference<OrvantisAudioProcessorEditor> (this)]
    {
        if (auto* editor = weak.get())
            editor->toast.reset();
    };

    if (scheduleAfterDelay)
        scheduleAfterDelay (toastWithdrawalDelayMs, std::move (withdraw));
    else
        juce::Timer::callAfterDelay (toastWithdrawalDelayMs, std::move (withdraw));
}

void OrvantisAudioProcessorEditor::takeSnapshot()
{
    if (overlays.isAnyOpen())
    {
        showToast ("Close the panel first");
        return;
    }

    const auto caption = makeSnapshotCaption();
    toast.reset();  // not in the picture

    // Only the composing holds the message thread; the PNG is encoded and written on the
    // writer's thread.
    auto image = composeSnapshotImage (contentRoot, caption);
    const auto folder = getSnapshotFolder();
    if (! image.isValid() || folder == juce::File())
    {
        showToast ("Snapshot failed to save");
        return;
    }

    snapshotWriter.write (std::move (image), folder, juce::Time::getCurrentTime(),
                          [weak = juce::WeakReference<OrvantisAudioProcessorEditor> (this)] (const juce::File& written)
                          {
                              if (auto* editor = weak.get())
                                  editor->snapshotWritten (written);
                          });
}

void OrvantisAudioProcessorEditor::snapshotWritten (const juce::File& written)
{
    if (written == juce::File())
    {
        showToast ("Snapshot failed to save");
        return;
    }

    desktopOpener.revealFile (written);

    const auto folderText = snapshotFolderDisplayText();
    showToast (folderText.isNotEmpty() ? "Saved to " + folderText : juce::String ("Snapshot saved"));
    scheduleToastWithdrawal();
}

//==============================================================================
bool OrvantisAudioProcessorEditor::savePresetNamed (int modalResult, const juce::String& typedName)
{
    if (modalResult != 1)
        return false;

    const auto name = typedName.trim();
    if (name.isEmpty())
        return false;

    const bool saved = presetManager.savePreset (name);
    if (header != nullptr)
        header->updatePresetLabel();

    // Only a preset that exists on disk counts as saved.
    if (saved)
        trackUsageEvent (AnalyticsEvent::presetSaved (name));

    return saved;
}
