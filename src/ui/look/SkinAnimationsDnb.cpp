// The DnB layer: slowly drifting colour fields rendered small and scaled up, with sweeps and slice
// bursts placed on a 174 BPM phrase grid.

#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinLayerRaster.h"

#include <cmath>
#include <utility>

using namespace SkinAnimations;

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // 16 beats at 174 BPM, and one bar of four beats.
    constexpr float phraseSeconds = 5.5172415f;
    constexpr float barSeconds = 1.3793104f;

    // The fields are broad gradients: rendered this small once a step, then only scaled, they
    // cost a fraction of drawing them at full size every frame.
    constexpr int fieldImageWidth = 240;
    constexpr int fieldImageHeight = 135;

    constexpr std::uint32_t green = 0x00ff9c;
    constexpr std::uint32_t amber = 0xffb000;

    // One drifting gradient disc: its resting centre, swing and radius in canvas units, its swing
    // periods in seconds, its centre alpha, and the share of the common wander it follows.
    struct Field { std::uint32_t rgb; float x, y, swingX, swingY, periodX, periodY, radius, alpha, drift; };
    constexpr Field fields[] = { { 0x0f6b3a, 1300, 220, 220, 160, 25, 21, 820, 0.45f, 0.25f },
                                 { 0x00a6b4, 700, 160, 300, 120, 23, 19, 760, 0.38f, 0.30f },
                                 { 0xff5a1f, 260, 760, 240, 160, 21, 24, 700, 0.36f, 0.35f },
                                 { 0xffb000, 420, 320, 320, 200, 17, 22, 560, 0.55f, 0.80f },
                                 { 0x00ff9c, 1150, 580, 300, 220, 19, 15, 520, 0.48f, 0.90f },
                                 { 0xffb000, 1350, 760, 220, 140, 16, 20, 420, 0.40f, 0.85f } };

    // Offsets count bars from the phrase start, and a phrase is four bars long: bar 2.5 is 3.45 s
    // in.
    struct PhraseEvent { float bar; DnbEvent::Kind kind; };
    constexpr PhraseEvent phraseEvents[] = { { 0.0f, DnbEvent::Kind::burst }, { 1.0f, DnbEvent::Kind::sweep },
                                             { 2.5f, DnbEvent::Kind::burst }, { 3.0f, DnbEvent::Kind::sweep } };

    // The last time and intensity are those baked into the image. Their start value of -1 matches
    // no field time from 0 up, so the first frame renders.
    struct FieldCache
    {
        juce::Image image;
        float lastTime = -1.0f;
        float lastIntensity = -1.0f;
        int renderCount = 0;
        int generation = 0; // counts every render, never reset: it names the image's content
    };

    FieldCache& getCache()
    {
        static FieldCache cache;
        return cache;
    }

    void fillSoftCircle (juce::Graphics& g, float x, float y, float radius, const juce::ColourGradient& gradient)
    {
        SkinLayerRaster::fillEllipse (g, { x - radius, y - radius, 2.0f * radius, 2.0f * radius }, gradient);
    }

    /** Where a sweep's head is, as it travels over the whole height. */
    float sweepHead (float age, bool fromTop, float duration)
    {
        // f falls from 1 to 0, and squaring it makes the head start fast and slow down. Halfway
        // through, f is 0.5, so a sweep from the top is at 675 of 900 and one from the bottom at
        // 225.
        const auto f = 1.0f - age / duration;
        return fromTop ? canvasHeight * (1.0f - f * f) : canvasHeight * f * f;
    }

    // Both the drawing and sweepRows use this length, so the repainted rows cover the whole trail.
    constexpr float sweepTrail = 160.0f;

    /** The rows a sweep draws on: its trail and the glow around its head. */
    std::pair<float, float> sweepRows (float age, bool fromTop, float duration)
    {
        // The trail lies behind the head: above it when falling, below it when rising. A falling
        // head at 675 gives rows 515 to 680, where the 5 is half the glow's height.
        const auto head = sweepHead (age, fromTop, duration);
        const auto trailEnd = fromTop ? head - sweepTrail : head + sweepTrail;
        return { juce::jmin (head - 5.0f, trailEnd), juce::jmax (head + 5.0f, trailEnd) };
    }

    /** One slice of a burst: its rows, its sideways shift (in units of the burst's shift) and
        its tint. */
    struct BurstSlice { float y, height, shift; bool green; };

    BurstSlice burstSlice (int seed, int j)
    {
        // The slice depends only on seed and j, so getDnbArea finds the same rows that
        // drawDnbBurst draws without storing them. Rows are whole canvas units, 40 to 820 from the
        // top and 14 to 84 high, and the shift lies between -1 and 1.
        const auto u = (std::uint32_t) (41 * seed + 13 * j);
        return { (float) juce::roundToInt (40.0f + 780.0f * hashToUnit (u + 1)),
                 (float) juce::roundToInt (14.0f + 70.0f * hashToUnit (u + 2)),
                 (hashToUnit (u + 3) - 0.5f) * 2.0f,
                 hashToUnit (u + 4) > 0.5f };
    }

    /** The next free entry for an event of that age, or nothing once it has run its course. */
    DnbEvent* addEvent (DnbSchedule& schedule, DnbEvent::Kind kind, float age, float duration)
    {
        // Only finished events are turned away, so callers must keep out negative ages themselves.
        // Ten entries suffice: two phrases give eight events, and at most one of two neighbouring
        // phrases adds the two opening sweeps.
        if (age >= duration || schedule.count >= (int) schedule.events.size())
            return nullptr;

        auto& e = schedule.events[(size_t) schedule.count++];
        // Resets the fields that belong to the other kind to their defaults.
        e = {};
        e.kind = kind;
        e.age = age;
        e.duration = duration;
        return &e;
    }

    void addSweep (DnbSchedule& schedule, float age, bool fromTop, float duration, std::uint32_t rgb)
    {
        if (auto* e = addEvent (schedule, DnbEvent::Kind::sweep, age, duration))
        {
            e->fromTop = fromTop;
            e->rgb = rgb;
        }
    }

    void addBurst (DnbSchedule& schedule, float age, int seed, int slices, float duration, float shift)
    {
        if (auto* e = addEvent (schedule, DnbEvent::Kind::burst, age, duration))
        {
            e->seed = seed;
            e->slices = slices;
            e->shift = shift;
        }
    }

    /** The events of phrase p that are running at time t. */
    void addPhrase (DnbSchedule& schedule, int p, float t)
    {
        const auto start = (float) p * phraseSeconds;
        const auto q = p % 8; // keeps the sign of p: the phrase before the first is no downbeat
        int sweeps = 0;

        for (int k = 0; k < (int) std::size (phraseEvents); ++k)
        {
            const auto& event = phraseEvents[k];
            // For phrase 2 at t = 14.5, the event at bar 2.5 began at 11.034 + 3.448 = 14.483, so
            // its age is 0.017 s and its short burst is running.
            const auto age = t - (start + event.bar * barSeconds);

            if (event.kind == DnbEvent::Kind::sweep)
            {
                // Sweeps are counted even before they begin, so direction and colour follow their
                // place in the phrase, not the time: the one at bar 1 falls in green, the one at
                // bar 3 rises in amber.
                const bool odd = (++sweeps % 2) == 1;
                if (age >= 0.0f)
                    addSweep (schedule, age, odd, 0.5f, odd ? green : amber);
            }
            else if (age >= 0.0f)
            {
                // Every eighth phrase opens with a wide burst; the others stutter briefly.
                if (q == 0 && k == 0)
                    addBurst (schedule, age, 8 * p + k, 9, 0.35f, 90.0f);
                else
                    addBurst (schedule, age, 8 * p + k, 3, 0.16f, 45.0f);
            }
        }

        // Two sweeps cross over the wide burst at phrases 0, 8, 16 and so on, about 44.1 s apart.
        // The check on t keeps a negative age out of the schedule.
        if (q == 0 && t >= start)
        {
            addSweep (schedule, t - start, true, 0.45f, green);
            addSweep (schedule, t - start, false, 0.45f, amber);
        }
    }
}

//==============================================================================
DnbSchedule SkinAnimations::dnbScheduleAt (float t) noexcept
{
    DnbSchedule schedule;
    // At t = 14.5 this is floor (2.63) = 2. The earlier phrase is added first, so its events would
    // be drawn beneath the newer ones.
    const auto current = (int) std::floor (t / phraseSeconds);
    addPhrase (schedule, current - 1, t);
    addPhrase (schedule, current, t);
    return schedule;
}

float SkinAnimations::dnbFieldTime (float t) noexcept
{
    // With 12 steps a second, t = 10.13 gives floor (121.56) / 12 = 10.083.
    return std::floor (t * (float) dnbFieldStepsPerSecond) / (float) dnbFieldStepsPerSecond;
}

juce::RectangleList<float> SkinAnimations::getDnbArea (float from, float to)
{
    // Exact comparison works because two times within one step go through the same whole step
    // number and give the same float.
    if (dnbFieldTime (from) != dnbFieldTime (to))
        return juce::RectangleList<float> ({ 0.0f, 0.0f, canvasWidth, canvasHeight });

    // Over fields that stay, only the bands of the sweeps and bursts change.
    juce::RectangleList<float> area;
    // Both times count: the bands drawn at the first must be restored to plain fields, those of
    // the second drawn.
    for (const auto t : { from, to })
        for (const auto& event : dnbScheduleAt (t))
        {
            if (event.kind == DnbEvent::Kind::sweep)
            {
                const auto [top, bottom] = sweepRows (event.age, event.fromTop, event.duration);
                area.addWithoutMerging ({ 0.0f, top, canvasWidth, bottom - top });
            }
            else
            {
                // Slices move sideways only, so their full-width rows cover them at any shift.
                for (int j = 0; j < event.slices; ++j)
                {
                    const auto slice = burstSlice (event.seed, j);
                    area.addWithoutMerging ({ 0.0f, slice.y, canvasWidth, slice.height });
                }
            }
        }
    return area;
}

juce::Image& SkinAnimations::getDnbFieldImage()
{
    auto& cache = getCache();
    // Created on first use and kept from then on; resetDnbCache leaves it allocated.
    if (! cache.image.isValid())
        cache.image = juce::Image (juce::Image::ARGB, fieldImageWidth, fieldImageHeight, true, juce::SoftwareImageType());
    return cache.image;
}

int SkinAnimations::getDnbFieldRenderCount() noexcept
{
    return getCache().renderCount;
}

void SkinAnimations::resetDnbCache()
{
    auto& cache = getCache();
    // These values match no field time from 0 up, so the next paintDnb renders. The image keeps
    // its old pixels until then.
    cache.lastTime = -1.0f;
    cache.lastIntensity = -1.0f;
    cache.renderCount = 0;
}

void SkinAnimations::renderDnbFields (juce::Image& image, float t, float intensity)
{
    image.clear (image.getBounds());
    juce::Graphics g (image);
    // Lets the code below work in canvas units: 240 / 1600 and 135 / 900 both give 0.15, so
    // circles stay round.
    const auto toImage = juce::AffineTransform::scale ((float) image.getWidth() / canvasWidth, (float) image.getHeight() / canvasHeight);
    g.addTransform (toImage);
    const SkinLayerRaster::DeviceTarget target (g, image, toImage);

    // Dividing this by a period in seconds gives an angle that makes one turn per period. gx and
    // gy are a slow wander shared by the fields and spots, which ties their motion together.
    const auto e = twoPi * t;
    const auto gx = 180.0f * std::sin (e / 19.0f);
    const auto gy = 100.0f * std::sin (e / 27.0f + 0.9f);

    for (int k = 0; k < (int) std::size (fields); ++k)
    {
        const auto& f = fields[k];
        // A different starting angle for each field, so that they don't swing in step.
        const auto h = 1.7f * (float) k;
        const auto x = f.x + f.swingX * std::sin (e / f.periodX + h) + f.drift * gx;
        const auto y = f.y + f.swingY * std::sin (e / f.periodY + 0.6f * h) + f.drift * gy;
        // The radius breathes by 12 % either way over 0.7 of the horizontal period: the first
        // field goes between about 722 and 918 in 17.5 s.
        const auto radius = f.radius * (1.0f + 0.12f * std::sin (e / (0.7f * f.periodX) + h));

        juce::ColourGradient gradient (withIntensity (f.rgb, f.alpha, intensity), x, y,
                                       withIntensity (f.rgb, 0.0f, intensity), x + radius, y, true);
        // The extra stop bends the fade: the first field has alpha 0.45 at its centre, 0.2025 at
        // 45 % of the radius and 0 at the rim. The rim keeps the same colour, so only the alpha
        // fades.
        gradient.addColour (0.45, withIntensity (f.rgb, 0.45f * f.alpha, intensity));
        fillSoftCircle (g, x, y, radius, gradient);
    }

    constexpr std::uint32_t spotColours[] = { 0x00ff9c, 0xffb000, 0xffd27a };
    for (std::uint32_t i = 0; i < 10; ++i)
    {
        const auto m = 50.0f + 70.0f * hashToUnit (7 * i + 3);
        // The span is wider than the canvas by four radii, and two are taken off after wrapping.
        // With m = 100 the centre runs from -200 to 1800, so a spot jumps to the other side only
        // while it is wholly out of view.
        const auto spanW = 4.0f * m + canvasWidth;
        const auto spanH = 4.0f * m + canvasHeight;
        // The hash sets both the start and a steady speed of up to 30 units a second either way,
        // 15 vertically.
        const auto x = wrap (spanW * hashToUnit (3 * i + 1) + 60.0f * (hashToUnit (11 * i + 5) - 0.5f) * t + 2.2f * gx, spanW) - 2.0f * m;
        const auto y = wrap (spanH * hashToUnit (5 * i + 2) + 30.0f * (hashToUnit (13 * i + 9) - 0.5f) * t + 2.2f * gy, spanH) - 2.0f * m;
        const auto rgb = spotColours[i % 3];

        fillSoftCircle (g, x, y, m, juce::ColourGradient (withIntensity (rgb, 0.3f + 0.25f * hashToUnit (17 * i + 4), intensity), x, y,
                                                          withIntensity (rgb, 0.0f, intensity), x + m, y, true));
    }
}

void SkinAnimations::drawDnbSweep (juce::Graphics& g, float age, bool fromTop, float duration, std::uint32_t rgb, float intensity)
{
    // Written as a negation so that a NaN age returns too. With ages from 0 up, it also keeps a
    // zero duration out of the divisions below.
    if (! (age < duration))
        return;

    const auto head = sweepHead (age, fromTop, duration);
    const auto trailEnd = fromTop ? head - sweepTrail : head + sweepTrail;
    // Fades the sweep from full strength to 0.4 at its end.
    const auto k = 1.0f - 0.6f * age / duration;

    // The rectangle starts at the upper of its two ends, since the trail may lie on either side of
    // the head. The white core and the coloured glow then go over it, both centred on the head.
    SkinLayerRaster::fillVerticalGradient (g, { 0.0f, juce::jmin (head, trailEnd), canvasWidth, sweepTrail },
                                           head, withIntensity (rgb, 0.3f * k, intensity), trailEnd, withIntensity (rgb, 0.0f, intensity));
    SkinLayerRaster::fillRect (g, { 0.0f, head - 1.5f, canvasWidth, 3.0f }, withIntensity (0xffffff, 0.85f * k, intensity));
    SkinLayerRaster::fillRect (g, { 0.0f, head - 5.0f, canvasWidth, 10.0f }, withIntensity (rgb, 0.5f * k, intensity));
}

void SkinAnimations::drawDnbBurst (juce::Graphics& g, const juce::Image& fieldImage, float age, int seed, int slices,
                                   float duration, float shift, float intensity)
{
    if (! (age < duration) || ! fieldImage.isValid())
        return;

    const auto f = 1.0f - age / duration;

    for (int j = 0; j < slices; ++j)
    {
        // The same call as in getDnbArea, so the slice stays inside the area reported for
        // repainting.
        const auto slice = burstSlice (seed, j);
        const auto w = slice.height, y = slice.y;
        // The slice's share of the burst's largest shift: -0.5 of 90 moves the fields 45 units to
        // the left.
        const auto dx = slice.shift * shift;

        // The slice's rows are already whole numbers, so rounding to integers leaves the band as
        // it is. The fields below are drawn at full canvas height, and this clip cuts them to the
        // band.
        const SkinLayerRaster::Clip band (g, juce::Rectangle<float> (0.0f, y, canvasWidth, w).toNearestInt());

        // The band's rows of the stretched fields, moved sideways: the clip keeps the band.
        SkinLayerRaster::drawStretched (g, fieldImage, getCache().generation, { dx, 0.0f, canvasWidth, canvasHeight }, f);

        // The tint moves half as far as the fields, while the two edge lines stay across the full
        // width.
        SkinLayerRaster::fillRect (g, { dx / 2.0f, y, canvasWidth, w }, withIntensity (slice.green ? green : amber, 0.18f * f, intensity));
        SkinLayerRaster::fillRect (g, { 0.0f, y, canvasWidth, 2.0f }, withIntensity (amber, 0.7f * f, intensity));
        SkinLayerRaster::fillRect (g, { 0.0f, y + w - 2.0f, canvasWidth, 2.0f }, withIntensity (green, 0.7f * f, intensity));
    }
}

void SkinAnimations::paintDnb (juce::Graphics& g, float t, float intensity)
{
    auto& cache = getCache();
    auto& image = getDnbFieldImage();

    const auto fieldTime = dnbFieldTime (t);
    // The intensity is baked into the pixels, so a change of it needs a new render even within one
    // step. At 60 frames a second, a steady intensity renders about every fifth frame.
    if (fieldTime != cache.lastTime || intensity != cache.lastIntensity)
    {
        renderDnbFields (image, fieldTime, intensity);
        cache.lastTime = fieldTime;
        cache.lastIntensity = intensity;
        ++cache.renderCount;
        // Must go up whenever the pixels change, since drawStretched is given this number to name
        // the image's content.
        ++cache.generation;
    }

    SkinLayerRaster::drawStretched (g, image, cache.generation, { 0.0f, 0.0f, canvasWidth, canvasHeight });

    // Drawn after the fields, because bursts lay shifted copies of them over the picture. These
    // follow t itself, not the stepped field time, so they move in every frame.
    for (const auto& event : dnbScheduleAt (t))
    {
        if (event.kind == DnbEvent::Kind::sweep)
            drawDnbSweep (g, event.age, event.fromTop, event.duration, event.rgb, intensity);
        else
            drawDnbBurst (g, image, event.age, event.seed, event.slices, event.duration, event.shift, intensity);
    }
}
