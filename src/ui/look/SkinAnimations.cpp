#include "ui/look/SkinAnimations.h"

#include <cmath>

namespace
{
    constexpr double secondsPerDay = 86400.0;

    /** The time within its day, as a float: reduced in double first, since a float of a large
        time would keep no fractions of a second. */
    float dayTime (double timeSeconds) noexcept
    {
        auto day = std::fmod (timeSeconds, secondsPerDay);
        if (day < 0.0)
            day += secondsPerDay;
        return (float) day;
    }
}

bool SkinAnimations::isAnimatedTheme (int themeId) noexcept
{
    return themeId >= 3 && themeId <= 9;
}

void SkinAnimations::paint (juce::Graphics& g, int themeId, double timeSeconds, float intensity)
{
    if (! (intensity > 0.0f) || ! isAnimatedTheme (themeId) || ! std::isfinite (timeSeconds))
        return;

    const auto t = dayTime (timeSeconds);

    switch (themeId)
    {
        case 3:  paintHalloween (g, t, intensity); break;
        case 4:  paintChristmas (g, t, intensity); break;
        case 5:  paintTechno (g, t, intensity); break;
        case 6:  paintDnb (g, t, intensity); break;
        case 7:  paintHipHop (g, t, intensity); break;
        case 8:  paintSynthWave (g, t, intensity); break;
        case 9:  paintKalventra (g, t, intensity); break;
        default: break;
    }
}

juce::RectangleList<float> SkinAnimations::getLiveArea (int themeId, double from, double to)
{
    if (! isAnimatedTheme (themeId) || ! std::isfinite (from) || ! std::isfinite (to))
        return {};

    const auto a = dayTime (from), b = dayTime (to);
    juce::RectangleList<float> area;

    switch (themeId)
    {
        case 3:
            area.add (getHalloweenArea (a));
            area.add (getHalloweenArea (b));
            break;
        case 6:  return getDnbArea (a, b);
        case 7:  area.add (getHipHopArea()); break;
        case 8:  return getSynthWaveArea (a, b);
        default:
            // Snow, beams, rings and dust all over the canvas: a repaint clipped to the many
            // small boxes they need costs more than a whole one, since the renderer's work per
            // drawing grows with the number of rectangles in its clip.
            area.add ({ 0.0f, 0.0f, canvasWidth, canvasHeight });
            break;
    }
    return area;
}

//==============================================================================
juce::Point<float> SkinAnimations::toCanvas (float x, float y) noexcept
{
    return { 1.2f * x + 800.0f, 1.2f * y + 450.0f };
}

juce::Colour SkinAnimations::withIntensity (std::uint32_t rgb, float factor, float intensity) noexcept
{
    const auto alpha = juce::jlimit (0.0f, 1.0f, factor * intensity);
    return juce::Colour ((juce::uint32) (0xff000000u | (rgb & 0xffffffu))).withAlpha (std::isfinite (alpha) ? alpha : 0.0f);
}

float SkinAnimations::slowTime (float t) noexcept
{
    return std::floor (t * (float) slowStepsPerSecond) / (float) slowStepsPerSecond;
}

float SkinAnimations::wrap (float x, float m) noexcept
{
    const auto r = std::fmod (x, m);
    return r < 0.0f ? r + m : r;
}

float SkinAnimations::hashToUnit (std::uint32_t n) noexcept
{
    const std::uint32_t state = n * 747796405u + 2891336453u;
    std::uint32_t word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    word = (word >> 22u) ^ word;
    return (float) (word & 0xffffffu) / 16777216.0f;
}

float SkinAnimations::strobeEnvelope (float t) noexcept
{
    const auto u = std::fmod (t, 12.0f) - 8.0f;
    if (u >= 0.0f && u < 1.6f)
        return std::exp (-std::fmod (u, 0.4f) / 0.06f);
    return 0.0f;
}

float SkinAnimations::synthWaveFlash (float t) noexcept
{
    const auto u = std::fmod (t, 10.0f);
    return u < 0.15f ? u / 0.15f : std::exp (-(u - 0.15f) / 0.8f);
}
