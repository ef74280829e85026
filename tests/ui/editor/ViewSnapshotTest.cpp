#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/ViewSnapshot.h"
#include "support/RenderOutput.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    /** Content that paints its left half opaque and leaves its right half transparent. */
    struct HalfPainted : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::red);
            g.fillRect (0, 0, getWidth() / 2, getHeight());
        }
    };

    /** A fresh home for each test, holding only the folders the test makes. */
    struct SnapshotFolders : ::testing::Test
    {
        juce::File home = juce::File ("~");
        void SetUp() override
        {
            for (const auto* name : { "Pictures", "Desktop" })
                home.getChildFile (name).deleteRecursively();
            setCurrentTheme (2);
        }
        void TearDown() override { SetUp(); }
    };
}

TEST (ViewSnapshot, CaptionJoin)
{
    struct Case { SnapshotCaption caption; const char* expected; };
    const Case cases[] = {
        { { "1.3.8", "Spectrum", "Mid/Side", "FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" },
          "Spectrum  |  Mid/Side  |  FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" },
        { { "1.3.8", "Waterfall", "Mid/Side", "" }, "Waterfall  |  Mid/Side" },
        { { "", "", "Left/Right", "" }, "Left/Right" },
        { { "1.3.8", "", "", "" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (joinSnapshotCaption (c.caption), juce::String (c.expected));
}

TEST_F (SnapshotFolders, CompositionAtTwiceTheSizeWithTheBand)
{
    HalfPainted content;
    content.setBounds (0, 0, 1100, 600);
    const auto image = composeSnapshotImage (content, { "1.3.8", "Spectrum", "Mid/Side", "" });

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 2200);
    EXPECT_EQ (image.getHeight(), 1260);
    EXPECT_EQ (image.getFormat(), juce::Image::RGB);

    EXPECT_EQ (image.getPixelAt (100, 100), juce::Colours::red);
    // What the content leaves transparent shows the theme's background, not leftover memory.
    EXPECT_EQ (image.getPixelAt (2000, 100), currentPalette.background);
    EXPECT_EQ (image.getPixelAt (1500, 1200), currentPalette.outline);
    EXPECT_EQ (image.getPixelAt (1500, 1230), currentPalette.background);
    EXPECT_EQ (image.getPixelAt (1500, 1259), currentPalette.background);

    juce::Component empty;
    EXPECT_FALSE (composeSnapshotImage (empty, {}).isValid());
}

// The band as painted: the version after the logo and one margin in the control accent, and the
// whole caption right-aligned against the right margin in dim text, for a short caption and for
// the longest the spectrum view writes.
TEST_F (SnapshotFolders, TheBandShowsTheVersionAfterTheLogoAndTheWholeCaptionInsideItsMargin)
{
    using namespace ViewSnapshot;
    HalfPainted content;
    content.setBounds (0, 0, 1100, 600);
    const auto font = Typography::makeFont (24.0f);

    const SnapshotCaption captions[] = {
        { "1.3.8", "Waterfall", "Mid/Side", "" },
        { "1.3.8", "Spectrum", "Tonal/Transient", "FFT 65536  |  Slope 4.5 dB/oct  |  -120..12 dB" },
    };

    for (const auto& caption : captions)
    {
        const auto joined = joinSnapshotCaption (caption);
        SCOPED_TRACE (joined.toStdString());
        const auto image = composeSnapshotImage (content, caption);
        ASSERT_TRUE (image.isValid());
        const int top = image.getHeight() - bandHeight, width = image.getWidth();

        // The columns of the band right of the logo in which a text colour shows: pixels nearer
        // to it than to the other text colour and to the band's background.
        auto distance = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        auto inkColumns = [&] (juce::Colour colour, juce::Colour other, int from)
        {
            std::vector<int> columns;
            for (int x = from; x < width; ++x)
                for (int y = top + 1; y < image.getHeight(); ++y)
                {
                    const auto p = image.getPixelAt (x, y);
                    if (distance (p, colour) < distance (p, other) && distance (p, colour) < distance (p, currentPalette.background))
                    {
                        columns.push_back (x);
                        break;
                    }
                }
            return columns;
        };

        const auto versionWidth = font.getStringWidthFloat ("v" + caption.version);
        const auto version = inkColumns (currentPalette.controlAccent, currentPalette.textDim, logoWidth);
        ASSERT_FALSE (version.empty());
        EXPECT_GE (version.front(), logoWidth + margin);
        EXPECT_LE (version.front(), logoWidth + margin + 3);
        EXPECT_LE (version.back(), logoWidth + margin + (int) std::ceil (versionWidth));
        EXPECT_GE (version.back(), logoWidth + margin + (int) versionWidth - 4) << "the whole version";

        const auto captionWidth = font.getStringWidthFloat (joined);
        // Right of the version's own edge pixels, nothing dim until the caption's first letter.
        const auto text = inkColumns (currentPalette.textDim, currentPalette.controlAccent, version.back() + 3);
        ASSERT_FALSE (text.empty());
        EXPECT_LE (text.back(), width - margin) << "inside the right margin";
        EXPECT_GE (text.back(), width - margin - 4) << "against it";
        EXPECT_NEAR (text.front(), width - margin - captionWidth, 4.0f) << "the whole caption, its first letter too";
        orvantis::test::keepRenderedImage (image.getClippedImage ({ 0, top, width, bandHeight }),
                                           "snapshot-band-" + juce::String (caption.details.isEmpty() ? "short" : "long") + ".png");
    }
}

TEST_F (SnapshotFolders, FolderFallbackAndDisplayText)
{
    EXPECT_EQ (getSnapshotFolder(), home.getChildFile ("Orvantis"));
    EXPECT_EQ (snapshotFolderDisplayText(), home.getFileName() + "/Orvantis");

    home.getChildFile ("Desktop").createDirectory();
    EXPECT_EQ (getSnapshotFolder(), home.getChildFile ("Desktop/Orvantis"));
    EXPECT_EQ (snapshotFolderDisplayText(), "Desktop/Orvantis");

    home.getChildFile ("Pictures").createDirectory();
    EXPECT_EQ (getSnapshotFolder(), home.getChildFile ("Pictures/Orvantis"));
    EXPECT_EQ (snapshotFolderDisplayText(), "Pictures/Orvantis");
}

TEST_F (SnapshotFolders, TwoSavesInOneSecondAndAFailedWrite)
{
    home.getChildFile ("Pictures").createDirectory();
    HalfPainted content;
    content.setBounds (0, 0, 200, 100);

    const auto now = juce::Time (2026, 11, 26, 17, 30, 5);
    const auto first = saveSnapshotPng (content, {}, now);
    const auto second = saveSnapshotPng (content, {}, now);
    ASSERT_TRUE (first.isNotEmpty());
    ASSERT_TRUE (second.isNotEmpty());
    EXPECT_EQ (juce::File (first).getFileName(), "Orvantis-20261226-173005.png");
    EXPECT_NE (first, second);
    EXPECT_TRUE (juce::File (second).getFileName().startsWith ("Orvantis-20261226-173005"));

    const auto written = juce::ImageFileFormat::loadFrom (juce::File (first));
    EXPECT_EQ (written.getWidth(), 400);
    EXPECT_EQ (written.getHeight(), 260);

    // A write that fails part way leaves no broken file behind.
    const auto target = home.getChildFile ("Pictures/Orvantis/broken.png");
    const auto image = composeSnapshotImage (content, {});
    EXPECT_FALSE (writeSnapshotFile (image, target, [] (const juce::File& file)
    {
        file.replaceWithText ("partial");
        return std::make_unique<juce::FileOutputStream> (juce::File ("/dev/full"));
    }));
    EXPECT_FALSE (target.exists());

    // No folder can be made where a file stands in its way.
    home.getChildFile ("Pictures/Orvantis").deleteRecursively();
    home.getChildFile ("Pictures/Orvantis").replaceWithText ("in the way");
    EXPECT_TRUE (saveSnapshotPng (content, {}, now).isEmpty());
}
