/*
 * Drives the shared picture background that panels paint behind their controls, and checks it by
 * pixels and by counters. A typical test picks a theme or a picture file, sets opacity and
 * animation, paints components into software images at a given scale and time, then compares
 * pixels or asks how many renders, frames or layer composites were made. Because the background
 * and the current theme are process-wide state, the fixture puts both back to known values and
 * clears the counters around each test. Times are passed in as plain seconds, so no test waits for
 * a clock. The later tests feed in damaged, misnamed, blocking and self-referring files, and
 * require that they are refused both by the check and by the load.
 */
#include <gtest/gtest.h>

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "ui/look/PictureIntegrity.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "support/UiTestHelpers.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

namespace
{
    SkinBackground& skin() { return SkinBackground::getInstance(); }

    // Every test here works on the same singleton, so a setting changed in one test would leak
    // into the next if the fixture did not restore it on both sides. Picture files live in one
    // folder that exists only while a test runs.
    class SkinBackgroundTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { restoreDefaults(); folder.createDirectory(); }
        void TearDown() override { restoreDefaults(); folder.deleteRecursively(); }

        // Theme 2 has no picture of its own, so a test starts on a plain background until it picks
        // a theme or a file. The reset comes last, after all settings are in place, so that the
        // counts a test reads begin at zero.
        static void restoreDefaults()
        {
            setCurrentTheme (2);
            // 0.35 is also the value that a non-finite opacity falls back to.
            skin().setSource (SkinBackground::themeDefault, {}, 0.35f);
            skin().setAnimate (false);
            skin().reset();
        }

        /** A PNG whose left half and right half have the given colours. */
        juce::File writePng (const juce::String& name, juce::Colour left, juce::Colour right, int w = 64, int h = 36) const
        {
            juce::Image picture (juce::Image::RGB, w, h, true);
            {
                // The inner block ends the drawing context before the image is encoded, so no
                // drawing is still pending when the pixels are read.
                juce::Graphics g (picture);
                g.setColour (left);
                g.fillRect (0, 0, w / 2, h);
                g.setColour (right);
                // The right half takes the odd column: a width of 5 is split into 2 and 3, leaving
                // no unpainted column.
                g.fillRect (w / 2, 0, w - w / 2, h);
            }
            const auto file = folder.getChildFile (name);
            // A FileOutputStream opened on an existing file appends to it, so an older file of
            // that name has to go first or the new PNG would sit behind the old bytes.
            file.deleteFile();
            juce::FileOutputStream out (file);
            // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and
            // this function returns a file. The stream is flushed and closed as the function
            // returns, before the caller uses the path.
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
            return file;
        }

        juce::File writeText (const juce::String& name, const juce::String& text) const
        {
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        /** Paints the component's background into an image of its size times the scale. */
        static juce::Image paintAt (juce::Component& c, float scale = 1.0f, double t = 0.0)
        {
            // A component of size zero still yields a 1 x 1 image, since an image without pixels
            // could not be painted into. The software image type keeps the pixels in plain memory,
            // so drawing and reading them back does not depend on a native renderer.
            juce::Image out (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) c.getWidth() * scale)),
                             juce::jmax (1, juce::roundToInt ((float) c.getHeight() * scale)), true, juce::SoftwareImageType());
            juce::Graphics g (out);
            // The scale is not handed to the skin: it has to find the device size from the
            // transform of the context, as it would on a high-density display.
            g.addTransform (juce::AffineTransform::scale (scale));
            skin().paintAt (g, c, t);
            return out;
        }

        const juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("skin-pictures") };
    };
}

TEST_F (SkinBackgroundTest, FillAlphaFollowsWhetherAPictureShows)
{
    const auto fill = juce::Colour (0xff0d0f0du);

    // Themes without a picture: the fill has to come back unchanged, alpha included, because
    // nothing lies behind the controls that should shine through.
    for (int theme : { 0, 1, 2, 10 })
    {
        setCurrentTheme (theme);
        EXPECT_FALSE (skin().hasPicture()) << theme;
        EXPECT_EQ (skinFillColour (fill), fill) << theme;
    }

    setCurrentTheme (6);
    EXPECT_TRUE (skin().hasPicture());
    EXPECT_TRUE (skin().isThemePictureActive());
    // An opaque fill drops from alpha 255 to 140 while a picture shows. The next check puts 255
    // back and expects the original colour, so only the alpha may be touched.
    EXPECT_EQ (skinFillColour (currentPalette.controlFill).getAlpha(), 140);
    EXPECT_EQ (skinFillColour (currentPalette.controlFill).withAlpha ((juce::uint8) 255), currentPalette.controlFill);
    // The fill's own alpha is scaled, not replaced: 100 * 140 / 255 = 54.9, rounded to 55.
    EXPECT_EQ (skinFillColour (fill.withAlpha ((juce::uint8) 100)).getAlpha(), 55);

    // Opacity 0 shows nothing, though the picture stays loaded.
    skin().setOpacity (0.0f);
    // Two different questions: whether something is visible, which depends on the opacity, and
    // whether the theme's picture is the one in use, which does not. The fill follows the first.
    EXPECT_FALSE (skin().hasPicture());
    EXPECT_TRUE (skin().isThemePictureActive());
    EXPECT_EQ (skinFillColour (fill), fill);

    // With no source, an opacity of 0.8 does not bring a picture back, although theme 6 has one.
    skin().setSource (SkinBackground::none, {}, 0.8f);
    EXPECT_FALSE (skin().hasPicture());
    EXPECT_FALSE (skin().isAnimating());
}

TEST_F (SkinBackgroundTest, OpacityIsClampedAndNonFiniteReadsAsTheDefault)
{
    // Finite values are clamped to 0..1, so 1.7 becomes 1. Infinity is not treated as a very large
    // number: like NaN it is replaced by 0.35, whatever its sign.
    struct Case { float in, expected; };
    const Case cases[] = {
        { 0.5f, 0.5f }, { 1.7f, 1.0f }, { -0.3f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.35f },
        { std::numeric_limits<float>::infinity(), 0.35f },
        { -std::numeric_limits<float>::infinity(), 0.35f },
    };

    // Opacity can arrive through two setters, and both have to apply the same rule.
    for (const auto& c : cases)
    {
        skin().setOpacity (c.in);
        EXPECT_FLOAT_EQ (skin().getOpacity(), c.expected) << c.in;
        skin().setSource (SkinBackground::themeDefault, {}, c.in);
        EXPECT_FLOAT_EQ (skin().getOpacity(), c.expected) << c.in;
    }
}

TEST_F (SkinBackgroundTest, RendersAtPhysicalSizeAndReusesWithinTwoPixels)
{
    setCurrentTheme (3);
    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);
    root.setSize (800, 600);

    paintAt (root, 1.5f);
    EXPECT_EQ (skin().getRenderCount(), 1);
    // 800 x 600 at scale 1.5 gives 1200 x 900 device pixels. Reading index 2 also fixes the place
    // of a first render: the last of the three slots.
    EXPECT_EQ (skin().getCachedRenderSizes()[2], juce::Rectangle<int> (1200, 900));

    root.setSize (801, 600);     // 1201.5 rounds to 1202: within the tolerance
    paintAt (root, 1.5f);
    EXPECT_EQ (skin().getRenderCount(), 1);

    // 1206 is six pixels away from the cached 1200, so the old render would look stretched and a
    // second one is made.
    root.setSize (804, 600);     // 1206
    paintAt (root, 1.5f);
    EXPECT_EQ (skin().getRenderCount(), 2);

    // Each side is limited on its own to 1..8192: 20000 is cut to the upper limit, while a height
    // of 0.1 is raised to one pixel.
    EXPECT_EQ (SkinBackground::getRenderSize ({ 0, 0, 20000, 0.1f }, 1.0f), juce::Rectangle<int> (8192, 1));
}

TEST_F (SkinBackgroundTest, FourthSizeReplacesTheLeastRecentlyUsedRender)
{
    setCurrentTheme (5);
    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);

    // The widths used below lie 100 pixels apart, far outside the two-pixel reuse tolerance, so
    // each of them needs a render of its own.
    const auto paintSize = [&] (int w) { root.setSize (w, 100); paintAt (root); };

    paintSize (100);
    paintSize (200);
    paintSize (300);
    // Reuse makes no render, so the count stays at 3, but it has to move this entry to the newest
    // place. The order from oldest is then 200, 300, 100.
    paintSize (100);   // renews the first
    EXPECT_EQ (skin().getRenderCount(), 3);

    paintSize (400);   // evicts 200, the oldest
    EXPECT_EQ (skin().getRenderCount(), 4);

    // The widths are gathered first, so the checks do not depend on which slot holds which render.
    juce::Array<int> widths;
    for (auto r : skin().getCachedRenderSizes())
        widths.add (r.getWidth());
    EXPECT_TRUE (widths.contains (100));
    EXPECT_TRUE (widths.contains (300));
    EXPECT_TRUE (widths.contains (400));
    EXPECT_FALSE (widths.contains (200));

    // Painting a width that was kept must come from the cache; if the wrong entry had been
    // evicted, the count would rise to 5 here.
    paintSize (300);
    EXPECT_EQ (skin().getRenderCount(), 4);
}

TEST_F (SkinBackgroundTest, ThemeColourOpacityAndAnimateChangesRenderAnew)
{
    // The size stays at 160 x 90 throughout, so each further render is due to the changed setting
    // and not to a new size. The counts add up because nothing resets them in between.
    juce::Component root;
    root.setSize (160, 90);

    setCurrentTheme (3);
    paintAt (root);
    EXPECT_EQ (skin().getRenderCount(), 1);

    setCurrentTheme (4);   // another theme picture is loaded
    paintAt (root);
    EXPECT_EQ (skin().getRenderCount(), 2);

    skin().setOpacity (0.5f);
    paintAt (root);
    EXPECT_EQ (skin().getRenderCount(), 3);

    skin().setAnimate (true);
    paintAt (root);
    EXPECT_EQ (skin().getRenderCount(), 4);

    // A picture file survives a theme switch, but its renders do not: the colour under it changed.
    const auto file = writePng ("still.png", juce::Colours::red, juce::Colours::blue);
    skin().setAnimate (false);
    skin().setSource (SkinBackground::imageFile, file.getFullPathName(), 0.5f);
    setCurrentTheme (0);
    paintAt (root);
    // Taken after the paint under theme 0, so that the one extra render below can only come from
    // the switch to theme 1.
    const int before = skin().getRenderCount();
    setCurrentTheme (1);
    EXPECT_TRUE (skin().hasPicture());
    // Still a picture, but not the theme's: the chosen file stays in use across the switch.
    EXPECT_FALSE (skin().isThemePictureActive());
    paintAt (root);
    EXPECT_EQ (skin().getRenderCount(), before + 1);
}

TEST_F (SkinBackgroundTest, PictureFilesAreComparedTheWayThePlatformComparesThem)
{
    // The two names differ only in case. The test needs a file system that tells them apart;
    // otherwise the second write replaces the first file and the red check fails.
    const auto redFile = writePng ("Pic.png", juce::Colours::red, juce::Colours::red);
    const auto blueFile = writePng ("pic.png", juce::Colours::blue, juce::Colours::blue);
    juce::Component root;
    root.setSize (64, 36);

    skin().setSource (SkinBackground::imageFile, redFile.getFullPathName(), 1.0f);
    EXPECT_GT (paintAt (root).getPixelAt (32, 18).getRed(), 200);

    // On a case-sensitive file system the other spelling is another picture.
    skin().setSource (SkinBackground::imageFile, blueFile.getFullPathName(), 1.0f);
    // If paths were compared without regard to case, this second source would count as unchanged
    // and the panel would still be red.
    const auto pixel = paintAt (root).getPixelAt (32, 18);
    EXPECT_GT (pixel.getBlue(), 200);
    EXPECT_LT (pixel.getRed(), 50);
}

TEST_F (SkinBackgroundTest, PanelsPaintTheirSliceOfOnePictureAlignedToTheContentRoot)
{
    // The picture has exactly the size of the content root, so it is drawn unstretched and its
    // colours meet at x = 200 of the root.
    const auto file = writePng ("halves.png", juce::Colours::red, juce::Colours::blue, 400, 200);
    skin().setSource (SkinBackground::imageFile, file.getFullPathName(), 1.0f);

    juce::Component editor, root, left, right;
    root.setComponentID (SkinBackground::contentRootId);
    editor.setSize (400, 240);
    editor.addAndMakeVisible (root);
    // The root starts 40 pixels down in the editor, which leaves a strip above it that the picture
    // must not reach.
    root.setBounds (0, 40, 400, 200);
    root.addAndMakeVisible (left);
    root.addAndMakeVisible (right);
    left.setBounds (0, 0, 150, 200);
    right.setBounds (250, 0, 150, 200);

    // The search has to work in each direction: up from a panel to its parent, down from the
    // editor to its child, and on the root itself.
    EXPECT_EQ (&SkinBackground::findContentRoot (left), &root);
    EXPECT_EQ (&SkinBackground::findContentRoot (editor), &root);
    EXPECT_EQ (&SkinBackground::findContentRoot (root), &root);

    const auto leftImage = paintAt (left), rightImage = paintAt (right), editorImage = paintAt (editor);
    // Pixel 140 of the left panel is x = 140 of the root, in the red half. Pixel 10 of the right
    // panel is x = 250 + 10 = 260, in the blue half. If each panel stretched the picture over
    // itself, both colours would be swapped, as 140 of 150 lies far right and 10 far left.
    EXPECT_GT (leftImage.getPixelAt (140, 100).getRed(), 200);
    EXPECT_GT (rightImage.getPixelAt (10, 100).getBlue(), 200);

    // The editor's own slice: the picture begins under the root, plain background above it.
    EXPECT_EQ (editorImage.getPixelAt (200, 20), currentPalette.background);
    // Row 140 of the editor is row 100 of the root, so the 40-pixel offset is accounted for.
    EXPECT_GT (editorImage.getPixelAt (100, 140).getRed(), 200);
    EXPECT_GT (editorImage.getPixelAt (300, 140).getBlue(), 200);

    // One render serves all panels.
    EXPECT_EQ (skin().getRenderCount(), 1);
}

TEST_F (SkinBackgroundTest, AnimatedPanelsCopyTheirSliceOfOneComposedFrame)
{
    setCurrentTheme (8);
    skin().setAnimate (true);

    juce::Component root, left, right;
    root.setComponentID (SkinBackground::contentRootId);
    root.setSize (400, 240);
    root.addAndMakeVisible (left);
    root.addAndMakeVisible (right);
    left.setBounds (0, 0, 150, 240);
    // The right panel is also moved down by 10, so a slice that ignored the vertical offset would
    // show.
    right.setBounds (250, 10, 150, 230);

    const double t = 0.3; // SynthWave's flash: the busiest moment of its layer
    const auto whole = paintAt (root, 1.0f, t);
    const auto leftImage = paintAt (left, 1.0f, t), rightImage = paintAt (right, 1.0f, t);
    // Three paints at the same time and scale share a single frame; the panels only copy from it.
    EXPECT_EQ (skin().getFrameCount(), 1);

    // The origin is the panel's position in the root, which turns a panel pixel into the matching
    // pixel of the whole image.
    struct Slice { const juce::Image* image; juce::Point<int> origin; };
    // Sampling each seventh pixel in both directions keeps the comparison quick. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    for (const auto& slice : { Slice { &leftImage, { 0, 0 } }, Slice { &rightImage, { 250, 10 } } })
        for (int y = 0; y < slice.image->getHeight(); y += 7)
            for (int x = 0; x < slice.image->getWidth(); x += 7)
                ASSERT_EQ (slice.image->getPixelAt (x, y), whole.getPixelAt (x + slice.origin.x, y + slice.origin.y))
                    << "at " << x << ", " << y << " of the panel at " << slice.origin.x;

    // Another time, or another device size, composes anew; the same again reuses.
    paintAt (root, 1.0f, t + 0.04);
    EXPECT_EQ (skin().getFrameCount(), 2);
    // Same time, but twice the scale: a frame is tied to its device size as well as its time. The
    // right panel then finds that frame ready.
    paintAt (left, 2.0f, t + 0.04);
    EXPECT_EQ (skin().getFrameCount(), 3);
    paintAt (right, 2.0f, t + 0.04);
    EXPECT_EQ (skin().getFrameCount(), 3);

    // A change of the opacity shows at once, without a new time.
    skin().setOpacity (0.9f);
    // Same time and scale as the first paint, so a different pixel can only come from the opacity.
    const auto brighter = paintAt (root, 1.0f, t);
    EXPECT_EQ (skin().getFrameCount(), 4);
    EXPECT_NE (brighter.getPixelAt (200, 100), whole.getPixelAt (200, 100));
}

// A view's own layer (its grid) composed with its slice once per animation frame must look as the
// slice with the layer drawn over it by JUCE, and later repaints of the same frame reuse it.
TEST_F (SkinBackgroundTest, ALayerComposedWithTheAnimatedSliceLooksAsIfDrawnOverIt)
{
    setCurrentTheme (8);
    skin().setAnimate (true);

    juce::Component root, view;
    root.setComponentID (SkinBackground::contentRootId);
    root.setSize (400, 240);
    root.addAndMakeVisible (view);
    view.setBounds (30, 20, 300, 180);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Clears the frames and counters left by the previous scale, so that each pass can expect
        // its composite count to start from zero.
        skin().reset();

        // Clear, opaque and half-covered pixels, placed on the device pixels as a view's grid is.
        auto makeLayer = [&] (juce::Colour line)
        {
            // One pixel wider and taller than the view, e.g. 301 x 181 at scale 1, so the layer
            // and its view differ in size; the surplus falls outside the view.
            juce::Image layer (juce::Image::ARGB, (int) (300 * scale) + 1, (int) (180 * scale) + 1, true, juce::SoftwareImageType());
            juce::Graphics g (layer);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (line);
            for (int x = 10; x < 300; x += 40)
                g.fillRect ((float) x, 0.0f, 1.5f, 180.0f);
            g.setColour (juce::Colours::white);
            g.fillRect (100, 60, 50, 30);
            // A translucent shape with a curved edge, so that blending is tested over many
            // different alpha values.
            g.setColour (juce::Colours::cyan.withAlpha (0.4f));
            g.fillEllipse (160.0f, 40.0f, 90.0f, 90.0f);
            return layer;
        };
        const auto layer = makeLayer (juce::Colours::yellow.withAlpha (0.6f));
        // Maps a point of the view to a pixel of the layer: at scale 2, (100, 60) becomes (200,
        // 120).
        const auto toLayer = juce::AffineTransform::scale (scale);

        // Paints the view in one of two ways that must look alike: composed by the skin in a
        // single call, or as the plain slice with the layer drawn on top by JUCE.
        auto paintView = [&] (double t, const juce::Image& overlay, bool composed)
        {
            juce::Image out (juce::Image::ARGB, (int) (300 * scale), (int) (180 * scale), true, juce::SoftwareImageType());
            juce::Graphics g (out);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (composed)
            {
                skin().paintWithLayerAt (g, view, overlay, toLayer, t);
            }
            else
            {
                skin().paintAt (g, view, t);
                // The inverse brings layer pixels back to view units, and the scale of the context
                // then enlarges them again, so each layer pixel lands on one device pixel.
                g.drawImageTransformed (overlay, toLayer.inverted());
            }
            return out;
        };

        const double t = 0.3;
        const auto reference = paintView (t, layer, false);
        const auto composed = paintView (t, layer, true);
        // The reference was painted first and must not count: only the call that takes a layer
        // makes a composite.
        EXPECT_EQ (skin().getLayerCompositeCount(), 1);

        // Keeps the largest difference in red, green or blue over all pixels. A difference of 1 is
        // allowed because the two ways of blending may round differently; one pixel that is off by
        // more fails the test.
        int largest = 0;
        for (int y = 0; y < composed.getHeight(); ++y)
            for (int x = 0; x < composed.getWidth(); ++x)
            {
                const auto p = composed.getPixelAt (x, y), q = reference.getPixelAt (x, y);
                largest = juce::jmax (largest, std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                      std::abs ((int) p.getBlue() - (int) q.getBlue()));
            }
        EXPECT_LE (largest, 1);

        // The same frame again reuses the composite; a new frame or a new layer composes anew.
        paintView (t, layer, true);
        EXPECT_EQ (skin().getLayerCompositeCount(), 1);
        paintView (t + 0.04, layer, true);
        EXPECT_EQ (skin().getLayerCompositeCount(), 2);
        // Same size, place and time as the layer before, only other content: the cached composite
        // must not be taken for this one.
        const auto changed = makeLayer (juce::Colours::red);
        const auto withChangedLayer = paintView (t + 0.04, changed, true);
        EXPECT_EQ (skin().getLayerCompositeCount(), 3);
        // The first line starts at x = 10 and is opaque red here, so this pixel has to be exactly
        // red whatever the scene shows beneath it.
        EXPECT_EQ (withChangedLayer.getPixelAt ((int) (10 * scale), (int) (100 * scale)), juce::Colours::red);
    }
}

// A driver step repaints only where the picture changed, and composes only that part of its frame:
// the previous frame with the changed area painted anew must equal the new frame composed from
// scratch, step after step.
TEST_F (SkinBackgroundTest, AStepThatRepaintsOnlyWhatChangedShowsTheWholeNewFrame)
{
    // Runs of steps at 25 a second. Within a scene step, at most the share of the content is
    // repainted (1 for the times a layer changes all over it: SynthWave's flash, Techno's strobe,
    // a new step of DnB's fields).
    struct Case { int themeId; double start; int steps; float share; };
    // The first run goes from 5.01 to 5.21 and so stays inside the scene step 5.0 to 5.25. The run
    // from 1.38 to 1.62 crosses 1.5, the start of a new scene step. A share of 0 asks that nothing
    // at all changes within the step.
    const Case cases[] = { { 8, 5.01, 5, 0.6f }, { 8, 0.30, 3, 1.0f }, { 3, 2.01, 5, 0.5f }, { 7, 4.01, 5, 0.75f },
                           { 5, 8.05, 2, 1.0f }, { 9, 0.90, 2, 1.0f }, { 4, 0.51, 2, 1.0f },
                           { 6, 1.38, 6, 1.0f }, { 6, 1.505, 3, 0.45f }, { 6, 44.142, 3, 0.9f }, { 6, 0.751, 3, 0.0f } };
    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);
    root.setSize (400, 226);

    for (const float scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
            for (int step = 0; step < c.steps; ++step)
            {
                // One step is 0.04 seconds: with a start of 5.01, step 2 goes from 5.09 to 5.13.
                const auto from = c.start + 0.04 * step, to = from + 0.04;
                SCOPED_TRACE (juce::String (c.themeId) + " " + juce::String (from) + " x" + juce::String (scale));
                setCurrentTheme (c.themeId);
                skin().setAnimate (true);
                // Each step starts without cached frames, so a step cannot profit from what the
                // one before it composed.
                skin().reset();

                const auto before = paintAt (root, scale, from);
                // The rectangles are in the component's units, not device pixels, so the same
                // share limit holds at both scales.
                const auto changed = skin().getAnimationChange (root.getLocalBounds(), scale, from, to);
                int changedArea = 0;
                for (const auto& r : changed)
                    changedArea += r.getWidth() * r.getHeight();
                // Theme 6 has fields that move in steps of their own. When such a step falls
                // between the two times, a larger area may change and the limit does not apply.
                const bool sameFields = c.themeId != 6 || SkinAnimations::dnbFieldTime ((float) from) == SkinAnimations::dnbFieldTime ((float) to);
                // The limit counts only inside one scene step, since a new scene step may repaint
                // everything. With a share of 0.5, at most 45200 of the 90400 units may change.
                if (c.share < 1.0f && sameFields && SkinBackground::getSceneTime (from) == SkinBackground::getSceneTime (to))
                {
                    EXPECT_LE (changedArea, (int) (400 * 226 * c.share));
                }

                // A JUCE image shares its pixels with its copies, so without a real copy the
                // partial repaint would draw into the first image too.
                auto stepped = before.createCopy();
                {
                    juce::Graphics g (stepped);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    // Set after the scale, so the region is read in component units. Pixels
                    // outside it keep the old frame; any place that changed but was left out of
                    // the region therefore stays stale and is found by the comparison.
                    g.reduceClipRegion (changed);
                    skin().paintAt (g, root, to);
                }

                // Drops the frame that the partial repaint has just updated. Without this the
                // second paint could reuse it, and the comparison would say nothing about a frame
                // composed from scratch.
                skin().reset();
                const auto after = paintAt (root, scale, to);
                const auto differing = orvantis::test::countDifferingPixels (stepped, after);
                // No tolerance here: a partly updated frame must match to the last bit, or small
                // errors would pile up step after step.
                EXPECT_EQ (differing, 0);
            }
}

// The picture's drift and the veil show the start of their scene step, so a whole repaint for
// them comes at most a few times a second; between, only the live layer repaints.
TEST_F (SkinBackgroundTest, TheDriftAndTheVeilMoveOnlyAtTheStartOfASceneStep)
{
    EXPECT_EQ (SkinBackground::sceneStepsPerSecond, 4.0);
    // A time is rounded down to a quarter second: 5.24 * 4 = 20.96 gives 20, hence 5.0, while 5.25
    // * 4 is exactly 21. Quarters have exact binary values, so plain equality works.
    EXPECT_EQ (SkinBackground::getSceneTime (5.24), 5.0);
    EXPECT_EQ (SkinBackground::getSceneTime (5.25), 5.25);

    // A picture file has no live layer: within a step it does not change at all.
    skin().setSource (SkinBackground::imageFile,
                      writePng ("halves.png", juce::Colours::red, juce::Colours::blue).getFullPathName(), 1.0f);
    skin().setAnimate (true);
    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);
    root.setSize (400, 226);

    int wholeRepaints = 0, steps = 0;
    // About 1500 steps of 0.04 seconds, which make up one minute.
    for (double t = 0.0; t < 60.0; t += 0.04, ++steps)
    {
        const auto changed = skin().getAnimationChange (root.getLocalBounds(), 2.0f, t, t + 0.04);
        const bool sameStep = SkinBackground::getSceneTime (t) == SkinBackground::getSceneTime (t + 0.04);
        // Only a step that crosses into a new quarter second may change anything. It counts as a
        // whole repaint when the change is a single rectangle equal to the root's bounds.
        if (sameStep)
            EXPECT_TRUE (changed.isEmpty()) << t;
        else if (changed.getBounds() == root.getLocalBounds() && changed.getNumRectangles() == 1)
            ++wholeRepaints;
    }
    // Four scene steps a second for 60 seconds allow at most 240 whole repaints. The lower bound
    // of 60 catches a picture that stands still, for which the upper bound alone would pass.
    EXPECT_LE (wholeRepaints, 4 * 60);
    EXPECT_GT (wholeRepaints, 60); // the picture does move

    // 17.01 and 17.24 both show the scene of 17.0, so they must be identical; 19.0 lies eight
    // scene steps later and has to differ.
    const auto early = paintAt (root, 2.0f, 17.01), late = paintAt (root, 2.0f, 17.24);
    EXPECT_EQ (orvantis::test::countDifferingPixels (early, late), 0);
    EXPECT_GT (orvantis::test::countDifferingPixels (early, paintAt (root, 2.0f, 19.0)), 0);
}

TEST_F (SkinBackgroundTest, WithoutAPictureOnlyTheBackgroundColourIsPainted)
{
    setCurrentTheme (0);
    juce::Component panel;
    panel.setSize (50, 30);
    const auto image = paintAt (panel);
    // The first and last pixel together show that the colour reaches all edges. The render count
    // of 0 shows that no picture was prepared for it.
    EXPECT_EQ (image.getPixelAt (0, 0), getThemePalette (0).background);
    EXPECT_EQ (image.getPixelAt (49, 29), getThemePalette (0).background);
    EXPECT_EQ (skin().getRenderCount(), 0);

    // Neither a missing file, nor this relative path, nor a folder gives a picture, even at full
    // opacity.
    skin().setSource (SkinBackground::imageFile, folder.getChildFile ("missing.png").getFullPathName(), 1.0f);
    EXPECT_FALSE (skin().hasPicture());
    skin().setSource (SkinBackground::imageFile, "relative/picture.png", 1.0f);
    EXPECT_FALSE (skin().hasPicture());
    skin().setSource (SkinBackground::imageFile, folder.getFullPathName(), 1.0f);
    EXPECT_FALSE (skin().hasPicture());
}

TEST_F (SkinBackgroundTest, AnimatedPictureDriftsWithinItsMarginAndTheVeilBreathes)
{
    // An origin other than zero, so that an area computed only from the size would be noticed.
    const juce::Rectangle<float> content (10.0f, 20.0f, 1000.0f, 500.0f);
    EXPECT_EQ (SkinBackground::getPictureArea (content, false, 123.0), content);

    for (double t = 0.0; t < 120.0; t += 0.7)
    {
        // The moving picture is 6 percent larger than the content: 1000 becomes 1060 and 500
        // becomes 530. That leaves 60 units of play across, so its left edge may lie between -50
        // and 10 without uncovering the content.
        const auto area = SkinBackground::getPictureArea (content, true, t);
        EXPECT_NEAR (area.getWidth(), 1060.0f, 0.01f);
        EXPECT_NEAR (area.getHeight(), 530.0f, 0.01f);
        // Always covers the content area.
        EXPECT_LE (area.getX(), content.getX() + 0.01f) << t;
        EXPECT_GE (area.getRight(), content.getRight() - 0.01f) << t;
        EXPECT_LE (area.getY(), content.getY() + 0.01f) << t;
        EXPECT_GE (area.getBottom(), content.getBottom() - 0.01f) << t;
    }
    // At time 0 the picture is centred, with half of the 60 spare units on the left: 10 - 30 =
    // -20.
    EXPECT_NEAR (SkinBackground::getPictureArea (content, true, 0.0).getX(), 10.0f - 30.0f, 0.01f);
    // A day later the area is the same to the last bit, so long running times do not make the
    // movement coarser.
    EXPECT_EQ (SkinBackground::getPictureArea (content, true, 86400.0 + 5.0), SkinBackground::getPictureArea (content, true, 5.0));

    // The three values fit a sine with a period of 14 seconds around 13: highest at a quarter of
    // the period, zero at three quarters, and in the middle at the start.
    EXPECT_EQ (SkinBackground::getVeilAlpha (3.5), 26);
    EXPECT_EQ (SkinBackground::getVeilAlpha (10.5), 0);
    EXPECT_EQ (SkinBackground::getVeilAlpha (0.0), 13);
    for (double t = 0.0; t < 30.0; t += 0.25)
    {
        EXPECT_GE (SkinBackground::getVeilAlpha (t), 0);
        EXPECT_LE (SkinBackground::getVeilAlpha (t), 26);
    }
}

TEST_F (SkinBackgroundTest, VeilDarkensTheAnimatedPictureTowardsTheBackground)
{
    // White in both halves, so the drift cannot change the colour of the tested pixel and only the
    // veil can.
    const auto file = writePng ("white.png", juce::Colours::white, juce::Colours::white);
    skin().setSource (SkinBackground::imageFile, file.getFullPathName(), 1.0f);
    juce::Component panel;
    panel.setSize (64, 36);

    skin().setAnimate (true);
    // At 3.5 seconds the veil has alpha 26. Over white, a black veil would give 255 - 26 = 229;
    // the limits of 200 and 250 leave room for the theme's own background colour. At 10.5 its
    // alpha is 0 and the white must be untouched.
    const auto atPeak = paintAt (panel, 1.0f, 3.5).getPixelAt (32, 18);
    const auto atRest = paintAt (panel, 1.0f, 10.5).getPixelAt (32, 18);
    EXPECT_EQ (atRest, juce::Colours::white);
    EXPECT_LT (atPeak.getRed(), 250);
    EXPECT_GT (atPeak.getRed(), 200);
}

TEST_F (SkinBackgroundTest, OnlyReadablePicturesAreAccepted)
{
    const auto png = writePng ("ok.png", juce::Colours::green, juce::Colours::green);
    const auto svg = writeText ("ok.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    // The same content under an upper-case extension, which has to be accepted too.
    const auto upperSvg = writeText ("OK2.SVG", svg.loadFileAsString());
    // Well-formed XML whose root element is not an svg, so being parseable is not enough.
    const auto htmlSvg = writeText ("page.svg", "<html><body/></html>");
    const auto brokenPng = writeText ("broken.png", "not a picture");
    const auto text = writeText ("notes.txt", "hello");

    // A real PNG cut short, and one with a damaged pixel stream: neither may bring the program down.
    juce::MemoryBlock pngBytes;
    ASSERT_TRUE (writePng ("whole.png", juce::Colours::red, juce::Colours::blue, 40, 40).loadFileAsData (pngBytes));
    const auto truncated = folder.getChildFile ("truncated.png");
    // 60 bytes cover the PNG signature and the header chunk, 8 + 25 = 33 bytes, so the picture's
    // size can still be read although its pixels are cut off.
    ASSERT_TRUE (truncated.replaceWithData (pngBytes.getData(), 60));
    // Flips bits in each byte from 50 up to the last 16, so the file keeps its length, its header
    // and its end while the data between is wrong. Writing the bound as i + 16 avoids an unsigned
    // underflow for a short block.
    for (size_t i = 50; i + 16 < pngBytes.getSize(); ++i)
        static_cast<unsigned char*> (pngBytes.getData())[i] ^= 0x5a;
    const auto damaged = folder.getChildFile ("damaged.png");
    ASSERT_TRUE (damaged.replaceWithData (pngBytes.getData(), pngBytes.getSize()));
    const auto pngNamedJpg = folder.getChildFile ("really-a-png.jpg");
    // A valid PNG under the wrong extension: the check refuses it, while the load further down
    // accepts it.
    ASSERT_TRUE (folder.getChildFile ("whole.png").copyFileTo (pngNamedJpg));

    // Opening a FIFO for reading waits for a writer: the check, the chooser's result and the
    // picture's load used to hold the message thread there.
    const auto fifoPng = folder.getChildFile ("fifo.png");
    const auto fifoSvg = folder.getChildFile ("fifo.svg");
    ASSERT_EQ (::mkfifo (fifoPng.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::mkfifo (fifoSvg.getFullPathName().toRawUTF8(), 0600), 0);
    // Created before the first check and alive until the test ends, so it spans the loads as well
    // as the checks. No process opens the FIFOs for writing, so a call that waited on one would
    // not return by itself.
    const orvantis::test::Watchdog watchdog ("checking and loading pictures that are FIFOs");

    struct Case { juce::String path; bool loadable; };
    const Case cases[] = {
        { png.getFullPathName(), true }, { svg.getFullPathName(), true }, { upperSvg.getFullPathName(), true },
        { htmlSvg.getFullPathName(), false }, { brokenPng.getFullPathName(), false }, { text.getFullPathName(), false },
        { folder.getFullPathName(), false }, { folder.getChildFile ("none.png").getFullPathName(), false }, { {}, false },
        { truncated.getFullPathName(), false }, { damaged.getFullPathName(), false }, { pngNamedJpg.getFullPathName(), false },
        { fifoPng.getFullPathName(), false }, { fifoSvg.getFullPathName(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isLoadableBackgroundImage (c.path), c.loadable) << c.path;

    EXPECT_EQ (getBackgroundImageWildcard(), "*.png;*.jpg;*.jpeg;*.gif;*.svg");

    // The load is tried on its own, because a path can reach it without passing through the check
    // first.
    for (const auto& unreadable : { htmlSvg, truncated, damaged, brokenPng, fifoPng, fifoSvg })
    {
        skin().setSource (SkinBackground::imageFile, unreadable.getFullPathName(), 1.0f);
        EXPECT_FALSE (skin().hasPicture()) << unreadable.getFileName();
    }

    // The picture itself is loaded by its content, whatever its name says.
    skin().setSource (SkinBackground::imageFile, pngNamedJpg.getFullPathName(), 1.0f);
    EXPECT_TRUE (skin().hasPicture());
    skin().setSource (SkinBackground::imageFile, upperSvg.getFullPathName(), 1.0f);
    EXPECT_TRUE (skin().hasPicture());
}

TEST_F (SkinBackgroundTest, DamagedJpegFilesAreRefusedWithoutBringingTheProgramDown)
{
    // JUCE's JPEG reader returns from the system libjpeg's error exit, which libjpeg does not
    // survive: a damaged file must be refused before that reader sees it.
    juce::Image picture (juce::Image::RGB, 64, 48, true);
    {
        // A gradient gives the encoder varied content, so there is pixel data worth damaging.
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 64.0f, 48.0f, false));
        g.fillAll();
    }
    juce::MemoryOutputStream encoded;
    ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (picture, encoded));
    const auto bytes = encoded.getMemoryBlock();
    // The offsets below rely on this length: damage begins as far in as byte 150, one file is cut
    // to 100 bytes and another loses its last 60.
    ASSERT_GT (bytes.getSize(), 200u);

    const auto writeBytes = [this] (const juce::String& name, const juce::MemoryBlock& data, size_t size)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (data.getData(), size));
        return file;
    };

    const auto whole = writeBytes ("whole.jpg", bytes, bytes.getSize());

    struct Case { juce::String name; juce::MemoryBlock data; size_t size; };
    std::vector<Case> cases;
    // Three places for the damage: right after the start marker and the first segment's marker,
    // further into the headers, and deeper in the file.
    for (size_t start : { (size_t) 4, (size_t) 30, (size_t) 150 })
    {
        // A fresh copy each time, so the damage of one case does not carry over into the next. Up
        // to 200 bytes are changed, and the last two, the end marker, stay as they were.
        juce::MemoryBlock damaged (bytes);
        for (size_t i = start; i < juce::jmin (damaged.getSize() - 2, start + 200); ++i)
            static_cast<unsigned char*> (damaged.getData())[i] ^= 0x5a;
        cases.push_back ({ "damaged-at-" + juce::String ((int) start) + ".jpg", damaged, damaged.getSize() });
    }
    // One file ends within its first 100 bytes, the other only lacks its tail, so that its headers
    // still read well and the loss shows only in the pixel data.
    cases.push_back ({ "header-cut.jpg", bytes, 100 });
    cases.push_back ({ "pixels-cut.jpg", bytes, bytes.getSize() - 60 });

    // The undamaged file has to pass, which ties the refusals below to the damage and not to the
    // format.
    EXPECT_TRUE (isLoadableBackgroundImage (whole.getFullPathName()));

    for (const auto& c : cases)
    {
        const auto file = writeBytes (c.name, c.data, c.size);
        EXPECT_FALSE (isLoadableBackgroundImage (file.getFullPathName())) << c.name;

        // A stored path that now names a damaged file: the panels show the plain background.
        skin().setSource (SkinBackground::imageFile, file.getFullPathName(), 1.0f);
        EXPECT_FALSE (skin().hasPicture()) << c.name;
    }

    // A good file loaded after all the refused ones must still work, so a failed load may not
    // leave the skin or the decoder unusable.
    skin().setSource (SkinBackground::imageFile, whole.getFullPathName(), 1.0f);
    EXPECT_TRUE (skin().hasPicture());
}

TEST_F (SkinBackgroundTest, SvgFilesThatReferToThemselvesAreRefused)
{
    // JUCE's SVG reader follows <use> links and clip paths without noticing a loop, until the
    // stack runs out. The format forbids such loops, so these files are no pictures.
    const juce::String head (R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 16 9">)x");

    struct Case { const char* name; const char* body; bool loadable; };
    // The second case loops through two elements, so comparing a link with its own element is not
    // enough. In the third, the loop starts from a grandchild and is written in a style, while the
    // outer link is an attribute. The last one shows that links as such are fine, including one
    // whose target does not exist.
    const Case cases[] = {
        { "use of itself", R"x(<use id="u" xlink:href="#u"/>)x", false },
        { "two uses of each other", R"x(<use id="a" xlink:href="#b"/><use id="b" xlink:href="#a"/>)x", false },
        { "clip path clipped by itself",
          R"x(<defs><clipPath id="c"><g><rect width="5" height="5" style="clip-path: url(#c)"/></g></clipPath></defs>)x"
          R"x(<rect width="16" height="9" clip-path="url(#c)"/>)x", false },
        { "uses, a clip path and a gradient without loops",
          R"x(<defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient>)x"
          R"x(<clipPath id="c"><rect width="8" height="9"/></clipPath><rect id="r" width="4" height="4"/></defs>)x"
          R"x(<rect width="16" height="9" fill="url(#g)" clip-path="url(#c)"/><use xlink:href="#r"/><use xlink:href="#missing"/>)x", true },
    };

    for (const auto& c : cases)
    {
        const auto file = writeText (juce::String (c.name).replaceCharacter (' ', '-') + ".svg", head + c.body + "</svg>");
        EXPECT_EQ (isLoadableBackgroundImage (file.getFullPathName()), c.loadable) << c.name;

        // The check and the load must agree for each file; a loop that only the check caught would
        // still overflow the stack here.
        skin().setSource (SkinBackground::imageFile, file.getFullPathName(), 1.0f);
        EXPECT_EQ (skin().hasPicture(), c.loadable) << c.name;
    }

    // The program's own artwork has no loops.
    for (int theme = 3; theme <= 9; ++theme)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (Themes::getBackgroundResourceName (theme), size);
        // The length is passed along, so the parse covers exactly the embedded bytes and does not
        // rely on a terminator.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        // ASSERT, because the next line dereferences the parsed document.
        ASSERT_NE (xml, nullptr) << theme;
        EXPECT_FALSE (PictureIntegrity::hasCircularReference (*xml)) << theme;
    }
}
