// What the editor hands to and takes from the online services: the update checker's answer for
// the header, and the usage events that its commands queue.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

UpdateChecker::ResultCallback OrvantisAudioProcessorEditor::makeUpdateResultCallback (OrvantisAudioProcessorEditor& editor)
{
    // The checker may answer after this editor closed: only a live editor with a header is fed.
    return [weak = juce::WeakReference<OrvantisAudioProcessorEditor> (&editor)] (const juce::String& latestVersion,
                                                                                 bool updateAvailable)
    {
        if (auto* e = weak.get(); e != nullptr && e->header != nullptr)
            e->header->setUpdateAvailable (updateAvailable, latestVersion);
    };
}

void OrvantisAudioProcessorEditor::wireHeaderServices()
{
    auto& checker = orvantisProcessor.getUpdateChecker();
    checker.setCallback (makeUpdateResultCallback (*this));
    header->setUpdateAvailable (checker.isUpdateAvailable(), checker.getLatestKnownVersion());

    wiring.assign (header->onSnapshot, [this] { takeSnapshot(); });
}

void OrvantisAudioProcessorEditor::trackUsageEvent (const AnalyticsEvent& event)
{
    if (usageEventSink)
        usageEventSink (event);
    else if (auto* analytics = orvantisProcessor.getAnalytics())
        analytics->trackEvent (event);
}
