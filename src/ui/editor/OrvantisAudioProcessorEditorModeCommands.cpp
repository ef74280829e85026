// The commands that change what is analysed or shown: the keyboard controller's actions over the
// footer, the hint-bar pills and the views, and the channel-mode change the waterfall follows.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "services/AnalyticsEvent.h"
#include "services/SettingsStore.h"

namespace
{
    /** The next entry of a pill's list, wrapping, selected and applied as a pick from its menu
        would be: the pill holds the position, so keys and the mouse continue from one index. */
    void selectNextEntry (DropdownPill& pill, int count)
    {
        if (count <= 0)
            return;

        const int index = (pill.selectedIndex + 1) % count;
        pill.setSelectedIndex (index);
        pill.repaint();
        if (pill.onChange)
            pill.onChange (index);
    }

    /** Inverts a toggle without its own click action and answers the new state. */
    bool invertSilently (juce::Button& pill)
    {
        const bool on = ! pill.getToggleState();
        pill.setToggleState (on, juce::dontSendNotification);
        return on;
    }
}

void OrvantisAudioProcessorEditor::fillModeCommandSlots (UIController::Callbacks& slots)
{
    slots.getPillState = [this]
    {
        return UIController::PillState { analyser.isFrozen(), footer.midPill.getToggleState(),
                                         footer.sidePill.getToggleState(), footer.isListening(),
                                         footer.stereoPill.getToggleState() };
    };
    slots.setFreeze = [this] (bool frozen) { setFrozenEverywhere (frozen); };
    slots.togglePrimary = [this] { clickCaptionLater (footer.midPill); };
    slots.toggleSecondary = [this] { clickCaptionLater (footer.sidePill); };
    slots.togglePrimaryOutput = [this] { footer.toggleOutputEnable (0); };
    slots.toggleSecondaryOutput = [this] { footer.toggleOutputEnable (1); };
    slots.toggleGhost = [this] { footer.setGhostState (! footer.ghostPill.getToggleState()); };
    slots.toggleHold = [this] { analyser.setPeakHold (invertSilently (footer.holdPill)); };
    slots.toggleFullscreen = [this]
    {
        setFullScreen (! fullScreen);
        analyser.setFullscreenButtonState (fullScreen);
    };

    // Three steps: "L+R" is reached only through the pill, and the cycle leaves it for "L/R".
    slots.cycleChannelMode = [this] { selectNextEntry (footer.channelPill, 3); };
    slots.cycleSlope = [this] { selectNextEntry (hintBar.slopePill, hintBar.slopePill.items.size()); };
    slots.cycleDecay = [this] { selectNextEntry (hintBar.decayPill, hintBar.decayPill.items.size()); };
    slots.cycleOverlap = [this] { selectNextEntry (hintBar.overlapPill, hintBar.overlapPill.items.size()); };
    slots.cycleFftSize = [this] { selectNextEntry (hintBar.fftPill, hintBar.fftPill.items.size()); };

    slots.cycleViewMode = [this]
    {
        const int next = viewMode == 0 ? 1 : viewMode == 1 ? 2 : 0;
        setViewMode (next);
        footer.setViewMode (next);
    };
    slots.toggleSpectralColour = [this]
    {
        if (viewMode == 1)
            oscilloscope.setSpectralColoring (invertSilently (footer.spectralPill));
    };
    slots.toggleSplitView = [this] { toggleSplitOfCurrentView(); };
}

void OrvantisAudioProcessorEditor::setFrozenEverywhere (bool frozen)
{
    analyser.setFrozen (frozen);
    oscilloscope.setFrozen (frozen);
    waterfall.setFrozen (frozen);
    footer.freezePill.setToggleState (frozen, juce::dontSendNotification);
}

void OrvantisAudioProcessorEditor::clickCaptionLater (ToggleButton& pill)
{
    // Delivered from the message queue like a button click, and always as a caption click: the
    // pill's icon zone (the output switch) belongs to Shift with the same key.
    juce::MessageManager::callAsync ([safePill = juce::Component::SafePointer<ToggleButton> (&pill)]
    {
        if (auto* p = safePill.getComponent())
        {
            invertSilently (*p);
            if (p->onTextClick)
                p->onTextClick();
        }
    });
}

void OrvantisAudioProcessorEditor::toggleSplitOfCurrentView()
{
    if (viewMode == 1)
    {
        const bool split = ! oscilloscope.isSplitView();
        oscilloscope.setSplitView (split);
        setSplitView (split);
    }
    else if (viewMode == 0)
    {
        const bool split = ! analyser.isSplitSpectrum();
        analyser.setSplitSpectrum (split);
        setSplitSpectrum (split);
    }
}

void OrvantisAudioProcessorEditor::handleChannelModeChanged (int mode)
{
    // The waterfall clears its history only when its mode really changes.
    waterfall.setChannelMode (mode);

    // A stored mode put back by a restore, a preset or the editor opening is no choice the user made.
    if (! applyingDisplayState)
        trackUsageEvent (AnalyticsEvent::channelModeChanged (mode));
}
