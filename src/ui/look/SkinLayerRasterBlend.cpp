// The direct blends of the skin layer helpers: the device target, its clip, and the rectangle
// fills that a layer draws over the whole width of the window.

#include "ui/look/SkinLayerRaster.h"
#include "ui/look/SkinLayerRasterBlend.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Blends plain and vertically graded rectangles straight into the pixels of the image a
    // graphics context draws into, and falls back to JUCE's own fills where no target can be used.
    // A DeviceTarget enters itself in the pointer below for its lifetime; the fills look it up by
    // context, map their rectangle to device pixels and hand it to Blend::solidCovered. That gives
    // the whole pixels to Blend::solid and blends the partly covered edges at reduced alpha.
    // Targets and Clips put back what they replaced, so they must end in the reverse order of
    // their making.
    SkinLayerRaster::DeviceTarget* currentTarget = nullptr;

    bool isBlendable (const juce::Image& image) noexcept
    {
        return image.isValid() && (image.getFormat() == juce::Image::RGB || image.getFormat() == juce::Image::ARGB);
    }

    /** One colour's bytes repeated for a row: the flat loop reads its source from here. */
    const juce::uint8* patternRow (juce::PixelARGB colour, int pixelStride, int count)
    {
        // Shared by all calls and never shrunk, so the returned pointer holds good only until the
        // next call.
        static std::vector<juce::uint8> pattern;
        const auto bytes = (size_t) (pixelStride * count);
        if (pattern.size() < bytes)
            pattern.resize (bytes);

        const juce::uint8 channels[4] = { colour.getBlue(), colour.getGreen(), colour.getRed(), colour.getAlpha() };
        std::memcpy (pattern.data(), channels, (size_t) pixelStride);
        // Each pass doubles the filled part, so copies start on a pixel boundary and never
        // overlap: ten RGB pixels fill 3, 6, 12 and 24 bytes, then the last 6 of 30.
        for (size_t filled = (size_t) pixelStride; filled < bytes; filled *= 2)
            std::memcpy (pattern.data() + filled, pattern.data(), juce::jmin (filled, bytes - filled));
        return pattern.data();
    }

    // 16-bit lanes hold every intermediate (255 x 256 at most).
    ORVANTIS_VECTORISE void blendSpan (juce::uint8* dest, const juce::uint8* source, size_t bytes, juce::uint16 inverse) noexcept
    {
        for (size_t i = 0; i < bytes; ++i)
        {
            // An opaque colour has inverse 1, and dest * 1 >> 8 is 0, so it replaces the pixel
            // exactly. The clamp keeps a channel larger than its alpha from wrapping round.
            const auto v = (juce::uint16) (source[i] + (juce::uint16) ((juce::uint16) (dest[i] * inverse) >> 8));
            dest[i] = (juce::uint8) (v > 255 ? 255 : v);
        }
    }

    // Scales all four channels together, since the colour is premultiplied; lowering alpha alone
    // would brighten the edge.
    juce::PixelARGB scaled (juce::PixelARGB colour, float coverage) noexcept
    {
        colour.multiplyAlpha (coverage);
        return colour;
    }
}

//==============================================================================
void SkinLayerRaster::Blend::solid (const juce::Image::BitmapData& dest, juce::Rectangle<int> area, juce::PixelARGB colour)
{
    // Row pointers are not checked further down, so the area must lie inside the image from here
    // on.
    area = area.getIntersection ({ dest.width, dest.height });
    if (area.isEmpty() || colour.getAlpha() == 0)
        return;

    const auto stride = dest.pixelStride;
    const auto* source = patternRow (colour, stride, area.getWidth());
    const auto bytes = (size_t) (stride * area.getWidth());
    const auto inverse = (juce::uint16) (256 - colour.getAlpha());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        blendSpan (dest.getPixelPointer (area.getX(), y), source, bytes, inverse);
}

void SkinLayerRaster::Blend::solidCovered (const juce::Image::BitmapData& dest, juce::Rectangle<float> area,
                                           juce::Rectangle<int> clip, juce::PixelARGB colour)
{
    clip = clip.getIntersection ({ dest.width, dest.height });
    const auto touched = area.getSmallestIntegerContainer().getIntersection (clip);
    if (touched.isEmpty() || colour.getAlpha() == 0)
        return;

    // How much of each touched column and row the rectangle covers.
    auto cover = [] (int pixel, float from, float to)
    {
        // The overlap of [pixel, pixel + 1) with [from, to): for 10.25 to 13.5, pixel 10 gives
        // 0.75, pixel 12 gives 1 and pixel 13 gives 0.5.
        return juce::jlimit (0.0f, 1.0f, juce::jmin (to, (float) pixel + 1.0f) - juce::jmax (from, (float) pixel));
    };

    const auto left = touched.getX(), right = touched.getRight();
    // Columns from firstFull up to endFull are covered whole. For 10.25 to 13.5 these are 11 and
    // 12, with 10 and 13 left as edges. A side cut by the clip inside the rectangle counts as
    // full, so it stays sharp.
    const auto firstFull = cover (left, area.getX(), area.getRight()) >= 1.0f ? left : left + 1;
    const auto endFull = cover (right - 1, area.getX(), area.getRight()) >= 1.0f ? right : right - 1;
    const auto stride = dest.pixelStride;

    const auto top = touched.getY(), bottom = touched.getBottom();
    const auto fullTop = cover (top, area.getY(), area.getBottom()) >= 1.0f ? top : top + 1;
    const auto fullBottom = cover (bottom - 1, area.getY(), area.getBottom()) >= 1.0f ? bottom : bottom - 1;
    if (endFull > firstFull && fullBottom > fullTop)
        Blend::solid (dest, { firstFull, fullTop, endFull - firstFull, fullBottom - fullTop }, colour);

    // Adds what the block above left out: the partial top and bottom rows, and the edge pixels of
    // every row. A corner gets the product of both coverages, such as 0.5 * 0.5 = 0.25.
    for (int y = top; y < bottom; ++y)
    {
        const auto rowCover = cover (y, area.getY(), area.getBottom());
        const auto rowColour = rowCover >= 1.0f ? colour : scaled (colour, rowCover);

        if (endFull > firstFull && (y < fullTop || y >= fullBottom))
            Blend::solid (dest, { firstFull, y, endFull - firstFull, 1 }, rowColour);

        if (firstFull > left)
            pixel (dest.getPixelPointer (left, y), stride, scaled (rowColour, cover (left, area.getX(), area.getRight())));
        // A rectangle inside one column, such as 10.2 to 10.6, has firstFull 11 and right - 1 =
        // 10; the second test keeps that pixel from being blended twice.
        if (endFull < right && right - 1 >= firstFull)
            pixel (dest.getPixelPointer (right - 1, y), stride, scaled (rowColour, cover (right - 1, area.getX(), area.getRight())));
    }
}

//==============================================================================
SkinLayerRaster::DeviceTarget::DeviceTarget (juce::Graphics& g, juce::Image& targetImage, juce::AffineTransform userToDevice)
    : DeviceTarget (g, targetImage, userToDevice, targetImage.getBounds())
{
}

SkinLayerRaster::DeviceTarget::DeviceTarget (juce::Graphics& g, juce::Image& targetImage, juce::AffineTransform userToDevice,
                                             juce::Rectangle<int> deviceClip)
    : graphics (g), image (targetImage), transform (userToDevice), clip (deviceClip.getIntersection (targetImage.getBounds())),
      previous (currentTarget)
{
    // An image or transform the loops can't handle sets the pointer to null rather than keeping
    // the outer target, so drawing goes through JUCE until the destructor restores the previous
    // one.
    currentTarget = isBlendable (image) && ! transform.isSingularity() && transform.mat01 == 0.0f && transform.mat10 == 0.0f
                  ? this : nullptr;
}

SkinLayerRaster::DeviceTarget::~DeviceTarget()
{
    currentTarget = previous;
}

SkinLayerRaster::DeviceTarget* SkinLayerRaster::DeviceTarget::find (juce::Graphics& g) noexcept
{
    // Another context used while the target lives gets null, and so draws through JUCE.
    return currentTarget != nullptr && &currentTarget->graphics == &g ? currentTarget : nullptr;
}

juce::Rectangle<int> SkinLayerRaster::DeviceTarget::toDevice (juce::Rectangle<float> area) const noexcept
{
    return area.transformedBy (transform).getSmallestIntegerContainer().getIntersection (clip);
}

SkinLayerRaster::Clip::Clip (juce::Graphics& g, juce::Rectangle<int> area)
    : state (g), target (DeviceTarget::find (g))
{
    g.reduceClipRegion (area);
    if (target != nullptr)
    {
        // The direct blends don't see the context's clip, so the target's copy has to shrink with
        // it.
        savedClip = target->clip;
        target->clip = target->clip.getIntersection (area.transformedBy (target->transform));
    }
}

SkinLayerRaster::Clip::~Clip()
{
    // Runs before the member state is destroyed and restores the context's own clip.
    if (target != nullptr)
        target->clip = savedClip;
}

//==============================================================================
void SkinLayerRaster::fillRect (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (auto* target = DeviceTarget::find (g))
    {
        const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
        Blend::solidCovered (dest, area.transformedBy (target->getTransform()), target->getClip(), colour.getPixelARGB());
        return;
    }

    g.setColour (colour);
    g.fillRect (area);
}

void SkinLayerRaster::fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, float y1, juce::Colour c1,
                                            float y2, juce::Colour c2)
{
    auto* target = DeviceTarget::find (g);
    // Equal ends would divide by zero in the position below, so JUCE handles them.
    if (target == nullptr || y1 == y2)
    {
        g.setGradientFill (juce::ColourGradient (c1, 0.0f, y1, c2, 0.0f, y2, false));
        g.fillRect (area);
        return;
    }

    // Each device row has one colour: the gradient's at the row's centre.
    const auto& t = target->getTransform();
    const auto device = area.transformedBy (t);
    const auto top = (int) std::floor (device.getY()), bottom = (int) std::ceil (device.getBottom());
    const auto clip = target->getClip();
    const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
    const juce::ColourGradient gradient (c1, 0.0f, y1, c2, 0.0f, y2, false);

    for (int y = juce::jmax (top, clip.getY()); y < juce::jmin (bottom, clip.getBottom()); ++y)
    {
        // Maps the row's centre back to user space: at scale 2 without offset, row 5 gives 5.5 / 2
        // = 2.75, which is position 0.275 between 0 and 10. mat11 can't be zero, as a singular
        // transform never becomes the target.
        const auto userY = ((float) y + 0.5f - t.mat12) / t.mat11;
        const auto position = juce::jlimit (0.0, 1.0, (double) ((userY - y1) / (y2 - y1)));
        // The part of the rectangle inside this row. From 3.25 to 5.5 the strips are 0.75, 1 and
        // 0.5 high, and solidCovered turns those heights into coverage.
        const auto row = juce::Rectangle<float> (device.getX(), juce::jmax (device.getY(), (float) y),
                                                 device.getWidth(), 0.0f)
                             .withBottom (juce::jmin (device.getBottom(), (float) y + 1.0f));
        Blend::solidCovered (dest, row, clip, gradient.getColourAtPosition (position).getPixelARGB());
    }
}
