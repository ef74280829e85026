// The overlay host on its own: a closed panel goes later, and only the object that closed.

#include <gtest/gtest.h>

#include "support/UiTestHelpers.h"
#include "ui/editor/OverlayHost.h"

namespace
{
using orvantis::test::dispatchPendingMessages;

struct OverlayHostLifetime : ::testing::Test
{
    OverlayHostLifetime() { root.setBounds (0, 0, 1100, 600); }

    std::unique_ptr<OverlayHost> makeHost()
    {
        return std::make_unique<OverlayHost> (root, focusHome, [this] { host->layOut (root.getLocalBounds(), {}); });
    }

    static std::unique_ptr<AboutPanel> makeAbout()
    {
        return std::make_unique<AboutPanel> ("Version 1.3.8", "https://example.test");
    }

    juce::Component root, focusHome;
    std::unique_ptr<OverlayHost> host = makeHost();
};

TEST_F (OverlayHostLifetime, APanelReopenedBeforeItsDestructionSurvives)
{
    host->show (makeAbout()).onClose();
    auto* reopened = &host->show (makeAbout());

    dispatchPendingMessages();
    EXPECT_EQ (host->getAboutPanel(), reopened);
    EXPECT_TRUE (reopened->isVisible());
    ASSERT_NE (host->getBackdrop(), nullptr);
    EXPECT_TRUE (host->getBackdrop()->isVisible());
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (370, 150, 360, 300));

    // Closed again, this time it goes with its backdrop.
    host->closeAsUser (OverlayHost::Panel::about);
    dispatchPendingMessages();
    EXPECT_EQ (host->getAboutPanel(), nullptr);
    EXPECT_EQ (host->getBackdrop(), nullptr);
}

TEST_F (OverlayHostLifetime, AClosedPanelWhoseHostIsGoneIsNotTouched)
{
    auto& first = host->show (makeAbout());
    const juce::Component::SafePointer<juce::Component> closed (&first);
    first.onClose();
    host.reset();
    EXPECT_EQ (closed.getComponent(), nullptr);  // went with its host

    // A new host, quite possibly at the old one's address, opens its own panel before the old
    // destruction runs: that destruction finds no host and leaves the new panel alone.
    host = makeHost();
    auto* open = &host->show (makeAbout());
    dispatchPendingMessages();
    EXPECT_EQ (host->getAboutPanel(), open);
    EXPECT_TRUE (open->isVisible());
    ASSERT_NE (host->getBackdrop(), nullptr);
    EXPECT_TRUE (host->getBackdrop()->isVisible());
}
} // namespace
