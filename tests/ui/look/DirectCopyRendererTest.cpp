// The direct copy of opaque images must paint exactly JUCE's picture: every case is drawn once
// through JUCE's software renderer and once through the direct copy, onto the same noise.

#include <gtest/gtest.h>

#include <functional>

#include <juce_graphics/juce_graphics.h>

#include "support/UiTestHelpers.h"
#include "ui/look/DirectCopyRenderer.h"
#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/OpaqueRowCopy.h"

namespace
{
/** Opaque noise, so that any pixel landing one place off, or a channel in the wrong byte, shows. */
juce::Image makeNoise (juce::Image::PixelFormat format, int w, int h, int seed)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return image;
}

constexpr int targetWidth = 160, targetHeight = 100;

/** The peer's way in: an origin and a list of device rectangles, then the display scale. */
const juce::Point<int> origin { -6, -4 };

juce::RectangleList<int> peerClip()
{
    juce::RectangleList<int> clip;
    clip.addWithoutMerging ({ 3, 2, 50, 40 });
    clip.addWithoutMerging ({ 70, 10, 33, 61 });
    clip.addWithoutMerging ({ 0, 80, 130, 9 });
    clip.addWithoutMerging ({ 121, 0, 39, 100 });
    return clip;
}

struct Case
{
    const char* what;
    juce::Image::PixelFormat target, source;
    float scale;
    juce::Point<int> deviceOffset;  // where the image's top left lands, before the origin
    std::function<void (juce::Graphics&)> prepare;  // the state the image is drawn in
    bool layer;
    juce::Point<float> extraDeviceShift;  // a fraction of a pixel added to the transform
    juce::AffineTransform distortion;  // applied to the image before it is placed
    bool expectCopied;
};

void lowQuality (juce::Graphics& g) { g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); }

/** The image's transform in the scaled user space. */
juce::AffineTransform imageTransform (const Case& c)
{
    const auto at = (c.deviceOffset.toFloat() + c.extraDeviceShift) / c.scale;
    return c.distortion.followedBy (juce::AffineTransform::scale (1.0f / c.scale)).translated (at);
}

/** The case painted onto noise, through JUCE's renderer or through the direct copy. */
juce::Image paintCase (const Case& c, const juce::Image& source, bool direct, bool* copied = nullptr)
{
    auto target = makeNoise (c.target, targetWidth, targetHeight, 7);
    std::unique_ptr<juce::LowLevelGraphicsContext> context;
    if (direct)
        context = std::make_unique<DirectCopyRenderer> (target, origin, peerClip());
    else
        context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (target, origin, peerClip());

    juce::Graphics g (*context);
    g.addTransform (juce::AffineTransform::scale (c.scale));
    if (c.prepare)
        c.prepare (g);
    if (c.layer)
        g.beginTransparencyLayer (0.6f);

    if (direct)
    {
        const bool wasCopied = drawOpaqueImage (g, source, imageTransform (c));
        if (copied != nullptr)
            *copied = wasCopied;
    }
    else
    {
        g.drawImageTransformed (source, imageTransform (c));
    }

    if (c.layer)
        g.endTransparencyLayer();
    return target;
}

const auto argb = juce::Image::ARGB;
const auto rgb = juce::Image::RGB;

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "RGB into ARGB at scale 1", argb, rgb, 1.0f, { 17, 9 }, {}, false, {}, {}, true },
        { "RGB into ARGB at scale 2", argb, rgb, 2.0f, { 30, 12 }, {}, false, {}, {}, true },
        { "RGB into ARGB at scale 1.5, low quality", argb, rgb, 1.5f, { 21, 15 }, lowQuality, false, {}, {}, true },
        { "RGB into ARGB partly off the target", argb, rgb, 1.0f, { -25, 52 }, {}, false, {}, {}, true },
        { "RGB into ARGB partly off the other corner", argb, rgb, 2.0f, { 100, -20 }, {}, false, {}, {}, true },
        { "RGB into RGB", rgb, rgb, 1.0f, { 11, 3 }, {}, false, {}, {}, true },
        { "opaque ARGB into ARGB", argb, argb, 2.0f, { 8, 6 }, {}, false, {}, {}, true },
        { "opaque ARGB into RGB", rgb, argb, 1.5f, { 12, 9 }, lowQuality, false, {}, {}, true },
        { "a clip reduced to a rectangle", argb, rgb, 1.0f, { 5, 5 },
          [] (juce::Graphics& g) { g.reduceClipRegion (20, 10, 60, 50); }, false, {}, {}, true },
        { "a rectangle excluded from the clip", argb, rgb, 2.0f, { 4, 2 },
          [] (juce::Graphics& g) { g.excludeClipRegion ({ 10, 10, 20, 12 }); }, false, {}, {}, true },
        { "a shift JUCE drops", argb, rgb, 1.0f, { 9, 7 }, {}, false, { 0.1f, 0.05f }, {}, true },
        { "a shift JUCE rounds at low quality", argb, rgb, 2.0f, { 9, 7 }, lowQuality, false, { 0.4f, -0.45f }, {}, true },
        { "inside a transparency layer", argb, rgb, 1.0f, { 13, 4 }, {}, true, {}, {}, true },
        { "inside a transparency layer at scale 2", rgb, rgb, 2.0f, { 13, 4 }, {}, true, {}, {}, true },

        // JUCE must draw these itself: resampled, blended or clipped to a shape.
        { "a clip to a path", argb, rgb, 1.0f, { 10, 10 },
          [] (juce::Graphics& g) { g.reduceClipRegion ([] { juce::Path p; p.addEllipse (5, 5, 120, 70); return p; }()); },
          false, {}, {}, false },
        { "opacity below 1", argb, rgb, 1.0f, { 10, 10 }, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false, {}, {}, false },
        { "a fraction of a pixel", argb, rgb, 1.0f, { 10, 10 }, {}, false, { 0.3f, 0.0f }, {}, false },
        { "a fraction just below a whole pixel", argb, rgb, 2.0f, { 10, 10 }, {}, false, { 0.0f, -0.01f }, {}, false },
        { "rotated", argb, rgb, 1.0f, { 40, 10 }, {}, false, {}, juce::AffineTransform::rotation (0.1f), false },
        { "scaled", rgb, rgb, 2.0f, { 10, 10 }, {}, false, {}, juce::AffineTransform::scale (1.25f), false },
        { "a single-channel image", argb, juce::Image::SingleChannel, 1.0f, { 10, 10 }, {}, false, {}, {}, false },
    };
    return all;
}
} // namespace

TEST (DirectCopyRenderer, PaintsExactlyJucesPictureOrLeavesItToJuce)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.what);
        const auto source = makeNoise (c.source, 90, 70, 3);

        bool copied = false;
        const auto direct = paintCase (c, source, true, &copied);
        const auto juces = paintCase (c, source, false);

        EXPECT_EQ (copied, c.expectCopied);
        EXPECT_EQ (orvantis::test::countDifferingPixels (direct, juces), 0);
        // The picture did change: a case that drew nothing would prove nothing.
        EXPECT_GT (orvantis::test::countDifferingPixels (direct, makeNoise (c.target, targetWidth, targetHeight, 7)), 300);
    }
}

TEST (DirectCopyRenderer, AnEmptyClipDrawsNothing)
{
    auto target = makeNoise (argb, 40, 30, 1);
    const auto before = target.createCopy();
    DirectCopyRenderer renderer (target);
    juce::Graphics g (renderer);
    g.reduceClipRegion (50, 50, 10, 10);

    EXPECT_TRUE (drawOpaqueImage (g, makeNoise (rgb, 20, 20, 2), juce::AffineTransform::translation (3.0f, 3.0f)));
    EXPECT_EQ (orvantis::test::countDifferingPixels (target, before), 0);
}

TEST (DirectCopyRenderer, OtherContextsAreDrawnByJuce)
{
    auto target = makeNoise (argb, 40, 30, 1);
    auto reference = target.createCopy();
    const auto source = makeNoise (rgb, 20, 20, 2);
    {
        juce::Graphics g (target);
        EXPECT_FALSE (drawOpaqueImage (g, source, juce::AffineTransform::translation (3.0f, 4.0f)));
        juce::Graphics r (reference);
        r.drawImageAt (source, 3, 4);
    }
    EXPECT_EQ (orvantis::test::countDifferingPixels (target, reference), 0);
}

// Every length and start of a row, so each of the vector loop's tails and offsets is met.
TEST (OpaqueRowCopy, RgbRowsBecomeOpaqueArgbAsJuceBlendsThem)
{
    const auto source = makeNoise (rgb, 80, 1, 5);
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);

    for (int start = 0; start < 4; ++start)
        for (int width = 0; width <= 60; ++width)
        {
            std::vector<juce::uint8> fast ((size_t) width * 4 + 8, 0x5a), plain (fast.size(), 0x5a), juces (fast.size(), 0x5a);
            OpaqueRowCopy::rgbToArgb (fast.data(), src.getPixelPointer (start, 0), width);
            OpaqueRowCopy::rgbToArgbPlain (plain.data(), src.getPixelPointer (start, 0), width);
            for (int x = 0; x < width; ++x)
                reinterpret_cast<juce::PixelARGB*> (juces.data() + 4 * x)->blend (*reinterpret_cast<const juce::PixelRGB*> (src.getPixelPointer (start + x, 0)));

            EXPECT_EQ (fast, juces) << "start " << start << ", width " << width;
            EXPECT_EQ (plain, juces) << "start " << start << ", width " << width;
        }
}
