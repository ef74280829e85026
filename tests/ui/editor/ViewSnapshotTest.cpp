#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/ViewSnapshot.h"
#include "ui/look/ThemePalette.h"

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
