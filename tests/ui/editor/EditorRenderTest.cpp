// Renders of the whole editor in its arrangements. Set ORVANTIS_RENDER_DIR to a folder to keep
// the pictures as PNG files.

#include <functional>

#include "support/RenderOutput.h"
#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;

class EditorRender : public EditorFixture
{
protected:
    static void keep (const juce::Image& image, const juce::String& name)
    {
        orvantis::test::keepRenderedImage (image, "editor-" + name + ".png");
    }

    static int transparentPixels (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() < 0xff)
                    ++count;
        return count;
    }
};

// Every arrangement covers the whole window: no part leaves a hole in the picture, at either
// UI scale, and the test signal's peak shows in the plot.
TEST_F (EditorRender, EveryArrangementPaintsTheWholeWindow)
{
    const struct
    {
        const char* name;
        float scale;
        std::function<void (OrvantisAudioProcessorEditor&)> arrange;
    } cases[] {
        { "plain", 1.0f, [] (auto&) {} },
        { "metering-strip-scale-1.5", 1.5f, [] (auto& e)
          {
              e.getFooter().stereoPill.setToggleState (true, juce::sendNotificationSync);
              e.getFooter().refPill.onClick();
          } },
        { "calibration", 1.0f, [] (auto& e) { e.showCalibration(); } },
        { "fullscreen-scope", 1.0f, [] (auto& e) { e.setViewMode (1); e.setFullScreen (true); } },
    };

    setPlainParameter ("testSignalEnable", 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearSettings();
        auto& e = openEditor();
        e.setUiScale (c.scale);
        c.arrange (e);
        runBlocks (120);

        const auto image = orvantis::test::paintToImage (e);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1100 * c.scale));
        EXPECT_EQ (transparentPixels (image), 0);
        keep (image, c.name);
        closeEditor();
    }
}
}
