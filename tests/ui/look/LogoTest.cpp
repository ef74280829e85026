/*
 * Checks the logo's geometry, its painted colours and how presses are split between the hot-spot
 * and the animation toggle. All geometry scales with the component height through one unit, so the
 * fixture's 60 px height gives unit 1 and its bounds read directly as units. Painting is what sets
 * the hot-spot, so a test that needs it must paint first. The callbacks only record what happened,
 * and the tests compare those records after simulated presses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/Logo.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/ThemePalette.h"

using orvantis::test::makeMouseEvent;

namespace
{
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-4f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-4f) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-4f) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-4f) << what;
}

struct LogoFixture : ::testing::Test
{
    orvantis::test::ScopedTheme dark { 0 };

    void SetUp() override
    {
        logo.setBounds (0, 0, 240, 60);
        logo.setVisible (true);
        logo.onHotspotClick = [this] { ++hotspotClicks; };
        logo.onAnimationToggled = [this] (bool on) { toggles.push_back (on); };
    }

    Logo logo;
    int hotspotClicks = 0;
    std::vector<bool> toggles;
};
} // namespace

TEST (LogoGeometry, UnitsAtHeight24)
{
    const auto u = Logo::getUnit (24);
    EXPECT_FLOAT_EQ (u, 0.4f);
    // Dividing by 0.4 gives units: bar 1 sits at (15, 7) and is 9 by 48, bar 4 sits at (60, 36)
    // and is 9 by 19. Both end at y = 22 px, so they share a baseline.
    expectRect (Logo::getBarBounds (1, u), { 6.0f, 2.8f, 3.6f, 19.2f }, "bar 1");
    expectRect (Logo::getBarBounds (4, u), { 24.0f, 14.4f, 3.6f, 7.6f }, "bar 4");
    expectRect (Logo::getSeparatorBounds (u), { 34.0f, 4.0f, 0.8f, 15.2f }, "separator");
    EXPECT_NEAR (Logo::getWordmarkStart (u), 40.8f, 1.0e-4f);

    Logo logo;
    logo.setBounds (0, 0, 200, 24);
    EXPECT_TRUE (logo.hitTest (0, 0));
    // 220 units times 0.4 is 88 px, and the limit is inclusive: column 88 still hits, 89 does not.
    EXPECT_TRUE (logo.hitTest (88, 23)) << "the mark is 220 units wide";
    EXPECT_FALSE (logo.hitTest (89, 5)) << "clicks right of the wordmark fall through";
    EXPECT_FALSE (logo.hitTest (-1, 5));
}

TEST_F (LogoFixture, FirstClickBeforeAnyPaintTogglesTheAnimation)
{
    // A press at (0, 0) is the case where an empty rectangle could be mistaken for a match.
    EXPECT_TRUE (logo.getHotspot().isEmpty());
    logo.mouseDown (makeMouseEvent (logo, 0.0f, 0.0f));
    EXPECT_EQ (hotspotClicks, 0);
    ASSERT_EQ (toggles.size(), 1u);
    EXPECT_TRUE (logo.isAnimating());
}

TEST_F (LogoFixture, TwoClicksOutsideTheHotspotStartAndStop)
{
    EXPECT_NE (dynamic_cast<PixelAlignedCachedImage*> (logo.getCachedComponentImage()), nullptr);

    logo.mouseDown (makeMouseEvent (logo, 20.0f, 30.0f));
    EXPECT_TRUE (logo.isAnimating());
    EXPECT_EQ (logo.getCachedComponentImage(), nullptr) << "no caching while the bars move";

    logo.mouseDown (makeMouseEvent (logo, 20.0f, 30.0f));
    EXPECT_FALSE (logo.isAnimating());
    EXPECT_NE (dynamic_cast<PixelAlignedCachedImage*> (logo.getCachedComponentImage()), nullptr);

    EXPECT_EQ (toggles, (std::vector<bool> { true, false }));
    EXPECT_EQ (hotspotClicks, 0);
}

TEST_F (LogoFixture, HotspotIsTheFirstLetterAsPainted)
{
    orvantis::test::paintToImage (logo);
    const auto spot = logo.getHotspot();
    ASSERT_FALSE (spot.isEmpty());
    EXPECT_NEAR (spot.getX(), Logo::getWordmarkStart (1.0f), 1.0e-4f);
    EXPECT_FLOAT_EQ (spot.getHeight(), 60.0f);
    EXPECT_GT (spot.getWidth(), 4.0f);
    EXPECT_LT (spot.getWidth(), 24.0f) << "one letter of a 24 px font";

    logo.mouseDown (makeMouseEvent (logo, spot.getX(), spot.getY()));
    EXPECT_EQ (hotspotClicks, 1) << "left and top edges belong to the hot-spot";
    // The press misses the hot-spot and reaches the toggle instead, which accounts for the single
    // true recorded below.
    logo.mouseDown (makeMouseEvent (logo, spot.getRight(), 30.0f));
    EXPECT_EQ (hotspotClicks, 1) << "the right edge does not";
    EXPECT_EQ (toggles, (std::vector<bool> { true }));
}

TEST_F (LogoFixture, BarsTakeTheAccentWhileAnimatingAndPhaseWraps)
{
    // At unit 1 bar 1 spans 15 to 24 across and 7 to 55 down, so its centre (19.5, 31) truncates
    // to pixel (19, 31).
    const auto bar1Centre = Logo::getBarBounds (1, 1.0f).getCentre().toInt();

    auto still = orvantis::test::paintToImage (logo);
    EXPECT_EQ (still.getPixelAt (bar1Centre.x, bar1Centre.y), currentPalette.textBright);

    logo.mouseDown (makeMouseEvent (logo, 20.0f, 30.0f));
    auto moving = orvantis::test::paintToImage (logo);
    EXPECT_EQ (moving.getPixelAt (bar1Centre.x, bar1Centre.y), currentPalette.primaryTrace);

    float highest = 0.0f;
    // Ticking by hand needs no message loop. The peak must come within one step of the wrap
    // without passing it, so 9000 ticks have to cover a full cycle; a smaller phaseStep could need
    // more.
    for (int i = 0; i < 9000; ++i)
    {
        logo.timerCallback();
        highest = juce::jmax (highest, logo.getPhase());
    }
    EXPECT_LE (highest, Logo::phaseWrap);
    EXPECT_GT (highest, Logo::phaseWrap - Logo::phaseStep);
    logo.mouseDown (makeMouseEvent (logo, 20.0f, 30.0f));
}
