#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/EmbeddedResources.h"
#include "ui/look/ThemePalette.h"

namespace
{
    std::unique_ptr<juce::Drawable> parsePicture (const char* name)
    {
        const auto resource = findEmbeddedResource (name);
        if (! resource.isPresent())
            return {};

        auto xml = juce::parseXML (juce::String::fromUTF8 (resource.data, resource.size));
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    }

    /** The folder to write the rendered pictures into, when the developer asks for them. */
    juce::File getArtworkOutputFolder()
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_ARTWORK_PNG_DIR", {});
        return folder.isNotEmpty() ? juce::File (folder) : juce::File();
    }
}

TEST (ThemeArtwork, BackgroundsCoverTheWholeCanvasWithDetail)
{
    // Rendered at half size: enough to see the composition, fast enough for every run. With
    // ORVANTIS_ARTWORK_PNG_DIR set, the full-size renders are written there as PNG for a look.
    const auto outputFolder = getArtworkOutputFolder();
    const bool writing = outputFolder != juce::File();

    for (int themeId = 3; themeId <= 9; ++themeId)
    {
        const auto* name = Themes::getBackgroundResourceName (themeId);
        auto drawable = parsePicture (name);
        ASSERT_NE (drawable, nullptr) << name;

        // The live layers are drawn on the same 1600 x 900 canvas, so the picture must span exactly it.
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.5f) << name;
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.5f) << name;
        EXPECT_NEAR (bounds.getRight(), 1600.0f, 0.5f) << name;
        EXPECT_NEAR (bounds.getBottom(), 900.0f, 0.5f) << name;

        const int w = writing ? 1600 : 800, h = writing ? 900 : 450;
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
        }

        // Opaque everywhere: the picture is a complete background, not a decal.
        for (auto p : { juce::Point<int> (2, 2), { w - 3, 2 }, { 2, h - 3 }, { w - 3, h - 3 }, { w / 2, h / 2 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << name << " at " << p.x << "," << p.y;

        // Some detail to look at (DnB is deliberately only a base and a vignette).
        juce::Colour darkest = juce::Colours::white, brightest = juce::Colours::black;
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getPerceivedBrightness() < darkest.getPerceivedBrightness()) darkest = c;
                if (c.getPerceivedBrightness() > brightest.getPerceivedBrightness()) brightest = c;
            }
        EXPECT_GT (brightest.getPerceivedBrightness() - darkest.getPerceivedBrightness(), themeId == 6 ? 0.02f : 0.3f) << name;

        if (writing)
        {
            outputFolder.createDirectory();
            juce::FileOutputStream out (outputFolder.getChildFile (juce::String (name) + ".png"));
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
}

TEST (ThemeArtwork, LogoIsFiveWhiteBarsOnATransparentCanvas)
{
    auto drawable = parsePicture ("logoicon_svg");
    ASSERT_NE (drawable, nullptr);

    juce::Image image (juce::Image::ARGB, 530, 370, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        drawable->draw (g, 1.0f);
    }

    // Bar centres at the mark's five columns, with the short third and fifth bars.
    for (int x : { 70, 167, 265, 362, 460 })
        EXPECT_EQ (image.getPixelAt (x, 290), juce::Colours::white) << x;
    for (int x : { 70, 167, 362 })
        EXPECT_EQ (image.getPixelAt (x, 150), juce::Colours::white) << x;
    for (int x : { 265, 460 })
        EXPECT_EQ (image.getPixelAt (x, 150).getAlpha(), 0) << x;
    for (int x : { 118, 216, 313, 411, 10, 520 })
        EXPECT_EQ (image.getPixelAt (x, 250).getAlpha(), 0) << x;
}
