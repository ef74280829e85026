#include "ui/look/DirectCopyRenderer.h"

#include "ui/look/OpaqueRowCopy.h"

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleListClip = SavedState::RectangleListRegionType;

// The copy waits on the source's memory, rows far apart: asking for the rows a few ahead
// roughly halved its time in a music frame at 2200 x 1200 (eight ahead was no better).
constexpr int prefetchRows = 4;

void prefetchRow (const juce::uint8* start, int bytes) noexcept
{
    for (int i = 0; i < bytes; i += 64)
        __builtin_prefetch (start + i);
}

bool isCopyableFormat (juce::Image::PixelFormat f) noexcept
{
    return f == juce::Image::RGB || f == juce::Image::ARGB;
}
} // namespace

DirectCopyRenderer::DirectCopyRenderer (const juce::Image& target)
    : juce::LowLevelGraphicsSoftwareRenderer (target)
{
}

DirectCopyRenderer::DirectCopyRenderer (const juce::Image& target, juce::Point<int> origin,
                                        const juce::RectangleList<int>& initialClip)
    : juce::LowLevelGraphicsSoftwareRenderer (target, origin, initialClip)
{
}

std::optional<juce::Point<int>> DirectCopyRenderer::findWholePixelOffset (const juce::AffineTransform& transform) const
{
    const auto& state = *stack;
    const auto t = state.transform.getTransformWith (transform);

    // JUCE's own test for a plain blit, and its rounding: in 1/256 pixel, a fraction below 1/8
    // is dropped unless the quality is low, which rounds any offset to the nearest pixel.
    if (! SavedState::isOnlyTranslationAllowingError (t, 0.002f))
        return std::nullopt;

    auto tx = (int) (t.getTranslationX() * 256.0f);
    auto ty = (int) (t.getTranslationY() * 256.0f);
    if (state.interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
        return std::nullopt;

    return juce::Point<int> ((tx + 128) >> 8, (ty + 128) >> 8);
}

bool DirectCopyRenderer::copyOpaqueImage (const juce::Image& source, const juce::AffineTransform& transform)
{
    auto& state = *stack;
    if (! source.isValid() || ! isCopyableFormat (source.getFormat()) || ! isCopyableFormat (state.image.getFormat())
        || state.fillType.colour.getAlpha() != 255)
        return false;

    // An empty clip draws nothing, as JUCE does.
    if (state.clip == nullptr)
        return true;

    const auto* clip = dynamic_cast<const RectangleListClip*> (state.clip.get());
    const auto offset = findWholePixelOffset (transform);
    if (clip == nullptr || ! offset.has_value())
        return false;

    const auto area = juce::Rectangle<int> (offset->x, offset->y, source.getWidth(), source.getHeight())
                          .getIntersection (state.image.getBounds());
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);

    for (const auto& rectangle : clip->clip)
    {
        const auto r = rectangle.getIntersection (area);
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            if (y + prefetchRows < r.getBottom())
                prefetchRow (src.getPixelPointer (r.getX() - offset->x, y + prefetchRows - offset->y), r.getWidth() * src.pixelStride);
            OpaqueRowCopy::copyRow (dest.getPixelPointer (r.getX(), y), dest.pixelFormat, dest.pixelStride,
                                    src.getPixelPointer (r.getX() - offset->x, y - offset->y), src.pixelFormat,
                                    src.pixelStride, r.getWidth());
        }
    }
    ++directCopies;
    return true;
}
