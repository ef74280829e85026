// A component's own layer composed with its slice of the animated frame, once per frame: the
// views repaint several times between two animation frames, and JUCE blends an ARGB layer over
// the window at about 4 ns a pixel, where copying the composed slice is a plain conversion.

#include "ui/look/SkinBackground.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/ThemePalette.h"

namespace
{
    /** Blends premultiplied ARGB pixels over RGB ones; a grid is mostly clear, so clear pixels
        cost a test and opaque ones a copy. */
    void blendLayerRow (juce::uint8* dest, const juce::uint8* source, int count) noexcept
    {
        // The destination advances 3 bytes and the source 4, so both pointers must move with i at
        // each exit from the body; the continue statements below still run this step.
        for (int i = 0; i < count; ++i, dest += 3, source += 4)
        {
            // Runs of clear pixels are skipped four at a time.
            while (i + 4 <= count)
            {
                // Sixteen bytes are four source pixels, read only when four remain. A group with
                // anything in it is left to the code below, which handles one pixel before the
                // test is tried again.
                std::uint64_t pair[2];
                std::memcpy (pair, source, 16);
                if ((pair[0] | pair[1]) != 0)
                    break;
                i += 4;
                dest += 12;
                source += 16;
            }
            // The skipping above may have used up the row, and then source[3] would lie past its
            // end.
            if (i >= count)
                break;

            // The fourth byte is the alpha; the three before it are in the destination's channel
            // order, so an opaque pixel can be copied as it is.
            const auto alpha = source[3];
            if (alpha == 0)
                continue;

            if (alpha == 255)
            {
                std::memcpy (dest, source, 3);
                continue;
            }

            // Weighting by 256 - alpha lets a shift replace a division by 255. At alpha 128, a
            // source channel of 64 over 200 gives 64 + (200 * 128 >> 8) = 164. The clamp only
            // matters where a colour exceeds its own alpha, which would otherwise wrap round.
            const auto inverse = (juce::uint32) (256 - alpha);
            for (int c = 0; c < 3; ++c)
                dest[c] = (juce::uint8) juce::jmin (255u, source[c] + ((dest[c] * inverse) >> 8));
        }
    }
}

// Taking the time from getPaintTime keeps this component on the step the rest of the window shows.
void SkinBackground::paintWithLayer (juce::Graphics& g, juce::Component& component, const juce::Image& layer,
                                     juce::AffineTransform componentToLayer)
{
    paintWithLayerAt (g, component, layer, componentToLayer, getPaintTime());
}

// Brings the shared frame to the given time, then draws the component's slice of it with the layer
// already blended in. Where that is impossible it paints the background and then the layer as two
// separate draws, which gives up the cached composite but accepts any invertible transform.
void SkinBackground::paintWithLayerAt (juce::Graphics& g, juce::Component& component, const juce::Image& layer,
                                       juce::AffineTransform componentToLayer, double timeSeconds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto content = getContentArea (component);

    // The layer must sit on the device pixels, unscaled, for its pixels to be blended as they are.
    const bool onDevicePixels = layer.isValid() && layer.getFormat() == juce::Image::ARGB
                             && componentToLayer.mat01 == 0.0f && componentToLayer.mat10 == 0.0f
                             && std::abs (componentToLayer.mat00 - scale) < 0.001f
                             && std::abs (componentToLayer.mat11 - scale) < 0.001f;

    // ensureFrame stands last because it may compose a whole frame, which is wasted work when one
    // of the cheaper tests already rules the composite out.
    if (! onDevicePixels || ! animate || ! hasPicture() || content.getWidth() <= 0.0f || content.getHeight() <= 0.0f
        || ! ensureFrame (content, scale, timeSeconds))
    {
        paintAt (g, component, timeSeconds);
        if (layer.isValid())
            g.drawImageTransformed (layer, componentToLayer.inverted());
        return;
    }

    // The component's device pixels on the frame's grid (the content's origin is a whole pixel).
    const auto origin = juce::Point<float> (-content.getX() * scale, -content.getY() * scale);
    // Content at x = -100 and scale 1.5 puts the component at frame pixel 150; a width of 201 then
    // takes ceil (301.5) + 1 = 303 pixels, the extra one covering rounding. The intersection keeps
    // later reads inside the frame.
    const auto framePixels = juce::Rectangle<int> (juce::roundToInt (origin.x), juce::roundToInt (origin.y),
                                                   (int) std::ceil ((float) component.getWidth() * scale) + 1,
                                                   (int) std::ceil ((float) component.getHeight() * scale) + 1)
                                 .getIntersection (frame.getBounds());
    // A point p lies at p * scale + mat02 on the layer and at p * scale + origin on the frame, so
    // the difference turns a frame pixel into a layer pixel. With mat02 = 4 and origin 150 the
    // offset is -146: frame pixel 150 is layer pixel 4.
    const auto layerOffset = juce::Point<int> (juce::roundToInt (componentToLayer.mat02 - origin.x),
                                               juce::roundToInt (componentToLayer.mat12 - origin.y));

    const juce::Graphics::ScopedSaveState state (g);
    // The frame has no pixels outside the content, so a clip that reaches beyond it gets the plain
    // background first.
    if (! content.contains (g.getClipBounds().toFloat()))
        g.fillAll (currentPalette.background);

    if (const auto* composite = getLayerComposite (component, layer, layerOffset, framePixels))
    {
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawOpaqueImage (g, *composite, juce::AffineTransform::scale (1.0f / scale)
                                                .translated (content.getX() + (float) framePixels.getX() / scale,
                                                             content.getY() + (float) framePixels.getY() / scale));
    }
}

// Returns the cached composite for these exact inputs or builds it. The pointer refers to a cache
// entry, so it holds only until a later call reuses that entry.
const juce::Image* SkinBackground::getLayerComposite (juce::Component& component, const juce::Image& layer,
                                                      juce::Point<int> layerOffset, juce::Rectangle<int> framePixels)
{
    if (framePixels.isEmpty() || frame.getFormat() != juce::Image::RGB)
        return nullptr;

    const int stamp = ++lruClock;
    for (auto& entry : layerComposites)
    {
        // frameCount rises with each composed or updated frame, so a new step misses here. Images
        // compare equal when they share pixel data, not by content: a layer redrawn in place is
        // not noticed until the next frame.
        if (entry.component.getComponent() == &component && entry.frameNumber == frameCount && entry.layer == layer
            && entry.layerOffset == layerOffset && entry.framePixels == framePixels)
        {
            entry.stamp = stamp;
            return &entry.image;
        }
    }

    // The component's own entry is replaced first, so one component does not fill the cache with
    // its old frames; otherwise the smallest stamp goes. With stamps 7, 3 and 5 the second is
    // taken, unless another belongs to this component.
    auto* entry = &layerComposites[0];
    for (auto& candidate : layerComposites)
        if (candidate.component.getComponent() == &component || candidate.stamp < entry->stamp)
        {
            entry = &candidate;
            if (candidate.component.getComponent() == &component)
                break;
        }

    // The new image is left uncleared, since the row copies below overwrite it in full.
    if (! entry->image.isValid() || entry->image.getBounds() != framePixels.withZeroOrigin())
        entry->image = juce::Image (juce::Image::RGB, framePixels.getWidth(), framePixels.getHeight(), false, juce::SoftwareImageType());

    {
        const juce::Image::BitmapData in (frame, framePixels.getX(), framePixels.getY(), framePixels.getWidth(),
                                          framePixels.getHeight(), juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (entry->image, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData over (layer, juce::Image::BitmapData::readOnly);

        // Frame pixel x lands on layer pixel x + layerOffset.x.
        const auto layerLeft = juce::jmax (0, framePixels.getX() + layerOffset.x);
        // For frame pixels 150 to 453, offset -146 and a layer 300 wide, the overlap is layer
        // columns 4 to 300, and x below becomes 4 + 146 - 150 = 0.
        const auto layerRight = juce::jmin (over.width, framePixels.getRight() + layerOffset.x);

        for (int row = 0; row < out.height; ++row)
        {
            auto* dest = out.getLinePointer (row);
            std::memcpy (dest, in.getLinePointer (row), (size_t) (out.width * out.pixelStride));

            // Rows above or below the layer keep the bare frame slice just copied.
            const auto layerRow = framePixels.getY() + row + layerOffset.y;
            if (layerRow < 0 || layerRow >= over.height || layerRight <= layerLeft)
                continue;

            const auto x = layerLeft - layerOffset.x - framePixels.getX();
            blendLayerRow (dest + x * out.pixelStride, over.getPixelPointer (layerLeft, layerRow), layerRight - layerLeft);
        }
    }

    // The key is stored once the pixels are complete, and must list each input compared in the
    // lookup above.
    entry->component = &component;
    entry->layer = layer;
    entry->layerOffset = layerOffset;
    entry->framePixels = framePixels;
    entry->frameNumber = frameCount;
    entry->stamp = stamp;
    ++layerCompositeCount;
    return &entry->image;
}
