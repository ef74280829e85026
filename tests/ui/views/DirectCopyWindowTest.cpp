// A window painted through the look-and-feel's renderer, as JUCE's Linux peer paints it, must
// look exactly as one painted through JUCE's own renderer.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/SignalGenerators.h"
#include "support/UiTestHelpers.h"
#include "ui/look/DirectCopyRenderer.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"
#include "ui/views/waterfall/WaterfallView.h"

namespace
{
/** The skin's content root, painting the background under the views as the editor does. */
struct ContentRoot : public juce::Component
{
    ContentRoot() { setComponentID (SkinBackground::contentRootId); }
    void paint (juce::Graphics& g) override { SkinBackground::getInstance().paint (g, *this); }
};

/** Three views over the skin, fed with the same music. */
struct Window
{
    // Declared from the outside in, so destruction runs the other way: the views go before the
    // root, and the root before the holder that has it as a child.
    juce::Component holder;
    ContentRoot root;
    SpectrumAnalyzer spectrum;
    OscilloscopeView scope;
    WaterfallView waterfall;

    // Lays the views out in a root of 560 x 330 points and scales that root by a transform. The
    // holder is sized in device pixels, rounded up so that a fractional edge would still be
    // covered; scale 1.5 gives 840 x 495.
    explicit Window (float scale)
    {
        root.setSize (560, 330);
        root.setTransform (juce::AffineTransform::scale (scale));
        holder.setSize ((int) std::ceil (560.0f * scale), (int) std::ceil (330.0f * scale));
        holder.setVisible (true);
        holder.addAndMakeVisible (root);

        for (auto* view : { (AudioVisualizerBase*) &spectrum, (AudioVisualizerBase*) &scope, (AudioVisualizerBase*) &waterfall })
        {
            // With the timers stopped, the views move on only by the ticks below, so both
            // renderers later paint the same state.
            view->stopTimer();
            view->setSampleRate (48000.0);
            root.addAndMakeVisible (*view);
        }
        spectrum.setBounds (0, 0, 560, 200);
        scope.setBounds (0, 200, 280, 130);
        // Starting at 281 and 201 leaves a seam one point wide beside the other views, where the
        // background shows. At scale 1.5 the left edge falls at 421.5, between two device pixels.
        waterfall.setBounds (281, 201, 279, 129);

        // 768 samples at 48 kHz are 16 ms, so the 60 ticks feed just under a second of signal.
        juce::AudioBuffer<float> block (2, 768);
        // Runs on across the blocks, so the sines continue without a jump at each block's start.
        // The left channel gets 220 Hz, the right 550 Hz, and both a quieter 3100 Hz.
        juce::int64 n = 0;
        for (int tick = 0; tick < 60; ++tick)
        {
            for (int i = 0; i < block.getNumSamples(); ++i, ++n)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, orvantis::test::sineSample (220.0 + 330.0 * ch, 48000.0, (double) n, 0.4f)
                                            + orvantis::test::sineSample (3100.0, 48000.0, (double) n, 0.1f));
            for (auto* view : { (AudioVisualizerBase*) &spectrum, (AudioVisualizerBase*) &scope, (AudioVisualizerBase*) &waterfall })
            {
                view->pushSamples (block);
                view->timerCallback();
            }
        }
    }

    /** What the peer does for one repaint: clear each rectangle, then paint through a context
        made for the region. */
    juce::Image paint (const juce::RectangleList<int>& region, bool throughLookAndFeel, int* directCopies)
    {
        juce::Image image (juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true);
        for (const auto& r : region)
            image.clear (r);

        // Both branches get the same image, origin and region, which leaves the renderer as the
        // only difference between two pictures.
        auto context = throughLookAndFeel ? lookAndFeel->lookAndFeel.createGraphicsContext (image, {}, region)
                                          : std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image, juce::Point<int>(), region);
        {
            juce::Graphics g (*context);
            holder.paintEntireComponent (g, true);
        }
        // If the look-and-feel hands back some other renderer, the cast gives null and the
        // caller's count stays as it was. The test starts it at 0, so its last check then fails.
        if (auto* direct = dynamic_cast<DirectCopyRenderer*> (context.get()); direct != nullptr && directCopies != nullptr)
            *directCopies = direct->getNumDirectCopies();
        return image;
    }

    std::shared_ptr<OrvantisLnfHolder> lookAndFeel = getSharedLookAndFeel();
};

struct Case
{
    const char* what;
    int theme;
    bool animate;
    float scale;
};
} // namespace

TEST (DirectCopyWindow, LooksTheSameAsThroughJucesRenderer)
{
    for (const auto& c : { Case { "still theme, scale 1", 2, false, 1.0f }, Case { "still theme, scale 2", 2, false, 2.0f },
                           Case { "still theme, scale 1.5", 2, false, 1.5f }, Case { "DnB, scale 1", 6, true, 1.0f },
                           Case { "DnB, scale 2", 6, true, 2.0f }, Case { "SynthWave, scale 1.5", 8, true, 1.5f } })
    {
        SCOPED_TRACE (c.what);
        setCurrentTheme (c.theme);
        auto& skin = SkinBackground::getInstance();
        // Theme and skin are shared by the whole process, so they are set before the window is
        // built and its views take their ticks.
        skin.setSource (SkinBackground::themeDefault, {}, 0.35f);
        skin.setAnimate (c.animate);

        Window window (c.scale);
        // Both renderers must paint the same animated frame, however slowly they paint.
        skin.holdStepAt (12.3);

        juce::RectangleList<int> whole (window.holder.getLocalBounds());
        // The rectangles are in device pixels and are kept as given. The second and third overlap
        // at x 400 to 499, y 250 to 280, so a region with an overlap is painted too.
        juce::RectangleList<int> parts;
        parts.addWithoutMerging ({ 10, 15, 300, 90 });
        parts.addWithoutMerging ({ 400, 0, 100, window.holder.getHeight() });
        parts.addWithoutMerging ({ 0, 250, window.holder.getWidth(), 31 });

        for (const auto* region : { &whole, &parts })
        {
            int directCopies = 0;
            const auto ours = window.paint (*region, true, &directCopies);
            const auto juces = window.paint (*region, false, nullptr);
            EXPECT_EQ (orvantis::test::countDifferingPixels (ours, juces), 0);
            EXPECT_GT (directCopies, 0);  // the fast path was taken, or nothing was tested
        }
    }

    // Later tests in the same process would otherwise start with the last case's theme and
    // animation.
    setCurrentTheme (2);
    SkinBackground::getInstance().setAnimate (false);
    SkinBackground::getInstance().reset();
}
