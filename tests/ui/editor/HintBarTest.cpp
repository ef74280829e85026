// The hint bar: its fixed geometry, hint text box, repaints, pill index mappings and hover hints,
// and renders at scale 1 and 2 (kept as PNGs when ORVANTIS_RENDER_DIR is set).

#include <gtest/gtest.h>

#include "state/DisplayStateValues.h"
#include "support/RepaintRecorder.h"
#include "state/DisplayStateValues.h"
#include "support/UiTestHelpers.h"
#include "ui/editor/HintBar.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/ThemePalette.h"

namespace
{
using namespace orvantis::test;

// The pills are indexed from right to left in steps of 116 px. Each step holds a 12 px divider, a
// 28 px caption, a 4 px gap, the 64 px pill and 8 px before the next divider: 12 + 28 + 4 + 64 + 8
// = 116.
TEST (HintBarLayout, PillsCaptionsAndTheTextBoxAt1100x24)
{
    HintBar bar;
    bar.setBounds (0, 0, 1100, 24);

    const int expectedX[] { 1016, 900, 784, 668, 552 };
    const int captionX[] { 984, 868, 752, 636, 520 };
    auto pills = bar.pills();
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (pills[(size_t) k]->getBounds(), juce::Rectangle<int> (expectedX[k], 2, 64, 20));
        EXPECT_EQ (bar.getCaptionArea (k), juce::Rectangle<int> (captionX[k], 0, 28, 24));
    }
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (bar.dividers[(size_t) k].getBounds(), juce::Rectangle<int> (972 - 116 * k, 0, 12, 24));
        EXPECT_TRUE (bar.dividers[(size_t) k].isVisible());
    }
    // The text starts at 12 and ends 20 px before the leftmost caption: 520 - 20 = 500, so it is
    // 488 wide. Without pills only the 12 px margins remain: 1100 - 24 = 1076.
    EXPECT_EQ (bar.getHintTextBounds(), juce::Rectangle<int> (12, 0, 488, 24));

    bar.setPillsVisible (false);
    // The layout is run by hand after the visibility change, and the text box is checked after
    // that.
    bar.resized();
    EXPECT_EQ (bar.getHintTextBounds(), juce::Rectangle<int> (12, 0, 1076, 24));
    for (auto& divider : bar.dividers)
        EXPECT_FALSE (divider.isVisible());

    // Hidden pills: no caption is drawn into their areas.
    bar.setHint ({ "", "" });
    const auto image = paintToImage (bar);
    EXPECT_EQ (countPixelsNear (image, currentPalette.textDim, 60, bar.getCaptionArea (0)), 0);

    // With SMT alone hidden, the text runs up to the SLP caption; a narrow bar gives no box at all.
    bar.setPillsVisible (true);
    bar.smoothingPill.setVisible (false);
    bar.resized();
    EXPECT_EQ (bar.getHintTextBounds().getRight(), 636 - 8 - 12);
    EXPECT_FALSE (bar.dividers[3].isVisible());
    // At this width the pills leave no room, and the box must come out with width 0 and not a
    // negative one.
    bar.setBounds (0, 0, 300, 24);
    EXPECT_EQ (bar.getHintTextBounds().getWidth(), 0);
}

TEST (HintBarHints, TheSamePairCausesNoRepaint)
{
    HintBar bar;
    bar.setBounds (0, 0, 1100, 24);
    auto& recorder = RepaintRecorder::installOn (bar);
    // Repaints caused by setting the bounds and installing the recorder don't count.
    recorder.clear();

    bar.setHint ({ "KEY V", "Next view" });
    EXPECT_EQ (recorder.total(), 1);
    bar.setHint ({ "KEY V", "Next view" });
    EXPECT_EQ (recorder.total(), 1);
    bar.setHint ({ "KEY V", "Other" });
    bar.setHint ({ "KEY W", "Other" });
    // One repaint for the first pair, none for the repeat, then one for a change of text alone and
    // one for a change of keys alone: both fields are compared.
    EXPECT_EQ (recorder.total(), 3);
    EXPECT_EQ (bar.currentHint.keys, "KEY W");
}

// Runs stored values through the index helpers and checks the label the pill then shows. The
// helpers and the pills' item lists must keep the same order, or a value would appear under a
// wrong label.
TEST (HintBarChoices, ValuesMapToThePillTheyShow)
{
    HintBar bar;
    struct Case
    {
        DropdownPill* pill;
        int index;
        const char* label;
    };
    // Inexact values still find an entry: 4.505 shows as "+4.5" and -3 as "0". An overlap of 12
    // gives "4x", neither of its neighbours 8x and 16x, so an unlisted factor falls back and isn't
    // rounded.
    const Case cases[] {
        { &bar.decayPill, decayChoiceIndex (0.9f), "Med" },
        { &bar.decayPill, decayChoiceIndex (0.9905f), "Slow" },
        { &bar.decayPill, decayChoiceIndex (0.0f), "Off" },
        { &bar.slopePill, slopeChoiceIndex (-3.0f), "0" },
        { &bar.slopePill, slopeChoiceIndex (4.505f), "+4.5" },
        { &bar.overlapPill, overlapFactorToIndex (12), "4x" },
        { &bar.overlapPill, overlapFactorToIndex (64), "64x" },
        { &bar.fftPill, 16 - DisplayStateValues::analyserMinFftOrder, "65536" },
        { &bar.fftPill, 0, "256" },
        { &bar.smoothingPill, 3, "1/12" },
    };

    for (const auto& c : cases)
    {
        c.pill->setSelectedIndex (c.index);
        EXPECT_EQ (c.pill->getSelectedLabel(), c.label);
    }
    // FFT sizes are powers of two: index 0 is 256, order 8, and the last is 65536, order 16, which
    // makes nine entries.
    EXPECT_EQ (bar.fftPill.items.size(), 9);
    EXPECT_EQ (bar.overlapPill.items.joinIntoString (","), "2x,4x,8x,16x,32x,64x");
    EXPECT_EQ (bar.fftPill.accentColour, currentPalette.accent);
}

TEST (HintBarHints, EachPillPostsItsOwnHoverHint)
{
    HintManager hints;
    HintBar bar;
    bar.setBounds (0, 0, 1100, 24);

    bar.mouseEnter (makeMouseEvent (bar.fftPill, 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 0);  // no hint manager yet
    bar.setHintManager (&hints);

    // In the order of pills(), so each text is matched to its pill by index.
    const char* texts[] { "FFT size  |  large = fine lows", "FFT overlap  |  higher = smoother, more CPU",
                          "Peak decay speed", "Spectrum tilt (dB/oct)", "Octave smoothing" };
    auto pills = bar.pills();
    for (size_t k = 0; k < pills.size(); ++k)
    {
        bar.mouseEnter (makeMouseEvent (*pills[k], 2, 2));
        EXPECT_EQ (hints.getNumEntries(), 1);
        EXPECT_EQ (hints.getTopContent().keys, "CLICK");
        EXPECT_EQ (hints.getTopContent().text, texts[k]);
    }
    bar.mouseExit (makeMouseEvent (bar.smoothingPill, 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 0);

    // Events from the bar itself and from a divider must not be taken for a pill.
    bar.mouseEnter (makeMouseEvent (bar, 2, 2));
    bar.mouseEnter (makeMouseEvent (bar.dividers[0], 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 0);
}

TEST (HintBarRender, LegendTextAndCaptions)
{
    auto lookAndFeel = getSharedLookAndFeel();
    HintBar bar;
    bar.setLookAndFeel (&lookAndFeel->lookAndFeel);
    bar.setBounds (0, 0, 1100, 24);
    bar.decayPill.setSelectedIndex (2);
    bar.fftPill.setSelectedIndex (5);
    bar.overlapPill.setSelectedIndex (1);

    const std::pair<HintManager::HintContent, const char*> shots[] {
        { { "CLICK | KEY E", "Save a PNG of this view" }, "legend" },
        { { "", "Only the text, from x 12" }, "text-only" },
    };

    for (const auto& [hint, name] : shots)
    {
        bar.setHint (hint);
        for (float scale : { 1.0f, 2.0f })
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (1100 * scale), juce::roundToInt (24 * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                bar.paintEntireComponent (g, false);
            }

            // Text starts at the box's left edge, and nothing is written beyond it into the pills' side.
            const auto textStrip = juce::Rectangle<int> (12, 0, 200, 24) * (int) scale;
            // Only shows that something was drawn: at least one pixel of the strip must differ
            // from the plain background.
            EXPECT_LT (countPixelsNear (image, currentPalette.background.withAlpha ((juce::uint8) 0xf2), 10, textStrip),
                       textStrip.getWidth() * textStrip.getHeight());
            // The 12 px margin to the left of the text must be background in every pixel: 288 at
            // scale 1 and 1152 at scale 2.
            EXPECT_EQ (countPixelsNear (image, currentPalette.background.withAlpha ((juce::uint8) 0xf2), 10, { 0, 0, 12 * (int) scale, 24 * (int) scale }),
                       12 * 24 * (int) (scale * scale));

            const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
            if (folder.isNotEmpty())
            {
                const auto file = juce::File (folder).getChildFile (juce::String ("hintbar-") + name + "-x" + juce::String ((int) scale) + ".png");
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
    }
    // Detached before the local handle to the shared look is released, since the bar is destroyed
    // after it.
    bar.setLookAndFeel (nullptr);
}
} // namespace
