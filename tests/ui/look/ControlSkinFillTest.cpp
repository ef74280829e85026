/*
 * Paints single controls into images while a background picture is active and checks that their
 * fill is translucent enough to let it show. The fixture selects the theme and picture, and each
 * case then builds a control, which is sized, painted and probed at one pixel of its fill.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/PillButton.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ToggleButton.h"

using orvantis::test::makeMouseEvent;
using orvantis::test::paintToImage;

namespace
{
/** Theme "Halloween" with its own background picture at the default opacity. */
struct PictureBehindControls : ::testing::Test
{
    void SetUp() override
    {
        // If no picture loads, the assertion below skips the test body, but TearDown still runs.
        SkinBackground::getInstance().setSource (SkinBackground::themeDefault, {}, 0.35f);
        ASSERT_TRUE (SkinBackground::getInstance().hasPicture());
    }

    void TearDown() override { SkinBackground::getInstance().reset(); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the theme holds
    // throughout both.
    orvantis::test::ScopedTheme halloween { 3 };
};
} // namespace

TEST_F (PictureBehindControls, FillsLetThePictureThrough)
{
    // An opaque fill colour, for example, must come out at alpha 0.55.
    const auto expectedAlpha = currentPalette.controlFill.getFloatAlpha() * 0.55f;

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Point<int> probe;
    };

    const Case cases[] = {
        { "pill button", [] { return std::make_unique<PillButton> ("CAL", currentPalette.controlAccent, 14.0f); }, { 4, 12 } },
        { "dropdown pill", [] { return std::make_unique<DropdownPill> (juce::StringArray { "2k" }, currentPalette.accent); }, { 4, 12 } },
        { "hovered toggle (top row)", []
          {
              auto toggle = std::make_unique<ToggleButton> ("HOLD", currentPalette.accent, 14.0f);
              toggle->setSize (80, 28);
              toggle->setVisible (true);
              toggle->setState (juce::Button::buttonOver);
              return std::unique_ptr<juce::Component> (std::move (toggle));
          },
          { 4, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto control = c.make();
        // The toggle has set its own size of 80 x 28 and keeps it. Controls without a width get 80
        // x 24, which puts the probe at y = 12 at half height.
        if (control->getWidth() == 0)
            control->setSize (80, 24);

        const auto pixel = paintToImage (*control).getPixelAt (c.probe.x, c.probe.y);
        EXPECT_NEAR (pixel.getFloatAlpha(), expectedAlpha, 0.02f) << pixel.toDisplayString (true);
    }
}
