/*
 * Checks how HintManager picks one top hint from the entries held through HintSubscription handles
 * and reports it to its callback. addHint returns the handle that keeps an entry in the running;
 * resetting, destroying or overwriting that handle withdraws the entry, and the callback then gets
 * the new top. With no entry left, the defaults show. The tests read the outcome from the
 * recorder's list of reports or straight from getTopContent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/common/HintManager.h"

namespace
{

/** Records every top content the service reports. */
struct HintRecorder
{
    // In order of arrival and with repeats kept: a report of unchanged content adds another
    // element, which the tests that compare sizes rely on.
    std::vector<HintManager::HintContent> seen;

    void attachTo (HintManager& manager)
    {
        // The lambda holds this recorder's address, so the recorder must neither move nor die
        // while the manager can still report to it.
        manager.setCallback ([this] (const HintManager::HintContent& c) { seen.push_back (c); });
    }

    juce::String lastText() const { return seen.empty() ? juce::String ("<none>") : seen.back().text; }
};

class HintManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults come before the callback, because attaching reports the top at once and
        // that first report must already carry them.
        manager.setDefaults ("HOVER", "To see tooltips");
        recorder.attachTo (manager);
    }

    HintManager manager;
    HintRecorder recorder;
};

} // namespace

TEST_F (HintManagerTest, SettingTheCallbackReportsTheDefaultsWhenEmpty)
{
    ASSERT_EQ (recorder.seen.size(), 1u);
    EXPECT_EQ (recorder.seen[0].keys, "HOVER");
    EXPECT_EQ (recorder.seen[0].text, "To see tooltips");
}

TEST_F (HintManagerTest, HighestPriorityWinsAndEarliestAmongEquals)
{
    auto firstHover = manager.addHint ("CLICK", "first hover", HintManager::hoverPriority);
    EXPECT_EQ (recorder.lastText(), "first hover");

    auto toast = manager.addHint ("", "toast", HintManager::toastPriority);
    EXPECT_EQ (recorder.lastText(), "toast");

    auto secondHover = manager.addHint ("KEY E", "second hover", HintManager::hoverPriority);
    EXPECT_EQ (recorder.lastText(), "toast") << "a hover hint must not outrank a held toast";

    toast.reset();
    EXPECT_EQ (recorder.lastText(), "first hover") << "the earlier of two equal entries shows";

    firstHover.reset();
    EXPECT_EQ (recorder.lastText(), "second hover");
    EXPECT_EQ (recorder.seen.back().keys, "KEY E");

    secondHover.reset();
    EXPECT_EQ (recorder.lastText(), "To see tooltips");
}

TEST_F (HintManagerTest, OrderHoldsBeyondTheInsertionSortRange)
{
    // Many entries of mixed priority: the earliest of the highest priority must stay on top.
    std::vector<HintSubscription> held;
    // Priorities run 0 to 4 over and over, so entries 4, 9, 14 and on to 79 share the highest.
    // Entry 4 was added first among them and shows; once it is withdrawn, entry 9 is the earliest
    // left. A sort that is not stable can keep equals in order in a short list, so the list has to
    // be long.
    for (int i = 0; i < 80; ++i)
        held.push_back (manager.addHint ("", "p" + juce::String (i % 5) + " #" + juce::String (i), i % 5));

    EXPECT_EQ (manager.getTopContent().text, "p4 #4");
    held[4].reset();
    EXPECT_EQ (manager.getTopContent().text, "p4 #9");
    held.clear();
    EXPECT_EQ (manager.getTopContent().text, "To see tooltips");
}

TEST_F (HintManagerTest, ResettingTwiceDoesNothingTheSecondTime)
{
    auto hint = manager.addHint ("CLICK", "hover", HintManager::hoverPriority);
    hint.reset();
    const auto countAfterReset = recorder.seen.size();

    hint.reset();
    EXPECT_EQ (recorder.seen.size(), countAfterReset) << "an empty handle does nothing";
    EXPECT_TRUE (hint.isEmpty());
}

TEST_F (HintManagerTest, DestroyingAHandleWithdrawsItsEntry)
{
    {
        auto hint = manager.addHint ("CLICK", "scoped", HintManager::hoverPriority);
        EXPECT_EQ (recorder.lastText(), "scoped");
    }
    EXPECT_EQ (recorder.lastText(), "To see tooltips");
}

TEST_F (HintManagerTest, MoveAssignmentWithdrawsTheOldEntryFirst)
{
    auto older = manager.addHint ("", "older", HintManager::hoverPriority);
    HintSubscription held = manager.addHint ("", "held", HintManager::hoverPriority);
    older.reset();
    ASSERT_EQ (recorder.lastText(), "held");

    // Counted after "older" has gone, so the two reports expected below come from the add and the
    // assignment alone.
    const auto before = recorder.seen.size();
    held = manager.addHint ("", "newer", HintManager::hoverPriority);

    // The new entry is added while "held" still counts (so "held" stays on top), then the
    // assignment withdraws "held" and "newer" shows.
    ASSERT_EQ (recorder.seen.size(), before + 2);
    EXPECT_EQ (recorder.seen[before].text, "held");
    EXPECT_EQ (recorder.seen[before + 1].text, "newer");
    EXPECT_EQ (manager.getTopContent().text, "newer");

    // Move construction hands the entry over without withdrawing it, so only the reset of the new
    // handle brings the defaults back.
    HintSubscription moved (std::move (held));
    EXPECT_TRUE (held.isEmpty());
    held.reset();
    EXPECT_EQ (manager.getTopContent().text, "newer") << "the moved-from handle owns nothing";
    moved.reset();
    EXPECT_EQ (manager.getTopContent().text, "To see tooltips");
}

TEST (HintManagerLifetime, HandleOutlivingItsManagerTouchesNothing)
{
    // Declared outside the block so that the manager is destroyed first, while this handle still
    // holds an entry.
    HintSubscription survivor;
    int calls = 0;
    {
        auto manager = std::make_unique<HintManager>();
        manager->setCallback ([&calls] (const HintManager::HintContent&) { ++calls; });
        survivor = manager->addHint ("CLICK", "late", HintManager::hoverPriority);
        // Setting the callback and adding the hint may both have reported; only calls from here on
        // count.
        calls = 0;
    }
    // Under AddressSanitizer any access to the destroyed manager fails here.
    survivor.reset();
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (survivor.isEmpty());
}

TEST (HintManagerLifetime, WithoutCallbackEntriesStillOrder)
{
    HintRecorder recorder;
    HintManager manager;
    auto low = manager.addHint ("", "low", 1);
    auto high = manager.addHint ("", "high", 2);
    EXPECT_EQ (manager.getTopContent().text, "high");

    recorder.attachTo (manager);
    ASSERT_EQ (recorder.seen.size(), 1u) << "setting the callback reports the current top at once";
    EXPECT_EQ (recorder.lastText(), "high");
}

TEST (HintManagerReentrancy, ACallbackThatWithdrawsTheTopEntryStillReadsWhatItWasGiven)
{
    HintManager manager;
    HintSubscription held;
    juce::StringArray seen;
    // Keeps the callback passive while the entries are set up. It is cleared before the reset, so
    // the nested call only records.
    bool armed = false;

    manager.setCallback ([&] (const HintManager::HintContent& content)
    {
        // A listener that clears the hint it is shown (as a bar closing itself might) and only
        // then reads the text it was given.
        if (armed && content.text == "Top")
        {
            armed = false;
            held.reset();
        }
        seen.add (content.text);
    });

    auto low = manager.addHint ("CLICK", "Low", 10);
    held = manager.addHint ("KEY E", "Top", 30);
    seen.clear();

    armed = true;
    // "Other" at 5 does not outrank "Top" at 30, but adding it reports the top again and so runs
    // the armed callback. Its reset causes a nested report that appends "Low", and only then does
    // the outer call append its own text, hence the order checked below.
    auto other = manager.addHint ("KEY X", "Other", 5);

    // The withdrawal announces "Low" from inside the callback; the outer call still saw "Top".
    EXPECT_EQ (seen, juce::StringArray ({ "Low", "Top" }));
    EXPECT_EQ (manager.getTopContent().text, "Low");
}
