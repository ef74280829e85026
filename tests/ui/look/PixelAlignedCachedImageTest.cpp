/*
 * Checks a component cache that keeps a control's rendering in an image matched to the physical
 * pixel grid. The fixture puts a probe inside a parent and paints the parent, so the probe is
 * drawn through its cache and paints only when the cache asks for it. The probe's paint count and
 * recorded clip areas then tell a reused image from a partial or full repaint. Other tests cover
 * the geometry helpers on their own, compare cached with direct rendering, and install and remove
 * the cache.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/UiTestHelpers.h"
#include "ui/look/PixelAlignedCachedImage.h"

namespace
{

/** Paints a fill, a 1 px line and a circle, and records what each paint was asked to cover. */
struct Probe : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        // The clip bounds are the part the cache asked to have redrawn, in the probe's own
        // coordinates.
        paintedArea.add (g.getClipBounds());
        g.fillAll (fill);
        g.setColour (juce::Colours::white);
        g.fillRect (3, 0, 1, getHeight());
        g.fillEllipse (getLocalBounds().toFloat().reduced (4.0f, 2.0f).withWidth (16.0f));
    }

    int paints = 0;
    juce::RectangleList<int> paintedArea;
    juce::Colour fill { 0xff204080 };
};

/** Sets the desktop's global scale, which the display scale follows, for one test. */
struct ScopedGlobalScale
{
    // The old factor is stored before the body changes it, so the destructor can put it back even
    // when an assertion leaves the test early.
    explicit ScopedGlobalScale (float scale) : previous (juce::Desktop::getInstance().getGlobalScaleFactor())
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    }
    ~ScopedGlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor (previous); }
    float previous;
};

class PixelAlignedCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setBounds (0, 0, 200, 100);
        parent.addAndMakeVisible (probe);
        probe.setBounds (10, 4, 100, 24);
        cache = new PixelAlignedCachedImage (probe);
        // The component takes ownership and deletes the cache when it is replaced or when the
        // probe is destroyed, so the raw pointer is valid only while it stays installed.
        probe.setCachedComponentImage (cache);
    }

    /** Paints the parent, hence the probe through its cache, as a peer at that scale would. */
    juce::Image render (float scale = 1.0f)
    {
        // The image is the parent's 200 by 100 area in device pixels; the transform below maps
        // logical coordinates onto it.
        juce::Image out (juce::Image::ARGB, juce::roundToInt (200 * scale), juce::roundToInt (100 * scale), true);
        juce::Graphics g (out);
        g.addTransform (juce::AffineTransform::scale (scale));
        parent.paintEntireComponent (g, false);
        return out;
    }

    // Call this after the first render, so that the counts describe only the step under test.
    void resetRecords()
    {
        probe.paints = 0;
        probe.paintedArea.clear();
    }

    juce::Component parent;
    Probe probe;
    PixelAlignedCachedImage* cache = nullptr;  // owned by the probe
};

// Walks the first image's size, so both images must have the same dimensions for the count to be
// complete.
int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! orvantis::test::coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                ++differing;
    return differing;
}

} // namespace

TEST (PixelAlignedGeometry, PhaseAndImageSize)
{
    struct Case
    {
        float x, y, scale;
        int w, h;
        float phaseX, phaseY;
        int imageW, imageH;
    };

    // The phase is the fraction left after scaling the position, and the size is the scaled extent
    // plus the phase, rounded up. In the first case 10 * 1.25 = 12.5 leaves 0.5, and 125 + 0.5
    // rounds up to 126. Negative positions round down: -3 * 1.25 = -3.75 lies 0.25 above -4. An
    // empty control still gets a 1 by 1 image.
    const Case cases[] = {
        { 10.0f, 4.0f, 1.25f, 100, 24, 0.5f, 0.0f, 126, 30 },
        { 10.0f, 4.0f, 1.0f, 100, 24, 0.0f, 0.0f, 100, 24 },
        { 3.0f, 7.0f, 1.5f, 20, 10, 0.5f, 0.5f, 31, 16 },
        { 0.25f, 0.75f, 2.0f, 5, 5, 0.5f, 0.5f, 11, 11 },
        { -3.0f, -1.0f, 1.25f, 8, 8, 0.25f, 0.75f, 11, 11 },
        { 10.0f, 4.0f, 1.25f, 0, 0, 0.5f, 0.0f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        const auto phase = getPixelPhase (juce::Point<float> (c.x, c.y), c.scale);
        const auto size = getPhysicalImageSize (c.w, c.h, c.scale, phase);
        const auto where = "at (" + std::to_string (c.x) + ", " + std::to_string (c.y) + ") scale " + std::to_string (c.scale);
        EXPECT_NEAR (phase.x, c.phaseX, 1.0e-5f) << where;
        EXPECT_NEAR (phase.y, c.phaseY, 1.0e-5f) << where;
        EXPECT_EQ (size.x, c.imageW) << where;
        EXPECT_EQ (size.y, c.imageH) << where;
    }
}

TEST_F (PixelAlignedCacheTest, UnchangedControlIsPaintedOnce)
{
    const auto first = render();
    const auto second = render();

    EXPECT_EQ (probe.paints, 1);
    EXPECT_EQ (countDifferentPixels (first, second, 0), 0);
    EXPECT_EQ (first.getPixelAt (50, 14), probe.fill);
    // The probe starts at x = 10, so its line lands on column 13; a blurred line would not be pure
    // white.
    EXPECT_EQ (first.getPixelAt (13, 14), juce::Colours::white) << "the 1 px line at x = 3 is sharp";
    EXPECT_EQ (first.getPixelAt (5, 14).getAlpha(), 0) << "nothing outside the control";
}

TEST_F (PixelAlignedCacheTest, InvalidatedCornerIsTheOnlyPartPaintedAgain)
{
    render();
    resetRecords();

    probe.fill = juce::Colour (0xff10a020);
    // The fill changes for the whole probe but only the 10 by 10 bottom right corner is
    // invalidated, so old and new colours can be told apart in one image.
    probe.repaint (90, 14, 10, 10);
    const auto out = render();

    ASSERT_EQ (probe.paints, 1);
    EXPECT_EQ (probe.paintedArea.getBounds(), juce::Rectangle<int> (90, 14, 10, 10));
    EXPECT_EQ (out.getPixelAt (10 + 95, 4 + 19), probe.fill) << "inside the repainted corner";
    EXPECT_EQ (out.getPixelAt (10 + 50, 4 + 12), juce::Colour (0xff204080)) << "outside it the old rendering stays";
}

TEST_F (PixelAlignedCacheTest, ResizeOrReleaseRendersEverythingAgain)
{
    render();
    resetRecords();
    // Drops the stored image without invalidating the component, so the next paint has to start
    // from nothing.
    cache->releaseResources();
    render();
    EXPECT_EQ (probe.paints, 1);
    EXPECT_EQ (probe.paintedArea.getBounds(), probe.getLocalBounds());

    resetRecords();
    // At scale 1 and a whole-pixel position the phase is 0, so the image takes exactly the new
    // size.
    probe.setSize (60, 20);
    render();
    EXPECT_EQ (probe.paints, 1);
    EXPECT_EQ (cache->getImage().getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
}

TEST_F (PixelAlignedCacheTest, SubPixelMovesBeyondTheToleranceRecreateTheImage)
{
    // The parent carries the move: its own repaint leaves the control's cache valid, so only the
    // phase rule decides whether the control renders again.
    parent.setTransform (juce::AffineTransform::translation (0.25f, 0.0f));
    render();
    const auto original = cache->getImage();
    // The probe now starts at 10.25, so its phase is 0.25 and 100.25 rounds up to 101.
    EXPECT_EQ (original.getWidth(), 101) << "a quarter pixel of phase widens the image by one";
    resetRecords();

    parent.setTransform (juce::AffineTransform::translation (0.255f, 0.0f));
    render();
    EXPECT_EQ (probe.paints, 0) << "a drift of 0.005 device pixel keeps the image";
    // Comparing juce::Image objects compares the shared pixel data's identity, not the pixels.
    // Holding the original keeps its data alive, so a new image cannot be mistaken for it.
    EXPECT_TRUE (cache->getImage() == original);

    // The phase becomes 0.755, and 100.755 still rounds up to 101. A check on size alone would
    // keep the old image and draw it half a pixel off.
    parent.setTransform (juce::AffineTransform::translation (0.755f, 0.0f));
    render();
    EXPECT_EQ (probe.paints, 1);
    EXPECT_TRUE (probe.paintedArea.containsRectangle (probe.getLocalBounds()));
    EXPECT_FALSE (cache->getImage() == original) << "same size, but the phase moved by half a pixel";
}

TEST_F (PixelAlignedCacheTest, CachedRenderingMatchesDirectRenderingAtFractionalScale)
{
    // Display scale 1.25 with the control at (10, 4): phase (0.5, 0) and a 126 x 30 image. Drawn
    // back pixel for pixel, the result equals painting the control without any cache.
    ScopedGlobalScale globalScale (1.25f);
    // The cache reads the scale from the display, not from the graphics context, so it must agree
    // with the 1.25 given to render.
    ASSERT_FLOAT_EQ (getComponentDisplayScale (probe), 1.25f);

    const auto cached = render (1.25f);
    EXPECT_EQ (cache->getImage().getBounds(), juce::Rectangle<int> (0, 0, 126, 30));

    // Removing the cache deletes it, so the pointer is cleared too and the next render paints the
    // probe directly.
    probe.setCachedComponentImage (nullptr);
    cache = nullptr;
    const auto direct = render (1.25f);

    // A count cannot be negative, so this demands no differing pixel; the tolerance of 2 per
    // channel only absorbs rounding.
    EXPECT_LE (countDifferentPixels (cached, direct, 2), 0);
}

TEST_F (PixelAlignedCacheTest, DrawsWithTheOwnersAlpha)
{
    probe.setAlpha (0.5f);
    const auto out = render();
    // Half of 255 is 127.5, so either rounding passes. An alpha applied both inside the image and
    // when drawing it would give about 64.
    EXPECT_NEAR (out.getPixelAt (60, 16).getAlpha(), 128, 1);
}

TEST (PixelAlignedCaching, InstallsAndRemoves)
{
    juce::Component component;
    component.setSize (20, 10);

    setPixelAlignedCaching (component, false);
    EXPECT_EQ (component.getCachedComponentImage(), nullptr) << "removing nothing does nothing";

    setPixelAlignedCaching (component, true);
    auto* first = dynamic_cast<PixelAlignedCachedImage*> (component.getCachedComponentImage());
    ASSERT_NE (first, nullptr);

    setPixelAlignedCaching (component, true);
    // The result is not compared with the first pointer, so the test accepts the cache being kept
    // or replaced; the first pointer must not be used from here on.
    EXPECT_NE (component.getCachedComponentImage(), nullptr);
    EXPECT_NE (dynamic_cast<PixelAlignedCachedImage*> (component.getCachedComponentImage()), nullptr);

    setPixelAlignedCaching (component, false);
    EXPECT_EQ (component.getCachedComponentImage(), nullptr);
}
