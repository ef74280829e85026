// The quieter live layers: Halloween's moon glow and bats, Christmas snow and garland, the Hip-Hop
// skyline's windows, and the Kalventra mark's dust, rings, sheen and drops.

#include "ui/look/SkinAnimations.h"

#include <cmath>

using namespace SkinAnimations;

namespace
{
    // These constants turn the periods below into sine arguments: sin (twoPi * t / n) repeats
    // every n seconds, while a bare factor on t is a rate in radians a second.
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float pi = juce::MathConstants<float>::pi;

    void fillCircle (juce::Graphics& g, float cx, float cy, float r)
    {
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    }

    //==============================================================================
    struct Bat { float startX, y, speed, size, phase; };
    constexpr Bat bats[] = { { 100.0f, 300.0f, 34.0f, 1.0f, 0.0f },
                             { 700.0f, 140.0f, 26.0f, 0.7f, 1.7f },
                             { 1300.0f, 360.0f, 30.0f, 0.85f, 3.1f },
                             { 1000.0f, 220.0f, 22.0f, 0.6f, 4.4f } };

    /** One bat: a small body and two wings whose tips rise and fall with the flap (0.35..1). */
    juce::Path makeBat (float x, float y, float v, float flap)
    {
        juce::Path p;
        p.addEllipse (x - 0.18f * v, y - 0.12f * v, 0.36f * v, 0.3f * v);

        // Height of the wings' upper control point. With v = 30, flap 1 lifts it 18 units above y
        // and the tips 15; flap 0.35 leaves them 6.3 and 3.3 above, so the tips stay above y
        // through the whole stroke.
        const auto c = y - 0.6f * v * flap;
        for (const float s : { -1.0f, 1.0f })
        {
            p.startNewSubPath (x, y);
            p.quadraticTo (x + 0.5f * s * v, c, x + 1.1f * s * v, c + 0.1f * v);
            p.quadraticTo (x + 0.7f * s * v, y + 0.05f * v, x + 0.45f * s * v, y + 0.15f * v);
            p.quadraticTo (x + 0.25f * s * v, y + 0.02f * v, x, y + 0.1f * v);
            p.closeSubPath();
        }
        return p;
    }

    //==============================================================================
    struct Light { float x, y; std::uint32_t rgb; };
    // A light's place in this table sets its twinkle phase in paintChristmas, so inserting or
    // reordering entries changes the rhythm of those that follow.
    constexpr Light garland[] = { { 1010, 620, 0xff4a50 }, { 1060, 600, 0xffd66b }, { 1095, 625, 0x7fd0ff },
                                  { 975, 705, 0xffd66b }, { 1030, 690, 0x7fd0ff }, { 1090, 680, 0xff4a50 },
                                  { 1130, 705, 0xffd66b }, { 945, 790, 0xff4a50 }, { 1000, 775, 0xffd66b },
                                  { 1060, 765, 0xff4a50 }, { 1115, 775, 0x7fd0ff }, { 1160, 795, 0xffd66b } };

    //==============================================================================
    struct Window { float x, y; };
    constexpr Window windows[] = { { 105, 340 }, { 125, 380 }, { 290, 290 }, { 315, 350 }, { 490, 330 },
                                   { 690, 250 }, { 720, 310 }, { 700, 400 }, { 890, 300 }, { 1090, 270 },
                                   { 1120, 340 }, { 1290, 330 }, { 1500, 360 }, { 1540, 420 },
                                   { 380, 390 }, { 790, 370 }, { 980, 420 }, { 1190, 380 }, { 1380, 430 } };
    // Splits the table by position: the first 14 windows are amber and the remaining 5 violet. A
    // new amber window goes before the split and raises this number; the index also seeds a
    // window's timing, so later entries change rhythm too.
    constexpr int amberWindowCount = 14;

    //==============================================================================
    struct MarkBar { float left, right, top, bottom; };
    // Here left and right describe a bar's top edge; getMarkPath derives the bottom edge from
    // them.
    constexpr MarkBar markBars[] = { { -78, 110, -125, -72 }, { -118, 200, -60, -7 },
                                     { -160, 158, 8, 60 }, { -70, 112, 73, 125 } };

    /** The Kalventra mark: one slanted quadrilateral per bar, in canvas units. */
    const juce::Path& getMarkPath()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid and later sheens reuse the same path.
        static const juce::Path path = []
        {
            juce::Path p;
            for (const auto& bar : markBars)
            {
                p.startNewSubPath (toCanvas (bar.left, bar.top));
                p.lineTo (toCanvas (bar.right, bar.top));
                // Shifting the bottom edge 37 units left gives the slant: the first bar runs from
                // -78 to 110 at its top and from -115 to 73 at its bottom.
                p.lineTo (toCanvas (bar.right - 37.0f, bar.bottom));
                p.lineTo (toCanvas (bar.left - 37.0f, bar.bottom));
                p.closeSubPath();
            }
            return p;
        }();
        return path;
    }

    struct Drop { float x, y, size, period, phase; };
    constexpr Drop drops[] = { { 1040, 760, 9, 5.5f, 0.0f }, { 975, 805, 7, 7.0f, 2.1f },
                               { 1088, 685, 6, 6.3f, 4.0f }, { 1010, 752, 5, 8.2f, 1.2f } };

    // Angles are in radians, clockwise from the top, around the fixed centre (800, 450). The
    // rounded caps reach half the thickness beyond both ends.
    void strokeArc (juce::Graphics& g, float radius, float from, float length, float thickness)
    {
        juce::Path arc;
        arc.addCentredArc (800.0f, 450.0f, radius, radius, 0.0f, from, from + length, true);
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void paintKalventraSheen (juce::Graphics& g, float t, float intensity)
    {
        // The sweep takes the first 1.8 s of every 7 s and nothing is drawn in the rest. At t = 8,
        // u is 1, p is about 0.56 and the band's centre is near x = 836.
        const auto u = std::fmod (t, 7.0f);
        if (u >= 1.8f)
            return;

        const auto p = u / 1.8f;
        const auto x = 480.0f + 640.0f * p;
        // The clip to the mark must end with this function, otherwise the drops painted next would
        // be cut to the mark's shape as well.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getMarkPath());

        // Both ends use the band's own colour at zero alpha, so the band fades out sideways
        // without a visible edge or a change of hue.
        juce::ColourGradient sheen (withIntensity (0xc4a6ff, 0.0f, intensity), x - 90.0f, 0.0f,
                                    withIntensity (0xc4a6ff, 0.0f, intensity), x + 90.0f, 0.0f, false);
        // The sine is 0 at both ends of the sweep and 1 halfway, so the band fades in, peaks at
        // alpha 0.75 and fades out instead of popping.
        sheen.addColour (0.5, withIntensity (0xc4a6ff, std::sin (pi * p) * 0.75f, intensity));
        g.setGradientFill (sheen);
        g.fillRect (400.0f, 250.0f, 800.0f, 400.0f);
    }

    void paintKalventraDrops (juce::Graphics& g, float t, float intensity)
    {
        for (const auto& drop : drops)
        {
            const auto u = wrap (t + drop.phase, drop.period);
            // The last 0.7 s of a period is the fall and the time before it the growth, so a
            // period must exceed 0.7 s for the drop to grow. With 5.5 s the drop swells for 4.8 s.
            const auto growing = drop.period - 0.7f;

            if (u < growing)
            {
                const auto p = u / growing;
                // The half width grows from 0.3 to 0.85 of the size, so 2.7 to 7.65 units for size
                // 9, while the height stretches up to 1.4 times the width.
                const auto h = (0.3f + 0.55f * p) * drop.size;
                g.setColour (withIntensity (0x3e2a72, 1.0f, intensity));
                g.fillEllipse (drop.x - h, drop.y - 0.6f * h, 2.0f * h, 2.0f * h * (1.0f + 0.4f * p));
            }
            else
            {
                // Squaring the fraction makes the drop accelerate and fade together: halfway
                // through the fall it is 65 of 260 units down with alpha 0.75, and it reaches
                // alpha 0 as the cycle restarts.
                const auto fall = (u - growing) / 0.7f;
                g.setColour (withIntensity (0x3e2a72, 1.0f - fall * fall, intensity));
                g.fillEllipse (drop.x - 0.64f * drop.size, drop.y + 260.0f * fall * fall,
                               1.28f * drop.size, 0.8f * drop.size * (2.0f + 1.5f * fall));
            }
        }
    }
}

//==============================================================================
void SkinAnimations::paintHalloween (juce::Graphics& g, float t, float intensity)
{
    // The glow's alpha swings between 0.1 and 0.2 over 9 seconds, starting at 0.15.
    g.setColour (withIntensity (0xffb347, (std::sin (twoPi * t / 9.0f) * 0.5f + 0.5f) * 0.1f + 0.1f, intensity));
    g.fillEllipse (1010.0f, 10.0f, 380.0f, 380.0f);

    g.setColour (withIntensity (0x0a0610, 0.95f, intensity));
    for (const auto& bat : bats)
    {
        // x runs from -150 to 1750 before it wraps. The widest bat reaches 33 units to either
        // side, so the jump back happens well outside the 0..1600 span.
        const auto x = wrap (t * bat.speed + bat.startX, 1900.0f) - 150.0f;
        const auto y = bat.y + 28.0f * std::sin (0.6f * t + bat.phase);
        // The absolute sine gives a full beat about every 1.3 s and holds the flap within 0.35..1,
        // so the wings do not fold flat.
        const auto flap = 0.35f + 0.65f * std::abs (std::sin (2.4f * t + bat.phase));
        g.fillPath (makeBat (x, y, 30.0f * bat.size, flap));
    }
}

juce::Rectangle<float> SkinAnimations::getHalloweenArea (float t)
{
    // Starts from the same rectangle as the glow in paintHalloween and grows to hold the bats at
    // time t. It is one box around everything, so it also covers the empty space between them.
    auto area = juce::Rectangle<float> (1010.0f, 10.0f, 380.0f, 380.0f);
    for (const auto& bat : bats)
    {
        // These three expressions must match paintHalloween exactly; if one side changes alone,
        // the returned area no longer encloses the bats as drawn.
        const auto x = wrap (t * bat.speed + bat.startX, 1900.0f) - 150.0f;
        const auto y = bat.y + 28.0f * std::sin (0.6f * t + bat.phase);
        const auto flap = 0.35f + 0.65f * std::abs (std::sin (2.4f * t + bat.phase));
        area = area.getUnion (makeBat (x, y, 30.0f * bat.size, flap).getBounds());
    }
    return area.expanded (2.0f);
}

juce::Rectangle<float> SkinAnimations::getHipHopArea()
{
    // The highlight in paintHipHop has radius 88 and a stroke of 6, so it ends 91 units from its
    // centre; 92 leaves one unit to spare.
    juce::Rectangle<float> area (1240.0f - 92.0f, 760.0f - 92.0f, 184.0f, 184.0f);
    // Windows change brightness but not place, and the highlight turns within its square, so the
    // area needs no time argument.
    for (const auto& window : windows)
        area = area.getUnion ({ window.x, window.y, 8.0f, 10.0f });
    return area.expanded (2.0f);
}

void SkinAnimations::paintChristmas (juce::Graphics& g, float t, float intensity)
{
    // No flake keeps state: its index, hashed with different multipliers, yields its size, column,
    // sway, speed and brightness, so the same t gives the same picture whatever was painted
    // before.
    for (std::uint32_t i = 0; i < 70; ++i)
    {
        const auto r = 1.5f + 2.5f * hashToUnit (11 * i + 3);
        const auto x = hashToUnit (3 * i + 1) * 1600.0f
                     + std::sin ((0.3f + 0.4f * hashToUnit (i)) * t + (float) i) * (8.0f + 22.0f * hashToUnit (13 * i + 9));
        // y runs from -30 to 930 before wrapping, which keeps the jump from bottom to top outside
        // the 0..900 range. The second hash spreads the flakes over the height at t = 0.
        const auto y = wrap ((14.0f + 26.0f * hashToUnit (7 * i + 5)) * t + 960.0f * hashToUnit (3 * i + 2), 960.0f) - 30.0f;
        g.setColour (withIntensity (0xffffff, 0.45f + 0.45f * hashToUnit (17 * i), intensity));
        fillCircle (g, x, y, r);
    }

    int c = 0;
    for (const auto& light : garland)
    {
        // Neighbouring lights are 1.9 radians apart, so they do not blink together; each goes from
        // dark to alpha 0.85 and back in about 4.8 s.
        g.setColour (withIntensity (light.rgb, 0.85f * (0.5f + 0.5f * std::sin (1.9f * (float) c + 1.3f * t)), intensity));
        g.fillEllipse (light.x - 5.0f, light.y - 5.0f, 10.0f, 10.0f);
        ++c;
    }
}

void SkinAnimations::paintHipHop (juce::Graphics& g, float t, float intensity)
{
    for (std::uint32_t i = 0; i < (std::uint32_t) std::size (windows); ++i)
    {
        // The position within a window's own cycle, 0 to 1. A hash of 0.5 in the divisor gives a
        // cycle of 8 s, and the hash in front offsets its start.
        const auto cycle = wrap (hashToUnit (9 * i + 4) + t / (5.0f + 6.0f * hashToUnit (5 * i + 1)), 1.0f);
        // The window is dark for the last 22 % of its cycle.
        if (cycle >= 0.78f)
            continue;

        const auto rgb = (int) i < amberWindowCount ? 0xffc531u : 0xb86bffu;
        // A ramp up, a plateau at 0.6 and a ramp down, each ramp a twelfth of the cycle. At cycle
        // 0.04 the alpha is 0.6 * 0.48 = 0.288, and it is back at 0 when the dark part begins.
        g.setColour (withIntensity (rgb, 0.6f * juce::jmin (12.0f * juce::jmin (cycle, 0.78f - cycle), 1.0f), intensity));
        g.fillRect (windows[i].x, windows[i].y, 8.0f, 10.0f);
    }

    juce::Path highlight;
    // 0.6 radians a second is a full turn in about 10.5 s; the second arc, half a turn on, makes
    // the pair look like light on a spinning disc.
    const auto start = 0.6f * t;
    highlight.addCentredArc (1240.0f, 760.0f, 88.0f, 88.0f, 0.0f, start, start + 0.6f, true);
    highlight.addCentredArc (1240.0f, 760.0f, 88.0f, 88.0f, 0.0f, start + pi, start + pi + 0.6f, true);
    g.setColour (withIntensity (0xf0e6d2, 0.3f, intensity));
    g.strokePath (highlight, juce::PathStrokeType (6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SkinAnimations::paintKalventra (juce::Graphics& g, float t, float intensity)
{
    for (std::uint32_t i = 0; i < 45; ++i)
    {
        const auto r = 1.0f + 2.2f * hashToUnit (5 * i + 1);
        const auto x = 1600.0f * hashToUnit (11 * i + 6) + 12.0f * std::sin (1.3f * (float) i + 0.4f * t);
        // The subtraction makes the dust rise: y goes from 920 up to -20, then starts again below
        // the 900 mark.
        const auto y = 920.0f - wrap (940.0f * hashToUnit (3 * i + 4) + (6.0f + 14.0f * hashToUnit (7 * i + 2)) * t, 940.0f);
        g.setColour (withIntensity (0xdcd0ff, 0.15f + 0.3f * hashToUnit (13 * i + 8), intensity));
        fillCircle (g, x, y, r);
    }

    const auto pulse = std::fmod (t, 4.0f);
    if (pulse < 2.6f)
    {
        const auto e = 1.0f - pulse / 2.6f;
        const auto radius = 333.6f + 420.0f * (1.0f - e * e);
        g.setColour (withIntensity (0xffffff, 0.28f * e, intensity));
        g.drawEllipse (800.0f - radius, 450.0f - radius, 2.0f * radius, 2.0f * radius, 2.0f + 4.0f * e);
    }

    g.setColour (withIntensity (0xffffff, 0.45f, intensity));
    // Three arcs a third of a turn apart circle once in 24 s; the five thinner ones outside them
    // turn the other way in 37 s.
    for (int i = 0; i < 3; ++i)
        strokeArc (g, 363.6f, twoPi * (float) i / 3.0f + twoPi * t / 24.0f, 0.9f, 3.0f);

    g.setColour (withIntensity (0xffffff, 0.3f, intensity));
    for (int i = 0; i < 5; ++i)
        strokeArc (g, 385.6f, twoPi * (float) i / 5.0f - twoPi * t / 37.0f, 0.35f, 1.5f);

    paintKalventraSheen (g, t, intensity);
    paintKalventraDrops (g, t, intensity);
}
