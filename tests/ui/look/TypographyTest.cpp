/*
 * Checks the font factories, the embedded typefaces and the search for an installed monospace
 * family. The text scale is static state shared by the factories, so the fixture sets it back to 1
 * after each test. Fonts made by the factories are then passed to the typeface lookup, which ties
 * the style names the factories set to the faces the lookup picks. The last test compares a font
 * list read in the background with one read on the spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/look/Typography.h"

namespace
{
    // A scale left over from one test would change the font heights that the next one measures.
    class TypographyTest : public ::testing::Test
    {
    protected:
        void TearDown() override { Typography::setTextScale (1.0f); }
    };
}

TEST_F (TypographyTest, TextScaleIsClampedAndNonFiniteGivesOne)
{
    struct Case { float in, expected; };
    // The scale is held between 1 and 1.3. Infinity gives 1 and not the upper limit, so non-finite
    // input has to be caught before the clamp.
    const Case cases[] = {
        { 0.5f, 1.0f }, { 2.0f, 1.3f }, { 1.15f, 1.15f }, { 1.0f, 1.0f }, { 1.3f, 1.3f }, { -4.0f, 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
        { -std::numeric_limits<float>::infinity(), 1.0f },
    };

    for (const auto& c : cases)
    {
        // Starts from a value that no case expects, so a result of 1 must have been set and can't
        // be left from an ignored call.
        Typography::setTextScale (1.2f);
        Typography::setTextScale (c.in);
        EXPECT_FLOAT_EQ (Typography::textScale, c.expected) << c.in;
    }
}

TEST_F (TypographyTest, FactoriesScaleAllButThePlainFontAndSetTheStyle)
{
    // At this scale a height of 10 becomes 13 for bold and light, while makeFont leaves it at 10.
    Typography::setTextScale (1.3f);

    const auto plain = Typography::makeFont (10.0f);
    EXPECT_FLOAT_EQ (plain.getHeight(), 10.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_EQ (plain.getTypefaceName(), Typography::getMonospaceFamily());

    const auto bold = Typography::makeBoldFont (10.0f);
    EXPECT_FLOAT_EQ (bold.getHeight(), 13.0f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_EQ (bold.getTypefaceName(), Typography::getMonospaceFamily());

    const auto light = Typography::makeLightFont (10.0f);
    EXPECT_FLOAT_EQ (light.getHeight(), 13.0f);
    EXPECT_FALSE (light.isBold());
    EXPECT_EQ (light.getTypefaceStyle(), "Light");

    // A height of zero still has to give a usable, positive font height.
    EXPECT_GE (Typography::makeFont (0.0f).getHeight(), 0.1f);
}

TEST_F (TypographyTest, EmbeddedFacesExistAndAreDistinct)
{
    const auto regular = Typography::getRegularTypeface();
    const auto bold = Typography::getBoldTypeface();
    const auto light = Typography::getLightTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    ASSERT_NE (light, nullptr);
    EXPECT_NE (regular, bold);
    EXPECT_NE (regular, light);
    // Compares pointers: a second call must hand back the same typeface object.
    EXPECT_EQ (regular, Typography::getRegularTypeface()) << "made once";
    EXPECT_TRUE (regular->getName().containsIgnoreCase ("JetBrains Mono"));

    // The faces really differ: bold text puts more ink on the page than light text.
    const auto ink = [] (const juce::Typeface::Ptr& face)
    {
        // Black text on a transparent image, so the summed alpha measures how much the glyphs
        // cover, partly covered edge pixels included.
        juce::Image image (juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            // Same height for each face, so the ink differs by stroke weight and not by size.
            g.setFont (juce::Font (face).withHeight (40.0f));
            g.drawSingleLineText ("Wlm", 10, 45);
        }
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    };
    // The 10 percent margin keeps tiny rendering differences from passing as a heavier face.
    EXPECT_GT (ink (bold), ink (regular) * 1.1);
    EXPECT_GT (ink (regular), ink (light) * 1.1);
}

TEST_F (TypographyTest, StylesRouteToTheEmbeddedFaces)
{
    const auto regular = Typography::getRegularTypeface();
    const auto bold = Typography::getBoldTypeface();
    const auto light = Typography::getLightTypeface();

    struct Case { const char* style; juce::Typeface::Ptr expected; };
    // "Bold" and "Light" are found within a longer style such as "Bold Italic". The match on
    // "Light" minds its capital, so "light" gets the regular face, as does any style here that
    // names neither weight.
    const Case cases[] = {
        { "Regular", regular }, { "Bold", bold }, { "Bold Italic", bold }, { "Light", light },
        { "Light Italic", light }, { "light", regular }, { "Italic", regular }, { "", regular },
    };

    // The made-up family name shows that the style alone picks the face.
    for (const auto& c : cases)
        EXPECT_EQ (Typography::getEmbeddedTypefaceForFont (juce::Font ("Anything", c.style, 12.0f)), c.expected) << c.style;

    // Guards the link between the factories and the lookup: changing a style name on one side
    // alone would silently give text the wrong weight.
    EXPECT_EQ (Typography::getEmbeddedTypefaceForFont (Typography::makeBoldFont (12.0f)), bold);
    EXPECT_EQ (Typography::getEmbeddedTypefaceForFont (Typography::makeLightFont (12.0f)), light);
    EXPECT_EQ (Typography::getEmbeddedTypefaceForFont (Typography::makeFont (12.0f)), regular);
}

TEST_F (TypographyTest, MonospaceSearchTakesTheFirstPreferredInstalledFamily)
{
    struct Case { juce::StringArray installed; juce::String expected; };
    // The order of preference decides, not the installed order: Monaco wins although Courier New
    // is listed first. Names match without regard to case but as a whole, so "JetBrains Mono NL"
    // isn't taken for "JetBrains Mono", and the result has the preferred spelling.
    const Case cases[] = {
        { { "Arial", "jetbrains mono", "Menlo" }, "JetBrains Mono" },
        { { "DejaVu Sans", "DEJAVU SANS MONO", "Liberation Mono" }, "DejaVu Sans Mono" },
        { { "Courier New", "Monaco" }, "Monaco" },
        { { "Courier New" }, "Courier New" },
        { { "JetBrains Mono NL", "Noto Sans Mono" }, juce::Font::getDefaultMonospacedFontName() },
        { {}, juce::Font::getDefaultMonospacedFontName() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Typography::findMonospaceFamily (c.installed), c.expected) << c.installed.joinIntoString (", ");
}

// The readouts size their boxes by this width: white space at either end must not widen a box,
// and words further on make it wider.
TEST_F (TypographyTest, TextWidthCoversTheGlyphsAndLeavesOutOuterWhiteSpace)
{
    const auto font = Typography::makeFont (14.0f);
    // Empty text and blanks alone both give zero, so an empty readout asks for no width.
    EXPECT_EQ (Typography::textWidth (font, {}), 0);
    EXPECT_EQ (Typography::textWidth (font, "   "), 0);

    const int word = Typography::textWidth (font, "440 Hz");
    EXPECT_GT (word, 0);
    EXPECT_EQ (Typography::textWidth (font, "  440 Hz  "), word);
    EXPECT_GT (Typography::textWidth (font, "440 Hz  -12.0 dB"), word);
}

// The font list read on a worker gives the family a read on the caller's thread gives, and the
// waits are safe with no read started and after one has finished.
TEST (TypographyReadingTest, ConcurrentFontReadGivesTheSameFamily)
{
    // Waits before this test has started a read, which must return and not block.
    Typography::waitForInstalledFonts();
    Typography::startReadingInstalledFonts();
    // A second start right after the first must do no harm, whether or not the first read is still
    // running.
    Typography::startReadingInstalledFonts();
    Typography::waitForInstalledFonts();
    Typography::waitForInstalledFonts();

    // Searches a list read on this thread, so a partial or damaged list from the background read
    // would show as a different family.
    EXPECT_EQ (Typography::getMonospaceFamily(), Typography::findMonospaceFamily (juce::Font::findAllTypefaceNames()));
    EXPECT_FALSE (Typography::getMonospaceFamily().isEmpty());
}
