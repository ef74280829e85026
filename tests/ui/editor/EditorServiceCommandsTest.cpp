#include <vector>

#include "state/StateIds.h"
#include "services/SettingsStore.h"
#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;

class EditorServiceCommands : public EditorFixture
{
protected:
    OrvantisAudioProcessorEditor& openRecordingEditor()
    {
        auto& e = openEditor();
        e.usageEventSink = [this] (const AnalyticsEvent& event) { events.push_back (event.name + " " + event.params["mode"] + event.params["name"]); };
        return e;
    }

    std::vector<juce::String> events;
};

TEST_F (EditorServiceCommands, TheCommandsQueueTheirUsageEvents)
{
    auto& e = openRecordingEditor();

    e.getFooter().viewPill.onChange (1);  // a pick from the view pill
    e.setViewMode (1);                    // no change: no event
    e.getFooter().channelPill.onChange (2);
    e.getFooter().channelPill.onChange (2);  // every run of the command counts
    ASSERT_NE (e.getHeader(), nullptr);
    e.getHeader()->onPresetLoaded ("Init");

    const std::vector<juce::String> expected { "view_mode_changed Oscilloscope", "channel_mode_changed Tonal/Transient",
                                               "channel_mode_changed Tonal/Transient", "preset_loaded Init" };
    EXPECT_EQ (events, expected);
}

// Only the user's own pick of a channel mode counts. A stored one that the editor applies (as it
// does when it opens, after a restore and for a preset) does not.
TEST_F (EditorServiceCommands, AStoredChannelModeQueuesNoEvent)
{
    processor.displayState.setProperty (StateIds::channelMode, 3, nullptr);
    auto& e = openRecordingEditor();
    EXPECT_EQ (e.getFooter().channelPill.selectedIndex, 3);

    e.applyDisplayState (processor.displayState);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    orvantis::test::dispatchPendingMessages();
    e.getPresetManager().initialisePreset();
    EXPECT_EQ (e.getFooter().channelPill.selectedIndex, 0);
    EXPECT_TRUE (events.empty());

    e.getFooter().channelPill.onChange (1);
    EXPECT_EQ (events, std::vector<juce::String> { "channel_mode_changed Left/Right" });
}

TEST_F (EditorServiceCommands, TheHeaderStartsFromTheStoredAnswerAndFollowsTheChecker)
{
    struct Case { const char* stored; bool available; };
    const Case cases[] = { { "", false }, { "1.3.8", false }, { "1.4.0", true } };

    for (const auto& c : cases)
    {
        writeRawSettings ({ { SettingsKeys::latestKnownVersion, c.stored } });
        auto& e = openEditor();
        ASSERT_NE (e.getHeader(), nullptr);
        EXPECT_EQ (e.getHeader()->isUpdateAvailable(), c.available) << c.stored;
        EXPECT_EQ (e.getHeader()->getLatestVersion(), c.stored);
        closeEditor();
    }

    auto& e = openEditor();
    auto onResult = OrvantisAudioProcessorEditor::makeUpdateResultCallback (e);
    onResult ("2.0.1", true);
    EXPECT_TRUE (e.getHeader()->isUpdateAvailable());
    EXPECT_EQ (e.getHeader()->getLatestVersion(), "2.0.1");

    // An answer after the editor closed finds no editor and touches nothing.
    closeEditor();
    onResult ("2.0.2", true);
}

} // namespace
