// The club layers: Techno's truss beams with their strobe, and SynthWave's glowing sun with its
// flash and receding floor grid.

#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinLayerRaster.h"

#include <cmath>
#include <utility>

using namespace SkinAnimations;

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** A beam from the truss at the top centre, swinging by the angle a (0 points straight down). */
    void drawBeam (juce::Graphics& g, float a, float thickness)
    {
        g.drawLine (800.0f, 40.0f, 800.0f + 1300.0f * std::sin (a), 40.0f + 1300.0f * std::cos (a), thickness);
    }

    struct Stripe { int y, height; };
    constexpr Stripe sunStripes[] = { { 440, 6 }, { 470, 9 }, { 500, 12 }, { 532, 15 }, { 566, 18 }, { 600, 40 } };

    void fillSunBand (juce::Graphics& g, int top, int bottom, juce::Colour colour)
    {
        if (bottom <= top)
            return;
        const SkinLayerRaster::Clip band (g, { 580, top, 440, bottom - top });
        SkinLayerRaster::fillEllipse (g, { 590.0f, 210.0f, 420.0f, 420.0f }, { 800.0f, 420.0f }, 210.0f, colour, colour);
    }

    const juce::Rectangle<float> glowArea (540.0f, 160.0f, 520.0f, 520.0f);
    constexpr int floorLines = 9;

    /** A receding floor line (a horizontal line is its rectangle) and its alpha factor. */
    std::pair<juce::Rectangle<float>, float> floorLineAt (int i, float t)
    {
        const auto b = wrap ((float) i / 9.0f + 0.05f * t, 1.0f);
        const auto y = 600.0f + 300.0f * std::pow (b, 2.2f);
        const auto thickness = 1.5f + 1.5f * b;
        return { { 0.0f, y - 0.5f * thickness, canvasWidth, thickness }, 0.25f + 0.45f * b };
    }

    void paintSynthWaveFlash (juce::Graphics& g, float f, float intensity)
    {
        const juce::Point<float> sunCentre (800.0f, 420.0f);

        const auto halo = 210.0f + 240.0f * f;
        SkinLayerRaster::fillRadialDisc (g, sunCentre, halo, withIntensity (0xffe45e, 0.45f * f, intensity),
                                         withIntensity (0xff2fb9, 0.0f, intensity));

        // The sun shows between its stripes. Filled band by band under rectangle clips: cutting
        // the stripes out of the clip would make it a path, which is several times slower to fill.
        const auto sun = withIntensity (0xfff6c8, 0.55f * f, intensity);
        int bandTop = 210;
        for (const auto& stripe : sunStripes)
        {
            fillSunBand (g, bandTop, stripe.y, sun);
            bandTop = stripe.y + stripe.height;
        }
        fillSunBand (g, bandTop, 630, sun);

        const auto v = 500.0f + 900.0f * f;
        SkinLayerRaster::fillEllipse (g, { 800.0f - 0.5f * v, 416.0f, v, 8.0f }, sunCentre, 0.5f * v,
                                      withIntensity (0xfff6c8, 0.6f * f, intensity), withIntensity (0x00f0ff, 0.0f, intensity));
        const auto line = withIntensity (0xff2fb9, 0.35f * f, intensity);
        SkinLayerRaster::fillEllipse (g, { 800.0f - 0.35f * v, 430.0f, 0.7f * v, 3.0f }, sunCentre, 1.0f, line, line);
    }
}

void SkinAnimations::paintTechno (juce::Graphics& g, float t, float intensity)
{
    const auto d = strobeEnvelope (t);
    const auto thickness = 2.0f + 1.5f * d;

    g.setColour (withIntensity (0x39ff14, 0.35f * (1.0f + 1.2f * d), intensity));
    const auto greenSwing = 0.22f * std::sin (twoPi * t / 16.0f);
    for (int i = 0; i < 8; ++i)
        drawBeam (g, 0.3f * (float) i - 1.05f + greenSwing, thickness);

    g.setColour (withIntensity (0x00e5ff, 0.25f * (1.0f + 1.2f * d), intensity));
    const auto cyanSwing = 0.22f * std::sin (twoPi * t / 21.0f + 2.0f);
    for (int j = 0; j < 4; ++j)
        drawBeam (g, 0.6f * (float) j - 0.9f + cyanSwing, thickness);

    if (d > 0.01f)
    {
        g.setColour (withIntensity (0xf2fbff, 0.6f * d, intensity));
        g.fillEllipse (730.0f, -10.0f, 140.0f, 100.0f);

        // The room flash is capped so that it lights the picture without washing it out.
        SkinLayerRaster::fillRect (g, { 0.0f, 0.0f, canvasWidth, canvasHeight },
                                   juce::Colour (0xffe8f4ffu).withAlpha (juce::jlimit (0.0f, 1.0f, juce::jmin (0.25f * intensity, 0.09f) * d)));
    }
}

juce::RectangleList<float> SkinAnimations::getSynthWaveArea (float from, float to)
{
    // The floor lines, and the glow when it steps; while it flashes, the halo and the horizon too.
    juce::RectangleList<float> area;
    if (slowTime (from) != slowTime (to))
        area.add (glowArea.expanded (2.0f));

    for (const auto t : { from, to })
    {
        for (int i = 0; i < floorLines; ++i)
            area.add (floorLineAt (i, t).first.expanded (0.0f, 2.0f));

        const auto f = synthWaveFlash (t);
        if (f > 0.01f)
        {
            const auto halo = 210.0f + 240.0f * f, v = 500.0f + 900.0f * f;
            area.add (juce::Rectangle<float> (2.0f * halo, 2.0f * halo).withCentre ({ 800.0f, 420.0f }).expanded (2.0f));
            area.add (juce::Rectangle<float> (800.0f - 0.5f * v, 416.0f, v, 17.0f).expanded (2.0f));
        }
    }
    return area;
}

void SkinAnimations::paintSynthWave (juce::Graphics& g, float t, float intensity)
{
    // The glow's breath moves it by a fraction of a level a frame: it steps with the picture.
    const auto breath = slowTime (t);
    const auto glow = withIntensity (0xff2fb9, (0.5f * std::sin (twoPi * breath / 8.0f) + 0.5f) * 0.1f + 0.08f, intensity);
    SkinLayerRaster::fillEllipse (g, glowArea, { 800.0f, 420.0f }, 260.0f, glow, glow);

    const auto f = synthWaveFlash (t);
    if (f > 0.01f)
        paintSynthWaveFlash (g, f, intensity);

    for (int i = 0; i < floorLines; ++i)
    {
        const auto [line, alpha] = floorLineAt (i, t);
        SkinLayerRaster::fillRect (g, line, withIntensity (0xff2fb9, alpha, intensity));
    }
}
