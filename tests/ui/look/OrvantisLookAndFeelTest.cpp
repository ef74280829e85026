/*
 * Checks the look-and-feel's lifetime as JUCE's default, the colours it derives from a theme, what
 * it paints and the fonts it resolves. Theme, text scale and skin background are process-wide, so
 * the fixture resets them around each test. A look-and-feel built directly has no theme colours
 * until applyThemeColours copies them, and it has to be called again after a theme change. Drawing
 * tests call the draw methods on a transparent image and then read pixels back, with no window
 * involved.
 */
#include <gtest/gtest.h>

#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    class LookAndFeelTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { restore(); }
        void TearDown() override { restore(); }

        // Runs before and after each test, so neither an earlier suite's leftovers nor this test's
        // changes leak through. Theme 2 is the baseline that the expected colours below rely on.
        static void restore()
        {
            setCurrentTheme (2);
            Typography::setTextScale (1.0f);
            SkinBackground::getInstance().setSource (SkinBackground::themeDefault, {}, 0.35f);
            SkinBackground::getInstance().setAnimate (false);
            SkinBackground::getInstance().reset();
        }

        // Starts fully transparent, so an alpha of 0 later proves that nothing was drawn at that
        // pixel.
        static juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

        // Tells whether some fully opaque pixel in the area matches the colour, each channel
        // within the tolerance. Blended edge pixels with lower alpha are skipped, so a shape must
        // have a solid part to be found. The area must lie inside the image for the search to mean
        // anything.
        static bool containsColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 2)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    if (c.getAlpha() == 255 && std::abs (c.getRed() - colour.getRed()) <= tolerance
                        && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                        && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                        return true;
                }
            return false;
        }
    };
}

TEST_F (LookAndFeelTest, SharedInstanceIsJuceDefaultOnlyWhileHeld)
{
    // A weak pointer watches the holder without keeping it alive, which a shared one would do and
    // so defeat the test.
    std::weak_ptr<OrvantisLnfHolder> firstSeen;
    {
        auto first = getSharedLookAndFeel();
        auto second = getSharedLookAndFeel();
        EXPECT_EQ (first, second);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->lookAndFeel);
        firstSeen = first;
    }

    // Both shared pointers ended with the block. Expiry shows that nothing else owns the holder,
    // and the cast below shows that JUCE's default no longer points at it.
    EXPECT_TRUE (firstSeen.expired());
    EXPECT_EQ (dynamic_cast<OrvantisLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // The theme changes while no holder exists, so the next one has to read the palette when it is
    // created.
    setCurrentTheme (6);
    auto third = getSharedLookAndFeel();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &third->lookAndFeel);
    EXPECT_EQ (third->lookAndFeel.accentColour, getThemePalette (6).accent) << "coloured from the then-current palette";
}

TEST_F (LookAndFeelTest, ThemeColoursAreCopiedAndDerived)
{
    OrvantisLookAndFeel lnf;
    // The colour members start as transparent black; reading them before applyThemeColours would
    // draw nothing.
    EXPECT_EQ (lnf.backgroundColour.getARGB(), 0u);
    EXPECT_EQ (lnf.accentColour.getARGB(), 0u);

    lnf.applyThemeColours();
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff2a2c34u);
    EXPECT_EQ (lnf.findColour (juce::Slider::thumbColourId), getThemePalette (2).accent);
    EXPECT_EQ (lnf.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0u);
    // The accent 4c8bd8 with its alpha replaced by 0x38.
    EXPECT_EQ (lnf.findColour (juce::ComboBox::buttonColourId).getARGB(), 0x384c8bd8u);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getAlpha(), 0x4c);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::highlightColourId).getAlpha(), 0x66);
    EXPECT_EQ (lnf.findColour (juce::AlertWindow::outlineColourId), getThemePalette (2).panel);

    // Arrow: accent 4c8bd8 brighter(0.35): each channel 255 - (255 - c) / 1.35, truncated.
    const auto arrow = lnf.findColour (juce::ComboBox::arrowColourId);
    // Truncating 255 - x equals 255 - ceil (x). For red, 179 / 1.35 is 132.6, so the result is 255
    // - 133 = 122; for blue, 39 / 1.35 is 28.9, giving 226.
    EXPECT_EQ (arrow.getRed(), 255 - (int) std::ceil ((255 - 0x4c) / 1.35));
    EXPECT_EQ (arrow.getBlue(), 255 - (int) std::ceil ((255 - 0xd8) / 1.35));

    // The same object is recoloured, which shows that a second call replaces every colour checked
    // here rather than keeping theme 2's.
    setCurrentTheme (8);
    lnf.applyThemeColours();
    EXPECT_EQ (lnf.findColour (juce::Slider::thumbColourId).getARGB(), 0xffff9e2cu);
    EXPECT_EQ (lnf.findColour (juce::ToggleButton::tickDisabledColourId), getThemePalette (8).textDim);
    EXPECT_EQ (lnf.panelColour, getThemePalette (8).panel);
}

TEST_F (LookAndFeelTest, ButtonBackgroundUsesTheControlFillAndTheSkinAlpha)
{
    OrvantisLookAndFeel lnf;
    juce::TextButton button ("x");
    button.setSize (40, 20);

    // Paints the background alone and returns the centre pixel, away from the rounded or outlined
    // edges. The red passed in must not show up in any result.
    const auto paintBackground = [&] (bool highlighted)
    {
        auto image = blank (40, 20);
        juce::Graphics g (image);
        lnf.drawButtonBackground (g, button, juce::Colours::red, highlighted, false);
        return image.getPixelAt (20, 10);
    };

    setCurrentTheme (0);
    // The highlighted fill is the plain one brightened by 0.1: 0x0d becomes 255 - 242 / 1.1 = 35,
    // which is 0x23, and 0x0f becomes 0x24.
    EXPECT_EQ (paintBackground (true).getARGB(), 0xff232423u);
    EXPECT_EQ (paintBackground (false).getARGB(), 0xff0d0f0du);

    setCurrentTheme (6);   // its own picture shows
    const auto translucent = paintBackground (false);
    // The image stores colour multiplied by alpha, so reading a translucent pixel back can be off
    // by a step; hence the tolerances.
    EXPECT_NEAR (translucent.getAlpha(), 0x8c, 1);
    EXPECT_NEAR (translucent.getRed(), 0x0b, 2);
}

TEST_F (LookAndFeelTest, SliderThumbRadiusFollowsTheThickness)
{
    OrvantisLookAndFeel lnf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);

    struct Case { juce::Slider::SliderStyle style; int w, h, expected; };
    // The radius is half the thickness, rounded down and capped at 12. Thickness is the height for
    // horizontal styles and the bar, and the width for the others: 17 gives 8, 40 is capped to 12,
    // and the rotary's width of 9 gives 4.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 200, 30, 12 }, { juce::Slider::LinearHorizontal, 200, 17, 8 },
        { juce::Slider::TwoValueHorizontal, 200, 10, 5 }, { juce::Slider::LinearVertical, 14, 200, 7 },
        { juce::Slider::LinearBar, 200, 40, 12 }, { juce::Slider::Rotary, 9, 200, 4 },
    };

    for (const auto& c : cases)
    {
        slider.setSliderStyle (c.style);
        slider.setSize (c.w, c.h);
        EXPECT_EQ (lnf.getSliderThumbRadius (slider), c.expected) << (int) c.style << " " << c.w << "x" << c.h;
    }
}

TEST_F (LookAndFeelTest, LinearSlidersDrawTracksAndOnlySingleValuesGetAThumb)
{
    OrvantisLookAndFeel lnf;
    lnf.applyThemeColours();
    juce::Slider slider;
    slider.setLookAndFeel (&lnf);
    slider.setSize (200, 30);
    const auto thumbOuter = lnf.accentColour.brighter (0.5f);
    const auto thumbInner = lnf.accentColour.darker (0.2f);

    const auto draw = [&] (juce::Slider::SliderStyle style)
    {
        slider.setSliderStyle (style);
        auto image = blank (200, 30);
        juce::Graphics g (image);
        // The value sits at x = 120 and the range ends at 40 and 160. Each sample area below
        // follows from these three positions and the middle row, y = 15.
        lnf.drawLinearSlider (g, 0, 0, 200, 30, 120.0f, 40.0f, 160.0f, style, slider);
        return image;
    };

    const auto single = draw (juce::Slider::LinearHorizontal);
    // A small square around the thumb's centre (120, 15) finds the inner colour; the larger one
    // below also takes in the outer ring.
    EXPECT_TRUE (containsColour (single, thumbInner, { 117, 12, 6, 6 }));
    EXPECT_TRUE (containsColour (single, thumbOuter, { 112, 5, 16, 20 }));
    EXPECT_TRUE (containsColour (single, lnf.gridColour, { 170, 13, 20, 4 })) << "background track right of the thumb";

    const auto two = draw (juce::Slider::TwoValueHorizontal);
    EXPECT_TRUE (containsColour (two, lnf.gridColour, { 170, 13, 20, 4 }));
    EXPECT_TRUE (containsColour (two, lnf.accentColour.brighter (0.15f), { 60, 13, 80, 4 }, 16)) << "value track between the values";
    // The whole image is searched, so a thumb at any of the three positions would fail the test.
    EXPECT_FALSE (containsColour (two, thumbOuter, { 0, 0, 200, 30 }));
    EXPECT_FALSE (containsColour (two, thumbInner, { 0, 0, 200, 30 }));

    const auto bar = draw (juce::Slider::LinearBar);
    // A bar is filled up to the value: x = 60 lies before 120 and is painted, x = 160 lies past it
    // and stays transparent.
    EXPECT_EQ (bar.getPixelAt (60, 15), lnf.findColour (juce::Slider::trackColourId));
    EXPECT_EQ (bar.getPixelAt (160, 15).getAlpha(), 0);
    slider.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TickBoxIsAFilledBoxWithTheTickOnlyWhenTicked)
{
    OrvantisLookAndFeel lnf;
    lnf.applyThemeColours();
    juce::ToggleButton toggle ("t");
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);

    for (bool ticked : { false, true })
    {
        auto image = blank (30, 30);
        {
            juce::Graphics g (image);
            lnf.drawTickBox (g, toggle, 2.0f, 2.0f, 26.0f, 26.0f, ticked, true, false, false);
        }
        // This pixel is just inside the box's left edge, clear of the tick, so it shows the box
        // fill in both states.
        EXPECT_EQ (image.getPixelAt (4, 15), lnf.gridColour) << ticked;
        // Red is set on the toggle itself, so finding it also shows that the component's own tick
        // colour is used.
        EXPECT_EQ (containsColour (image, juce::Colours::red, { 6, 6, 18, 18 }, 8), ticked) << ticked;
    }
}

TEST_F (LookAndFeelTest, FontsFollowTheTextScaleAndResolveToTheEmbeddedFaces)
{
    // Holding the shared instance keeps it as JUCE's default, which the typeface lookups at the
    // end depend on.
    auto holder = getSharedLookAndFeel();
    auto& lnf = holder->lookAndFeel;
    Typography::setTextScale (1.3f);

    juce::ComboBox box;
    box.setSize (100, 40);
    // The font is the smaller of the scaled size and 0.85 of the box height. At 40 px that is 20.8
    // against 34, so the scale wins; at 20 px it is 20.8 against 17, so the box limits it.
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 16.0f * 1.3f);
    box.setSize (100, 20);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 17.0f * 1.3f);

    juce::Slider slider;
    std::unique_ptr<juce::Label> textBox (lnf.createSliderTextBox (slider));
    // The qualified call skips the override and gives JUCE's unscaled label for comparison. Both
    // labels are handed to the caller, so the unique pointers delete them.
    std::unique_ptr<juce::Label> plainBox (static_cast<juce::LookAndFeel_V4&> (lnf).juce::LookAndFeel_V4::createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), plainBox->getFont().getHeight() * 1.3f);

    EXPECT_EQ (lnf.getTypefaceForFont (Typography::makeBoldFont (14.0f)), Typography::getBoldTypeface());
    EXPECT_EQ (lnf.getTypefaceForFont (Typography::makeLightFont (14.0f)), Typography::getLightTypeface());
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f)), Typography::getRegularTypeface());
    // An unknown family still resolves by its style: bold picks the bold face, and the italic part
    // is ignored.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Some Family", "Bold Italic", 12.0f)), Typography::getBoldTypeface());

    // Through JUCE's own resolution while the look-and-feel is the default, also after a style change.
    auto bold = Typography::makeFont (14.0f);
    bold.setBold (true);
    EXPECT_EQ (bold.getTypefacePtr(), Typography::getBoldTypeface());
    EXPECT_EQ (lnf.getComboBoxFont (box).getTypefacePtr(), Typography::getRegularTypeface());
}
