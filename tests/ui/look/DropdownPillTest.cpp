#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/RepaintRecorder.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/ThemePalette.h"

using orvantis::test::dispatchPendingMessages;
using orvantis::test::makeMouseEvent;
using orvantis::test::paintToImage;

namespace
{
const juce::Colour accent (0xff3dcc6e);

/** Opens popup menus inside a given component instead of a desktop window: a bare X server
    without a window manager lacks the atoms a top-level window needs. */
struct InPlaceMenus : juce::LookAndFeel_V4
{
    explicit InPlaceMenus (juce::Component& hostToUse) : host (hostToUse) {}
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override { return &host; }
    juce::Component& host;
};

/** A pill in a window whose menus open in place, with a clock the test moves by hand. */
struct DropdownFixture : ::testing::Test
{
    orvantis::test::ScopedTheme dark { 0 };

    void SetUp() override
    {
        previousLookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (&menus);
        window.setBounds (0, 0, 400, 300);
        window.addAndMakeVisible (*pill);
        pill->setBounds (10, 10, 100, 28);
        pill->millisecondClock = [this] { return now; };
        pill->onChange = [this] (int index) { changes.push_back (index); };
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchPendingMessages();
        pill.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (previousLookAndFeel);
    }

    void release() { pill->mouseUp (makeMouseEvent (*pill, 20.0f, 14.0f)); }

    static bool menuIsOpen() { return juce::Component::getNumCurrentlyModalComponents() > 0; }

    /** Ends the open menu as a pick of that item id (0 dismisses) and delivers the result. */
    static void finishMenu (int itemId)
    {
        ASSERT_TRUE (menuIsOpen());
        juce::Component::getCurrentlyModalComponent()->exitModalState (itemId);
        dispatchPendingMessages();
    }

    juce::Component window;
    InPlaceMenus menus { window };
    juce::LookAndFeel* previousLookAndFeel = nullptr;
    std::unique_ptr<DropdownPill> pill = std::make_unique<DropdownPill> (juce::StringArray { "2k", "4k", "8k" }, accent);
    juce::uint32 now = 10000;
    std::vector<int> changes;
};

std::vector<bool> tickedItems (const juce::PopupMenu& menu)
{
    std::vector<bool> ticks;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ticks.push_back (it.getItem().isTicked);
    return ticks;
}
} // namespace

TEST_F (DropdownFixture, PickingAnItemSelectsItAndNotifies)
{
    pill->setSelectedIndex (1);
    EXPECT_EQ (tickedItems (pill->createMenu()), (std::vector<bool> { false, true, false }));

    release();
    finishMenu (3);
    EXPECT_EQ (pill->selectedIndex, 2);
    EXPECT_EQ (changes, (std::vector<int> { 2 }));
}

TEST_F (DropdownFixture, OutOfRangeIndexShowsNothingTickedUntilAPick)
{
    pill->setSelectedIndex (5);
    EXPECT_EQ (pill->getSelectedLabel(), "");
    EXPECT_EQ (tickedItems (pill->createMenu()), (std::vector<bool> { false, false, false }));

    release();
    finishMenu (1);
    EXPECT_EQ (pill->selectedIndex, 0);
    EXPECT_EQ (changes, (std::vector<int> { 0 }));
}

TEST_F (DropdownFixture, DismissalChangesNothingAndGuardsTheClosingClick)
{
    release();
    finishMenu (0);
    EXPECT_EQ (pill->selectedIndex, 0);
    EXPECT_TRUE (changes.empty());

    now += 199;
    release();
    EXPECT_FALSE (menuIsOpen()) << "the click that closed the menu must not re-open it";

    now += 1;
    release();
    EXPECT_TRUE (menuIsOpen()) << "200 ms after closing a click opens it again";
}

TEST_F (DropdownFixture, SetSelectedIndexRepaintsWithoutNotifying)
{
    auto& recorder = orvantis::test::RepaintRecorder::installOn (*pill);
    recorder.clear();
    pill->setSelectedIndex (2);
    EXPECT_GE (recorder.total(), 1);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (pill->getSelectedLabel(), "8k");
}

TEST_F (DropdownFixture, DisabledPillStaysClosedAndDrawsADimOutline)
{
    window.setEnabled (false);
    release();
    EXPECT_FALSE (menuIsOpen()) << "a disabled parent disables the pill";

    // The left edge pixel: half covered by the fill (which starts at x = 0.5), wholly by the
    // 1 px outline centred on x = 0.5 in dim text at 0x4c: 0.3 + 0.5 x 0.7 = 0.65 opaque.
    const auto edge = paintToImage (*pill).getPixelAt (0, 14);
    EXPECT_NEAR (edge.getFloatAlpha(), 0.3f + 0.5f * 0.7f, 0.03f) << edge.toDisplayString (true);

    window.setEnabled (true);
    const auto enabledEdge = paintToImage (*pill).getPixelAt (0, 14);
    EXPECT_NEAR (enabledEdge.getFloatAlpha(), 0.5f, 0.03f) << "no outline while enabled";
}

TEST_F (DropdownFixture, ResultForADestroyedPillIsDropped)
{
    release();
    ASSERT_TRUE (menuIsOpen());
    pill.reset();

    // JUCE still reports the closing menu (with 0): the callback must not reach the dead pill.
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
    EXPECT_FALSE (menuIsOpen());
    EXPECT_TRUE (changes.empty());
}

TEST_F (DropdownFixture, HoverBrightensTheFill)
{
    const auto restingImage = paintToImage (*pill);
    pill->mouseEnter (makeMouseEvent (*pill, 5.0f, 5.0f));
    const auto hoverImage = paintToImage (*pill);
    pill->mouseExit (makeMouseEvent (*pill, 150.0f, 5.0f));

    const auto resting = restingImage.getPixelAt (4, 2);
    const auto top = hoverImage.getPixelAt (4, 2);
    const auto bottom = hoverImage.getPixelAt (4, 26);
    EXPECT_GT (top.getPerceivedBrightness(), resting.getPerceivedBrightness());
    EXPECT_LT (bottom.getPerceivedBrightness(), top.getPerceivedBrightness());
    EXPECT_EQ (paintToImage (*pill).getPixelAt (4, 2), resting) << "leaving restores the plain fill";
}
