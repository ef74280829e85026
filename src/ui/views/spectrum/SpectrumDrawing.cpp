#include "ui/views/spectrum/SpectrumDrawing.h"

#include <algorithm>
#include <cmath>

namespace SpectrumDrawing
{
SnappedStroke snapStroke (float thickness, float s, float alpha) noexcept
{
    const bool validScale = s > 0.0f && std::isfinite (s);
    float t = thickness;

    if (validScale && s * t >= 1.0f)
        t = std::floor (s * t + 0.25f) / s;  // whole device pixels

    const int n = validScale ? juce::roundToInt (t * s) : 0;
    if (n < 2)
        return { t, n, 1, alpha };

    // n overlapping passes of one device pixel build an n-pixel line whose combined opacity
    // stays close to the colour's own.
    const float passAlpha = alpha >= 1.0f ? 1.0f : 1.0f - std::pow (1.0f - alpha, 1.0f / (0.7f * (float) n));
    return { t, n, 2 * n - 1, passAlpha };
}

void strokeSnappedPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                        const juce::AffineTransform& transform, float thickness)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto stroke = snapStroke (thickness, s, colour.getFloatAlpha());

    if (stroke.passes == 1)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (stroke.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), transform);
        return;
    }

    if (colour.getFloatAlpha() <= 0.0f)
        return;

    g.setColour (colour.withAlpha (stroke.passAlpha));

    // The outline of the hairline is made once and filled at every shift. Stroking under the
    // transform, then filling untransformed, keeps the width one device pixel.
    juce::Path outline;
    juce::PathStrokeType (1.0f / s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, path, transform, s);

    for (int i = 0; i < stroke.devicePixels; ++i)
        g.fillPath (outline, juce::AffineTransform::translation ((float) i / s, 0.0f));
    for (int i = 1; i < stroke.devicePixels; ++i)
        g.fillPath (outline, juce::AffineTransform::translation (0.0f, (float) i / s));
}

namespace
{
juce::Rectangle<float> labelBox (const FrequencyAxis& axis, float value, float top, float h)
{
    return { 6.0f, std::trunc (top + dbToY (axis, value, h)) - 7.0f, 26.0f, 14.0f };
}
} // namespace

std::vector<PlacedLabel> placeDbLabels (const FrequencyAxis& axis, float top, float h)
{
    std::vector<PlacedLabel> placed;
    for (const auto& entry : visibleDbLabels (axis))
        placed.push_back ({ entry, labelBox (axis, entry.value, top, h) });

    return placed;
}

std::vector<PlacedLabel> placeDbLabels (const FrequencyAxis& axis, float top, float h,
                                        std::vector<juce::Rectangle<float>>& taken)
{
    // A label that would overlap one already written is left out (its line stays), so that the
    // close steps near 0 dB stay legible on a half of a split plot. The round tens go first:
    // they are the ones to keep.
    std::vector<PlacedLabel> placed;
    const auto labels = visibleDbLabels (axis);

    for (const bool roundTens : { true, false })
    {
        for (const auto& entry : labels)
        {
            if ((std::fmod (entry.value, 10.0f) == 0.0f) != roundTens)
                continue;

            const auto box = labelBox (axis, entry.value, top, h);
            if (std::any_of (taken.begin(), taken.end(), [&] (const auto& other) { return other.intersects (box); }))
                continue;

            taken.push_back (box);
            placed.push_back ({ entry, box });
        }
    }

    return placed;
}
} // namespace SpectrumDrawing
