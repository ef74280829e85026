// The live background layers. Set ORVANTIS_RENDER_DIR to a folder to keep renders of every theme
// over its picture at a few times, at the default intensity and at full intensity.

#include <gtest/gtest.h>

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/UiTestHelpers.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/SkinLayerRaster.h"
#include "ui/look/ThemePalette.h"

namespace
{
    using SkinAnimations::DnbEvent;

    // Starts fully transparent because the fourth argument clears it. The software image type
    // keeps the pixels in memory, so the comparisons below can read them directly.
    juce::Image blankImage (int w = 400, int h = 225)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        return image;
    }

    /** The layer alone, on a transparent canvas scaled to the image. */
    juce::Image paintLayer (int themeId, double t, float intensity, int w = 400, int h = 225)
    {
        // Scenes are drawn in canvas units, 1600 x 900. At the default 400 x 225 both scales are
        // 0.25, so canvas point (800, 450) lands on pixel (200, 112.5).
        auto image = blankImage (w, h);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) w / SkinAnimations::canvasWidth,
                                                      (float) h / SkinAnimations::canvasHeight));
        SkinAnimations::paint (g, themeId, t, intensity);
        return image;
    }

    // The reference takes the image's own size, so one helper serves any canvas the tests choose.
    bool isBlank (const juce::Image& image)
    {
        return orvantis::test::countDifferingPixels (image, blankImage (image.getWidth(), image.getHeight())) == 0;
    }

    // Gives null when the resource is absent, its text does not parse as XML, or JUCE cannot build
    // a drawable from it. Callers must check with ASSERT_NE before drawing.
    std::unique_ptr<juce::Drawable> parsePicture (int themeId)
    {
        const auto resource = findEmbeddedResource (Themes::getBackgroundResourceName (themeId));
        if (! resource.isPresent())
            return {};
        auto xml = juce::parseXML (juce::String::fromUTF8 (resource.data, resource.size));
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    }

    // Averages over the three colour channels and ignores alpha, so it suits opaque frames. For
    // two pixels of which one differs by 30 in red alone, it gives 30 / (3 x 2) = 5. The loop runs
    // over a's size, so b must be at least as large.
    float meanDifference (const juce::Image& a, const juce::Image& b)
    {
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                     + std::abs ((int) p.getBlue() - (int) q.getBlue());
            }
        return (float) (sum / (3.0 * a.getWidth() * a.getHeight()));
    }

    /** Mean and largest difference of premultiplied channels (alpha included): what a blend sees. */
    std::pair<float, int> layerDifference (const juce::Image& a, const juce::Image& b)
    {
        // Reads the raw bytes, four to a pixel, so both images must be ARGB and equally large. Raw
        // bytes are premultiplied: a colour change in a nearly transparent pixel counts for as
        // little here as it does on screen.
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        int largest = 0;
        for (int y = 0; y < da.height; ++y)
            for (int x = 0; x < da.width * 4; ++x)
            {
                // Both images store their channels in the same order, so comparing byte by byte
                // needs no knowledge of which byte is alpha.
                const auto d = std::abs ((int) da.getLinePointer (y)[x] - (int) db.getLinePointer (y)[x]);
                sum += d;
                largest = juce::jmax (largest, d);
            }
        return { (float) (sum / (4.0 * da.width * da.height)), largest };
    }
}

TEST (SkinAnimationsValues, SharedFunctions)
{
    // Pins exact results, because anything placed by this hash would move if its arithmetic
    // changed. The loop below checks just the range, with the smallest and largest 32-bit inputs
    // included: rounding to float must not turn the top one into 1.0.
    EXPECT_NEAR (SkinAnimations::hashToUnit (0), 0.7311994f, 1.0e-6f);
    EXPECT_NEAR (SkinAnimations::hashToUnit (1), 0.7457616f, 1.0e-6f);
    EXPECT_NEAR (SkinAnimations::hashToUnit (3), 0.0584524f, 1.0e-6f);
    for (std::uint32_t n : { 0u, 7u, 12345u, 0xffffffffu })
    {
        const auto h = SkinAnimations::hashToUnit (n);
        EXPECT_GE (h, 0.0f);
        EXPECT_LT (h, 1.0f);
    }

    EXPECT_FLOAT_EQ (SkinAnimations::wrap (-0.25f, 1.0f), 0.75f);
    // More than one period below zero: adding 1900 once to -1910 leaves -10, which is still out of
    // range. The result must lie from 0 up to the period, here 1890.
    EXPECT_FLOAT_EQ (SkinAnimations::wrap (-1900.0f - 10.0f, 1900.0f), 1890.0f);
    EXPECT_FLOAT_EQ (SkinAnimations::wrap (5.5f, 2.0f), 1.5f);

    // A pulse starts at full strength at 8.0 s and decays with a time constant of 0.06 s, so 0.2 s
    // later about 0.036 is left. Before the pulse and well after it the value must be exactly
    // zero, since the lamp probes further down allow no opacity at all while the strobe is off.
    EXPECT_FLOAT_EQ (SkinAnimations::strobeEnvelope (8.0f), 1.0f);
    EXPECT_NEAR (SkinAnimations::strobeEnvelope (8.2f), std::exp (-0.2f / 0.06f), 1.0e-3f);
    EXPECT_EQ (SkinAnimations::strobeEnvelope (7.9f), 0.0f);
    EXPECT_EQ (SkinAnimations::strobeEnvelope (9.6f), 0.0f);
    EXPECT_NEAR (SkinAnimations::strobeEnvelope (20.5f), std::exp (-0.1f / 0.06f), 2.0e-3f); // the next cycle's second pulse

    // The flash is halfway up at 0.075 s and has fallen to 1/e, about 0.368, at 0.95 s. Together
    // the two points hold both the rise and the decay in place.
    EXPECT_NEAR (SkinAnimations::synthWaveFlash (0.075f), 0.5f, 1.0e-5f);
    EXPECT_NEAR (SkinAnimations::synthWaveFlash (0.95f), std::exp (-1.0f), 1.0e-4f);

    // Masking off the top byte compares the colour alone, which intensity must not touch. Alpha is
    // multiplied and then clamped: 0.3 x 2 gives 0.6, 0.8 x 2 = 1.6 stops at 255, and a negative
    // intensity gives 0. The 0.005 tolerance covers rounding to steps of 1/255.
    EXPECT_EQ (SkinAnimations::withIntensity (0x123456, 0.5f, 1.0f).getARGB() & 0xffffffu, 0x123456u);
    EXPECT_NEAR (SkinAnimations::withIntensity (0xffffff, 0.3f, 2.0f).getFloatAlpha(), 0.6f, 0.005f);
    EXPECT_EQ (SkinAnimations::withIntensity (0xffffff, 0.8f, 2.0f).getAlpha(), 255);
    EXPECT_EQ (SkinAnimations::withIntensity (0xffffff, 0.8f, -1.0f).getAlpha(), 0);

    // The point fits a centre of (800, 450) and a scale of 1.2: 800 - 160 x 1.2 = 608 and 450 +
    // 125 x 1.2 = 600.
    const auto corner = SkinAnimations::toCanvas (-160.0f, 125.0f);
    EXPECT_FLOAT_EQ (corner.x, 608.0f);
    EXPECT_FLOAT_EQ (corner.y, 600.0f);

    // Runs past both ends of the animated range, 3 to 9, so an off-by-one at either edge shows.
    for (int id = -1; id <= 11; ++id)
        EXPECT_EQ (SkinAnimations::isAnimatedTheme (id), id >= 3 && id <= 9) << id;
}

TEST (SkinAnimationsDnbSchedule, PhraseWalk)
{
    // A sweep is judged by fromTop and rgb, a burst by slices. The fields that do not apply to a
    // kind hold fillers in the table and are not compared.
    struct Expected { DnbEvent::Kind kind; bool fromTop; std::uint32_t rgb; int slices; float duration; };
    struct Case { const char* name; float t; std::vector<Expected> events; };

    constexpr auto sweep = DnbEvent::Kind::sweep;
    constexpr auto burst = DnbEvent::Kind::burst;
    // A phrase is four bars: 4 x 1.3793104 is 5.5172416 s, equal to the constant within float
    // rounding.
    const float bar = 1.3793104f, phrase = 5.5172415f;

    // Most times sit 0.01 to 0.1 s after an event starts, so rounding in bar and phrase cannot put
    // them just before it. At 0.6 s the opening events, 0.45 s at the longest, are over and the
    // next sweep is not due until 1.379 s. Events are listed in the order the schedule returns
    // them, because the comparison goes by index.
    const Case cases[] = {
        { "first downbeat", 0.0f, { { burst, true, 0, 9, 0.35f }, { sweep, true, 0x00ff9c, 0, 0.45f }, { sweep, false, 0xffb000, 0, 0.45f } } },
        { "first sweep", bar, { { sweep, true, 0x00ff9c, 0, 0.5f } } },
        { "second sweep", 3.0f * bar + 0.1f, { { sweep, false, 0xffb000, 0, 0.5f } } },
        { "stutter mid-phrase", 2.5f * bar + 0.05f, { { burst, true, 0, 3, 0.16f } } },
        { "next phrase stutters", phrase + 0.01f, { { burst, true, 0, 3, 0.16f } } },
        { "eighth phrase opens wide", 8.0f * phrase + 0.01f,
          { { burst, true, 0, 9, 0.35f }, { sweep, true, 0x00ff9c, 0, 0.45f }, { sweep, false, 0xffb000, 0, 0.45f } } },
        { "quiet between events", 0.6f, {} },
    };

    for (const auto& c : cases)
    {
        const auto schedule = SkinAnimations::dnbScheduleAt (c.t);
        // Must be an ASSERT: the loop below indexes c.events by the schedule's count, and a larger
        // count would read past the end of the vector.
        ASSERT_EQ (schedule.count, (int) c.events.size()) << c.name;
        for (int i = 0; i < schedule.count; ++i)
        {
            const auto& got = schedule.events[(size_t) i];
            const auto& want = c.events[(size_t) i];
            EXPECT_EQ (got.kind, want.kind) << c.name << " #" << i;
            EXPECT_FLOAT_EQ (got.duration, want.duration) << c.name << " #" << i;
            // An event is live from age 0 up to but not including its duration, so age / duration
            // stays below 1. The stutter at 2.5 bars + 0.05 s, for example, has an age of 0.05 out
            // of 0.16.
            EXPECT_GE (got.age, 0.0f) << c.name << " #" << i;
            EXPECT_LT (got.age, got.duration) << c.name << " #" << i;
            if (want.kind == sweep)
            {
                EXPECT_EQ (got.fromTop, want.fromTop) << c.name << " #" << i;
                EXPECT_EQ (got.rgb, want.rgb) << c.name << " #" << i;
            }
            else
            {
                EXPECT_EQ (got.slices, want.slices) << c.name << " #" << i;
            }
        }
    }

    // The burst of the first phrase is seeded by phrase and event: 8p + k.
    EXPECT_EQ (SkinAnimations::dnbScheduleAt (0.0f).events[0].seed, 0);
    // The mid-phrase stutter of the second phrase: p = 1 and k = 2 give 10. Counting the phrase in
    // keeps its seed apart from that of the same stutter one phrase earlier.
    EXPECT_EQ (SkinAnimations::dnbScheduleAt (phrase + 2.5f * bar + 0.01f).events[0].seed, 8 + 2);
}

TEST (SkinAnimationsPainting, GuardsAndTimeWrap)
{
    // At 8.0 s theme 5 has both its beams and its strobe lit, so a blank image can come from
    // nothing but the intensity guard. The negative value checks that the guard is not a plain
    // test for zero.
    for (const float intensity : { 0.0f, -0.5f })
        EXPECT_TRUE (isBlank (paintLayer (5, 8.0, intensity))) << intensity;

    // These ids lie outside 3 to 9. Painting must leave them alone, in step with isAnimatedTheme.
    for (const int themeId : { 0, 1, 2, 10, -1 })
        EXPECT_TRUE (isBlank (paintLayer (themeId, 3.0, 1.0f))) << themeId;

    for (int themeId = 3; themeId <= 9; ++themeId)
    {
        // The DnB fields are kept between paints, so the cache is emptied before each render.
        // Otherwise the second image could reuse the first one's fields and the comparison would
        // prove less.
        SkinAnimations::resetDnbCache();
        const auto early = paintLayer (themeId, 0.5, 1.0f);
        SkinAnimations::resetDnbCache();
        // Exactly one day later the picture must be identical to the pixel, so 86400 s has to
        // bring the scenes' clock back to the same place.
        const auto nextDay = paintLayer (themeId, 86400.5, 1.0f);
        EXPECT_EQ (orvantis::test::countDifferingPixels (early, nextDay), 0) << themeId;

        EXPECT_FALSE (isBlank (early)) << themeId;
        SkinAnimations::resetDnbCache();
        // Guards against a scene that ignores time: more than 50 of the 90,000 pixels must have
        // changed between 0.5 s and 3.7 s.
        const auto later = paintLayer (themeId, 3.7, 1.0f);
        EXPECT_GT (orvantis::test::countDifferingPixels (early, later), 50) << themeId;
    }
}

// What each scene puts where at a given time: a probe on the canvas either shows the element's
// colour with at least some opacity, or stays (nearly) clear. Each theme has probes on an element
// that moves or blinks, at a time it is there and a time it is not.
TEST (SkinAnimationsPainting, ScenesDrawTheirElementsWhereAndWhenTheyBelong)
{
    struct Probe
    {
        const char* what;
        int themeId;
        double t;
        float x, y;             // on the 1600 x 900 canvas
        std::uint32_t rgb;      // the colour a lit probe shows; 0 for a probe that must stay clear
        float alpha;            // lit: at least this opaque; clear: at most
        int tolerance = 48;     // per colour channel
    };

    // Zero doubles as the marker for a clear probe, so pure black cannot be given as a lit colour.
    // The bat's near-black 0x0a0610 is not zero and still counts as lit.
    constexpr std::uint32_t clear = 0;
    const float pi = juce::MathConstants<float>::pi;
    // Points on a circle as JUCE's arcs measure angles: clockwise from twelve o'clock.
    auto onCircle = [] (float cx, float cy, float r, float angle) { return juce::Point<float> (cx + r * std::sin (angle), cy - r * std::cos (angle)); };
    // A point 500 units from (800, 40), turned 0.15 radians from straight down: about (874.7,
    // 534.4).
    const auto greenBeam = juce::Point<float> (800.0f + 500.0f * std::sin (0.15f), 40.0f + 500.0f * std::cos (0.15f));
    // The arc point is near the top of the circle, about (1266, 676). The gap point is a quarter
    // turn clockwise, at three o'clock: (1328, 760).
    const auto hipHopArc = onCircle (1240.0f, 760.0f, 88.0f, 0.3f), hipHopGap = onCircle (1240.0f, 760.0f, 88.0f, 0.5f * pi);
    const auto ring = onCircle (800.0f, 450.0f, 363.6f, 0.45f), ringGap = onCircle (800.0f, 450.0f, 363.6f, 1.5f);
    const float bar = 1.3793104f;

    // The two Christmas times put the sine of 1.3 t at its crest, about 1.21 s, and its trough,
    // about 3.62 s. The SynthWave point is probed twice at 5.0 s, once as lit and once as clear,
    // which together hold its opacity between 0.05 and 0.25 when there is no flash.
    const Probe probes[] = {
        { "Halloween moon glow", 3, 0.0, 1200.0f, 200.0f, 0xffb347, 0.08f },
        { "Halloween bat", 3, 0.0, 550.0f, 168.0f, 0x0a0610, 0.8f },
        { "Halloween no bat a second later", 3, 1.0, 550.0f, 168.0f, clear, 0.02f },
        { "Christmas light at its brightest", 4, 0.5 * pi / 1.3, 1010.0f, 620.0f, 0xff4a50, 0.7f },
        { "Christmas light out", 4, 1.5 * pi / 1.3, 1010.0f, 620.0f, clear, 0.05f },
        { "Techno green beam", 5, 0.0, greenBeam.x, greenBeam.y, 0x39ff14, 0.25f },
        { "Techno between the beams", 5, 0.0, 800.0f, 540.0f, clear, 0.02f },
        { "Techno strobe lamp on", 5, 8.0, 760.0f, 15.0f, 0xf2fbff, 0.5f },
        { "Techno strobe lamp off", 5, 7.0, 760.0f, 15.0f, clear, 0.0f },
        { "Techno room flash", 5, 8.0, 1580.0f, 20.0f, 0xe8f4ff, 0.07f },
        { "Techno no room flash", 5, 7.0, 1580.0f, 20.0f, clear, 0.0f },
        // The first sweep's white head line over its green band, a quarter second after the bar.
        { "DnB sweep head", 6, bar + 0.25, 400.0f, 675.0f, 0x82f5be, 0.8f, 40 },
        { "DnB colour fields alone", 6, 0.6, 400.0f, 675.0f, clear, 0.7f },
        { "Hip-Hop highlight", 7, 0.0, hipHopArc.x, hipHopArc.y, 0xf0e6d2, 0.2f },
        { "Hip-Hop highlight gap", 7, 0.0, hipHopGap.x, hipHopGap.y, clear, 0.0f },
        { "SynthWave flash sun", 8, 0.15, 800.0f, 300.0f, 0xfff0c0, 0.5f },
        { "SynthWave sun without flash", 8, 5.0, 800.0f, 300.0f, 0xff2fb9, 0.05f },
        { "SynthWave no flash", 8, 5.0, 800.0f, 300.0f, clear, 0.25f },
        { "SynthWave floor line", 8, 0.0, 100.0f, 600.0f, 0xff2fb9, 0.2f },
        { "Kalventra ring arc", 9, 0.0, ring.x, ring.y, 0xffffff, 0.35f },
        { "Kalventra ring gap", 9, 0.0, ringGap.x, ringGap.y, clear, 0.05f },
    };

    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.what);
        SkinAnimations::resetDnbCache();
        // At 1600 x 900 the scale is 1, so canvas coordinates can be used as pixel coordinates
        // below.
        const auto image = paintLayer (probe.themeId, probe.t, 1.0f, 1600, 900);

        // The most opaque pixel within 2 px: lines one or two pixels wide land between samples.
        juce::Colour found (0x00000000);
        // For a clear probe the same search makes the test stricter: the whole 5 x 5 neighbourhood
        // must stay under the limit, not just its middle pixel.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const auto p = image.getPixelAt (juce::roundToInt (probe.x) + dx, juce::roundToInt (probe.y) + dy);
                if (p.getAlpha() > found.getAlpha())
                    found = p;
            }

        if (probe.rgb == clear)
        {
            // The slack is less than one alpha step, 1/255 or about 0.0039, so a limit of 0.0
            // still means no opacity whatever.
            EXPECT_LE (found.getFloatAlpha(), probe.alpha + 0.003f) << found.toDisplayString (true);
            continue;
        }

        EXPECT_GE (found.getFloatAlpha(), probe.alpha) << found.toDisplayString (true);
        // Pixels come back unpremultiplied, which magnifies rounding in faint ones: at an alpha of
        // 0.07, half a level of error grows to about 7 levels of colour. That is part of why the
        // channels are compared with a wide tolerance.
        const juce::Colour want ((juce::uint32) (0xff000000u | probe.rgb));
        EXPECT_NEAR (found.getRed(), want.getRed(), probe.tolerance) << found.toDisplayString (true);
        EXPECT_NEAR (found.getGreen(), want.getGreen(), probe.tolerance) << found.toDisplayString (true);
        EXPECT_NEAR (found.getBlue(), want.getBlue(), probe.tolerance) << found.toDisplayString (true);
    }
}

TEST (SkinAnimationsPainting, DnbFieldsRenderOnceAStepAndShowTheStepsStart)
{
    SkinAnimations::resetDnbCache();
    auto image = blankImage();
    juce::Graphics g (image);

    // Steps of a twelfth of a second, three to each of the picture's scene steps: 10.0 to 10.083
    // is one.
    EXPECT_EQ (SkinAnimations::dnbFieldStepsPerSecond, 12);
    // Time is rounded down to a twelfth of a second: 10.08 x 12 = 120.96 becomes step 120, or
    // 10.0, and 10.26 x 12 = 123.12 becomes step 123, or 10.25. 10.09 is just past the boundary
    // and falls in step 121.
    EXPECT_EQ (SkinAnimations::dnbFieldTime (10.08f), 10.0f);
    EXPECT_EQ (SkinAnimations::dnbFieldTime (10.26f), 10.25f);
    EXPECT_FLOAT_EQ (SkinAnimations::dnbFieldTime (10.09f), 10.0f + 1.0f / 12.0f);

    // The render count shows when the kept fields are reused. 10.01 and 10.08 share step 120, so
    // the second paint adds nothing, while a new intensity or a new step each costs one render.
    SkinAnimations::paintDnb (g, 10.01f, 0.35f);
    EXPECT_EQ (SkinAnimations::getDnbFieldRenderCount(), 1);
    SkinAnimations::paintDnb (g, 10.08f, 0.35f);
    EXPECT_EQ (SkinAnimations::getDnbFieldRenderCount(), 1);
    SkinAnimations::paintDnb (g, 10.08f, 0.5f);
    EXPECT_EQ (SkinAnimations::getDnbFieldRenderCount(), 2);
    SkinAnimations::paintDnb (g, 10.09f, 0.5f);
    EXPECT_EQ (SkinAnimations::getDnbFieldRenderCount(), 3);
    SkinAnimations::paintDnb (g, 9.0f, 0.5f); // going back in time renders afresh too
    EXPECT_EQ (SkinAnimations::getDnbFieldRenderCount(), 4);

    // What a step shows is the fields at its start.
    auto& fields = SkinAnimations::getDnbFieldImage();
    // 20.1 x 12 = 241.2, so the paint shows step 241, which starts at 20 + 1/12 s: the time
    // rendered by hand below.
    SkinAnimations::paintDnb (g, 20.1f, 0.35f);
    // Needs a deep copy, because fields refers to the very image that the next line draws over.
    // Without it the image would be compared with itself and the test could not fail.
    const auto shown = fields.createCopy();
    SkinAnimations::renderDnbFields (fields, 20.0f + 1.0f / 12.0f, 0.35f);
    EXPECT_EQ (layerDifference (shown, fields).second, 0);
}

// How far a premultiplied channel of the fields (what the frame blends, at any size) moves from one
// step to the next over two minutes. At the default opacity a step at the frame rate moves one by
// at most 11 levels (0.5 on average over the image); the fields' pace keeps that within half
// as much again, where 8 steps a second would nearly double it and 4 more than treble it.
TEST (SkinAnimationsPainting, DnbFieldStepsChangeNoPixelMuchMoreThanAFrameRateStepWould)
{
    struct Case { float intensity; int largest; float mean; };
    // Limits for the default and for full intensity. The first is the 11 levels of a frame-rate
    // step and half as much again, 16.5, rounded down.
    const Case cases[] = { { 0.35f, 16, 0.9f }, { 1.0f, 40, 2.0f } };
    // Copying a juce::Image shares its pixels, so b must come from createCopy(). With a plain b =
    // a, both renders would land in one buffer and every difference would be zero.
    juce::Image a (juce::Image::ARGB, 240, 135, true, juce::SoftwareImageType()), b = a.createCopy();

    for (const auto& c : cases)
    {
        int largest = 0;
        float worstMean = 0.0f;
        // A quarter second is three steps and is exact in binary, so the 480 samples stay on step
        // boundaries without drift. Each compares a step with the one right after it.
        for (float t = 0.0f; t < 120.0f; t += 0.25f)
        {
            SkinAnimations::renderDnbFields (a, t, c.intensity);
            SkinAnimations::renderDnbFields (b, t + 1.0f / (float) SkinAnimations::dnbFieldStepsPerSecond, c.intensity);
            const auto [mean, most] = layerDifference (a, b);
            largest = juce::jmax (largest, most);
            worstMean = juce::jmax (worstMean, mean);
        }
        EXPECT_LE (largest, c.largest) << c.intensity;
        EXPECT_LE (worstMean, c.mean) << c.intensity;
    }
}

TEST (SkinAnimationsPainting, StillPictureHoldsTheFirstFrame)
{
    const int themeId = 5; // the beams show plainly at time 0
    setCurrentTheme (themeId);
    auto& skin = SkinBackground::getInstance();
    skin.setSource (SkinBackground::themeDefault, {}, 1.0f);
    // With animation off, paintAt must still include the layer, frozen as it looks at time 0.
    skin.setAnimate (false);
    skin.reset();

    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);
    // 480 x 270 has the canvas's own proportions, a scale of 0.3 both ways, so the picture fills
    // the area uncropped and the hand-made reference needs no offset.
    root.setBounds (0, 0, 480, 270);

    auto painted = blankImage (480, 270);
    {
        juce::Graphics g (painted);
        skin.paintAt (g, root, 0.0);
    }

    auto picture = parsePicture (themeId);
    ASSERT_NE (picture, nullptr);
    // The reference is built in two stages, picture alone and picture with layer, so that the
    // painted frame can be judged by which of them it is nearer to.
    auto withoutLayer = blankImage (480, 270);
    {
        juce::Graphics g (withoutLayer);
        g.fillAll (currentPalette.background);
        picture->drawWithin (g, withoutLayer.getBounds().toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination, 1.0f);
    }
    auto withLayer = withoutLayer.createCopy();
    {
        juce::Graphics g (withLayer);
        g.addTransform (juce::AffineTransform::scale (480.0f / 1600.0f, 270.0f / 900.0f));
        SkinAnimations::paint (g, themeId, 0.0, 1.0f);
    }

    // A ratio is used because the skin may draw the picture slightly differently from drawWithin.
    // The frame must be at least twice as near to the version with the layer. If the layer were
    // missing, the right-hand side would shrink towards zero and the check would fail.
    EXPECT_LT (meanDifference (painted, withLayer), 0.5f * meanDifference (painted, withoutLayer));

    skin.setSource (SkinBackground::themeDefault, {}, 0.35f);
    skin.reset();
    setCurrentTheme (2);
}

TEST (SkinLayerRaster, MatchesJuceDrawingUnderTheCanvasTransform)
{
    // The canvas as the skin maps it onto a 1100 x 600 panel at scale 1 and 2: scaled and shifted.
    for (const float scale : { 1.0f, 2.0f })
    {
        // 1100 / 1600 = 0.6875 fills the panel's width and makes the canvas 618.75 high, 18.75
        // more than the panel. Half of that, 9.375, is cut off at the top. Both numbers grow with
        // the display scale.
        const auto transform = juce::AffineTransform::scale (0.6875f * scale).translated (0.0f, -9.375f * scale);
        const int w = (int) (1100 * scale), h = (int) (600 * scale);
        const auto inner = juce::Colour (0xc0ffe45e), outer = juce::Colour (0x00ff2fb9);

        // Runs both drawings under the same transform on separate blank images. Each Graphics
        // closes with its own block, before the images are returned for comparison.
        auto paintBoth = [&] (auto&& ours, auto&& juces)
        {
            auto a = blankImage (w, h), b = blankImage (w, h);
            { juce::Graphics g (a); g.addTransform (transform); ours (g); }
            { juce::Graphics g (b); g.addTransform (transform); juces (g); }
            return std::make_pair (a, b);
        };

        const auto [disc, juceDisc] = paintBoth (
            [&] (juce::Graphics& g) { SkinLayerRaster::fillRadialDisc (g, { 800.0f, 420.0f }, 400.0f, inner, outer); },
            [&] (juce::Graphics& g)
            {
                // JUCE takes a radial gradient's radius from the distance between its two points,
                // so the end point at x = 1200 gives the 400 that fillRadialDisc is passed
                // directly. The ellipse box below, from (400, 20) and 800 wide, is the same
                // circle.
                g.setGradientFill (juce::ColourGradient (inner, 800.0f, 420.0f, outer, 1200.0f, 420.0f, true));
                g.fillEllipse (400.0f, 20.0f, 800.0f, 800.0f);
            });
        const auto discDiff = layerDifference (disc, juceDisc);
        EXPECT_LT (discDiff.first, 0.25f) << scale;
        EXPECT_LE (discDiff.second, 12) << scale;

        // A very flat ellipse, about 825 x 5.5 pixels at scale 1, under a gradient that stays
        // circular with a radius of 600. It covers the case where the shape and the gradient do
        // not have the same outline.
        const auto [flat, juceFlat] = paintBoth (
            [&] (juce::Graphics& g) { SkinLayerRaster::fillEllipse (g, { 200.0f, 416.0f, 1200.0f, 8.0f }, { 800.0f, 420.0f }, 600.0f, inner, outer); },
            [&] (juce::Graphics& g)
            {
                g.setGradientFill (juce::ColourGradient (inner, 800.0f, 420.0f, outer, 1400.0f, 420.0f, true));
                g.fillEllipse (200.0f, 416.0f, 1200.0f, 8.0f);
            });
        const auto flatDiff = layerDifference (flat, juceFlat);
        EXPECT_LT (flatDiff.first, 0.1f) << scale;
        EXPECT_LE (flatDiff.second, 80) << scale; // the tips, where the two anti-alias differently

        // Holds a smooth, partly transparent gradient and a hard-edged ellipse. Stretched to about
        // 4.6 times its size at scale 1, it tests interpolation both in soft areas and across an
        // edge.
        juce::Image small (juce::Image::ARGB, 240, 135, true, juce::SoftwareImageType());
        {
            juce::Graphics g (small);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xa000ff9c), 0.0f, 0.0f, juce::Colour (0x40ffb000), 240.0f, 135.0f, false));
            g.fillAll();
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.fillEllipse (60.0f, 30.0f, 90.0f, 60.0f);
        }
        const auto [stretched, juceStretched] = paintBoth (
            [&] (juce::Graphics& g) { SkinLayerRaster::drawStretched (g, small, 1, { 0.0f, 0.0f, 1600.0f, 900.0f }); },
            [&] (juce::Graphics& g)
            {
                // Low quality would repeat the nearest pixel in blocks, so the reference asks for
                // interpolation explicitly.
                g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
                g.drawImage (small, { 0.0f, 0.0f, 1600.0f, 900.0f }, juce::RectanglePlacement::stretchToFit);
            });
        const auto stretchDiff = layerDifference (stretched, juceStretched);
        EXPECT_LT (stretchDiff.first, 1.0f) << scale;
        EXPECT_LE (stretchDiff.second, 16) << scale;
    }
}

// The composed animation frame blends the layer's large fills into its own pixels; a frame drawn
// the plain way through juce::Graphics (picture, layer, veil) must look the same. The reference
// places the picture on the same whole device pixel, so the difference is the layer's and veil's.
TEST (SkinAnimationsRender, ComposedFramesMatchAFrameDrawnThroughJuce)
{
    struct Case { int themeId; double t; };
    // Times are chosen for what is on screen. Theme 5 is caught just after a strobe pulse starts
    // and again at 8.3 s. Theme 6 is caught in the first sweep and twice in the wide opening of
    // the eighth phrase, which begins at about 44.138 s. Theme 8 is caught with and without its
    // flash.
    const Case cases[] = { { 3, 0.0 }, { 4, 0.5 }, { 5, 8.05 }, { 5, 8.3 }, { 6, 44.14 }, { 6, 1.6 }, { 6, 44.3 },
                           { 7, 3.0 }, { 8, 0.3 }, { 8, 5.0 }, { 9, 0.9 } };
    const juce::RectanglePlacement fill (juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
    const float opacity = 0.35f;
    auto& skin = SkinBackground::getInstance();

    for (const float scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("theme ") + juce::String (c.themeId) + " t " + juce::String (c.t) + " scale " + juce::String (scale));
            setCurrentTheme (c.themeId);
            skin.setSource (SkinBackground::themeDefault, {}, opacity);
            skin.setAnimate (true);
            skin.reset();

            juce::Component root;
            root.setComponentID (SkinBackground::contentRootId);
            // One row more than 16:9 gives for a width of 400, so a picture that fills the height
            // must be about 401.8 wide and overhang the sides. This brings cropping and fractional
            // positions into the comparison.
            root.setBounds (0, 0, 400, 226);

            const int w = (int) (400 * scale), h = (int) (226 * scale);
            juce::Image composed (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
            SkinAnimations::resetDnbCache();
            {
                juce::Graphics g (composed);
                g.addTransform (juce::AffineTransform::scale (scale));
                skin.paintAt (g, root, c.t);
            }

            const auto content = root.getLocalBounds().toFloat();
            // The picture and the veil show their scene step's start, the layer the time itself.
            const auto sceneTime = SkinBackground::getSceneTime (c.t);
            const auto area = SkinBackground::getPictureArea (content, true, sceneTime);
            const auto renderSize = SkinBackground::getRenderSize (area, scale);
            const auto background = currentPalette.background;
            auto picture = parsePicture (c.themeId);
            ASSERT_NE (picture, nullptr);
            // Left uncleared, since fillAll covers each pixel before the picture is drawn over it.
            juce::Image render (juce::Image::RGB, renderSize.getWidth(), renderSize.getHeight(), false, juce::SoftwareImageType());
            {
                juce::Graphics g (render);
                g.fillAll (background);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                picture->drawWithin (g, render.getBounds().toFloat(), fill, opacity);
            }

            juce::Image reference (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
            // Emptied again so that the reference renders its own DnB fields instead of borrowing
            // those of the composed frame.
            SkinAnimations::resetDnbCache();
            {
                juce::Graphics g (reference);
                g.fillAll (background);
                // Drawn before the scale transform is added, so the render goes down pixel for
                // pixel without being resampled.
                g.drawImageAt (render, juce::roundToInt (area.getX() * scale), juce::roundToInt (area.getY() * scale));
                g.addTransform (juce::AffineTransform::scale (scale));
                {
                    // Confines the canvas-to-picture transform to the layer. The veil below is
                    // filled in content coordinates and would be misplaced if the transform were
                    // still active.
                    const juce::Graphics::ScopedSaveState state (g);
                    g.addTransform (fill.getTransformToFit ({ 0.0f, 0.0f, SkinAnimations::canvasWidth, SkinAnimations::canvasHeight }, area));
                    SkinAnimations::paint (g, c.themeId, c.t, opacity);
                }
                // The veil goes on last because it dims picture and layer alike; drawn earlier, it
                // would leave the layer at full strength.
                g.setColour (background.withAlpha ((juce::uint8) SkinBackground::getVeilAlpha (sceneTime)));
                g.fillRect (content);
            }

            // Rims anti-alias a little differently, and rounding moves a channel by a level or two.
            int largeDifferences = 0;
            double sum = 0.0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto p = composed.getPixelAt (x, y), q = reference.getPixelAt (x, y);
                    // A pixel counts by its worst channel, so an error in one colour is not
                    // diluted by the other two.
                    const auto d = juce::jmax (std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                               std::abs ((int) p.getBlue() - (int) q.getBlue()));
                    sum += d;
                    if (d > 16)
                        ++largeDifferences;
                }
            EXPECT_LT (sum / (w * h), 0.5);
            // Allows one pixel in a thousand to be off by more than 16 levels: 90 at scale 1 and
            // 361 at scale 2. The mean above catches the opposite kind of fault, a slight shift
            // spread over the whole frame.
            EXPECT_LE (largeDifferences, w * h / 1000);

            // With ORVANTIS_RENDER_DIR set, the pair side by side: drawn through JUCE, composed.
            const auto folderName = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
            if (folderName.isNotEmpty())
            {
                juce::Image pair (juce::Image::RGB, 2 * w + 8, h, true, juce::SoftwareImageType());
                {
                    juce::Graphics g (pair);
                    g.drawImageAt (reference, 0, 0);
                    g.drawImageAt (composed, w + 8, 0);
                }
                const juce::File folder (folderName);
                folder.createDirectory();
                juce::FileOutputStream out (folder.getChildFile ("frame-" + juce::String (c.themeId) + "-t" + juce::String (c.t, 2)
                                                                 + "-x" + juce::String ((int) scale) + ".png"));
                // FileOutputStream opens an existing file at its end. Without going back to the
                // start and truncating, a second run would append its PNG to the old one.
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (pair, out);
            }
        }

    // The skin and the current theme outlive this test, so they are put back for whichever test
    // runs next.
    skin.setSource (SkinBackground::themeDefault, {}, 0.35f);
    skin.setAnimate (true);
    skin.reset();
    setCurrentTheme (2);
}

TEST (SkinAnimationsRender, EveryThemeOverItsPicture)
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
    if (folderName.isEmpty())
        GTEST_SKIP() << "set ORVANTIS_RENDER_DIR to keep the renders";

    const juce::File folder (folderName);
    folder.createDirectory();

    for (int themeId = 3; themeId <= 9; ++themeId)
    {
        auto picture = parsePicture (themeId);
        ASSERT_NE (picture, nullptr);
        setCurrentTheme (themeId);

        // The intensity serves as the picture's opacity as well as the layer's strength, so the
        // two fade together.
        for (const float intensity : { 0.35f, 1.0f })
            for (const double t : { 0.0, 0.3, 1.45, 8.05, 33.3 })
            {
                juce::Image image (juce::Image::RGB, 1100, 619, true, juce::SoftwareImageType());
                {
                    juce::Graphics g (image);
                    g.fillAll (currentPalette.background);
                    picture->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, intensity);
                    // 619 rows is 618.75 rounded up, so the two axes scale by slightly different
                    // amounts. The picture is stretched to fit in the same way, which keeps the
                    // layer lined up with it.
                    g.addTransform (juce::AffineTransform::scale (1100.0f / 1600.0f, 619.0f / 900.0f));
                    SkinAnimations::paint (g, themeId, t, intensity);
                }
                juce::FileOutputStream out (folder.getChildFile ("anim-" + juce::String (themeId) + "-i" + juce::String (intensity, 2)
                                                                 + "-t" + juce::String (t, 2) + ".png"));
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
    }
    setCurrentTheme (2);
}

// A frame composed again only where it changed draws the layer clipped to bands of rows: within
// the band the fill must be exactly the unclipped one, down to its faintest rim row.
TEST (SkinLayerRaster, AnEllipseClippedToABandIsTheWholeFillWithinIt)
{
    int differing = 0;
    for (int k = 0; k < 20; ++k)
        for (int top = 170; top < 190; ++top)
        {
            // The ellipse's lower edge, canvas y = 680, moves from about row 174.4 at k = 0 to
            // 188.3 at k = 19, in steps of 0.73 pixel. With band tops from 170 to 189, the faint
            // bottom rim meets the band's edge at many different fractions of a pixel.
            const auto toDevice = juce::AffineTransform::scale (0.2662f + 0.001f * (float) k).translated (-11.3f, -6.6f + 0.05f * (float) k);
            const juce::Rectangle<int> band (0, top, 400, 8);
            auto paint = [&] (bool clipped)
            {
                juce::Image image (juce::Image::RGB, 401, 227, true, juce::SoftwareImageType());
                juce::Graphics g (image);
                // Set before the transform is added, so the band counts device rows and not canvas
                // units.
                if (clipped)
                    g.reduceClipRegion (band);
                g.addTransform (toDevice);
                // Nothing below names target, so it works through its lifetime and must stay in
                // scope during the fill. It is given the same band as the clip: the two have to
                // agree on which rows may be drawn.
                const SkinLayerRaster::DeviceTarget target (g, image, toDevice, clipped ? band : image.getBounds());
                // One faint colour at both ends of the gradient leaves edge coverage as the thing
                // that can differ. At an alpha of 0.1 the full fill is about 25 levels of red, so
                // the rim rows are just a few.
                const auto glow = juce::Colours::red.withAlpha (0.1f);
                SkinLayerRaster::fillEllipse (g, { 540.0f, 160.0f, 520.0f, 520.0f }, { 800.0f, 420.0f }, 260.0f, glow, glow);
                return image;
            };
            const auto whole = paint (false), clipped = paint (true);
            for (int y = band.getY(); y < band.getBottom(); ++y)
                for (int x = 0; x < band.getWidth(); ++x)
                    if (whole.getPixelAt (x, y) != clipped.getPixelAt (x, y))
                        ++differing;
        }
    EXPECT_EQ (differing, 0);
}
