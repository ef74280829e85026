#pragma once

#include <array>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

/** The live layers of the seven themed backgrounds, drawn on the 1600 x 900 design canvas over the
    theme's picture. The skin background maps the canvas onto the picture area and calls paint with
    the wall-clock time while animation is on, and bakes the time-0 frame into the still picture
    otherwise.

    Every layer is a pure function of the time and an intensity (which scales every alpha); the
    only state is the small image the DnB colour fields are rendered into. Message thread (paint
    code). */
namespace SkinAnimations
{
    /** The design canvas that paint draws on. */
    inline constexpr float canvasWidth = 1600.0f;
    inline constexpr float canvasHeight = 900.0f;

    /** True for the themes with a live layer: 3 to 9. */
    bool isAnimatedTheme (int themeId) noexcept;

    /** Draws the theme's live layer at that time (seconds) and intensity; nothing when the intensity
        is 0 or below, or for a theme without a live layer. The time repeats after one day. */
    void paint (juce::Graphics& g, int themeId, double timeSeconds, float intensity);

    /** The part of the canvas where the theme's layer can differ between two times: boxes
        around what it draws at either time, or the whole canvas while it changes all over. */
    juce::RectangleList<float> getLiveArea (int themeId, double from, double to);

    //============================================================================== the seven layers
    void paintHalloween (juce::Graphics& g, float t, float intensity);
    void paintChristmas (juce::Graphics& g, float t, float intensity);
    void paintTechno (juce::Graphics& g, float t, float intensity);
    void paintDnb (juce::Graphics& g, float t, float intensity);
    void paintHipHop (juce::Graphics& g, float t, float intensity);
    void paintSynthWave (juce::Graphics& g, float t, float intensity);
    void paintKalventra (juce::Graphics& g, float t, float intensity);

    //============================================================================== shared pieces
    /** The Kalventra mark's centred frame mapped onto the canvas. */
    juce::Point<float> toCanvas (float x, float y) noexcept;

    /** The colour (0xRRGGBB) with the alpha factor x intensity, clamped to 0..1. */
    juce::Colour withIntensity (std::uint32_t rgb, float factor, float intensity) noexcept;

    /** The parts of a layer that change by less than a level a frame step only this many times
        a second, with the picture's drift and veil (see SkinBackground::getSceneTime). */
    inline constexpr int slowStepsPerSecond = 4;

    /** The time such a slow part shows at time t: its step's start. */
    float slowTime (float t) noexcept;

    /** Floating remainder of x by m, made positive. */
    float wrap (float x, float m) noexcept;

    /** A repeatable pseudo-random value in [0, 1) from an index (a PCG hash). */
    float hashToUnit (std::uint32_t n) noexcept;

    /** Techno's strobe: four decaying pulses 0.4 s apart at the start of second 8 of every 12. */
    float strobeEnvelope (float t) noexcept;

    /** SynthWave's flash: a 0.15 s rise every 10 s, then an exponential fall. */
    float synthWaveFlash (float t) noexcept;

    /** The live areas of the layers, at one time or between two. */
    juce::Rectangle<float> getHalloweenArea (float t);
    juce::Rectangle<float> getHipHopArea();
    juce::RectangleList<float> getSynthWaveArea (float from, float to);
    juce::RectangleList<float> getDnbArea (float from, float to);

    //============================================================================== DnB
    /** One sweep or slice burst of the DnB phrase grid that is running at a given time. */
    struct DnbEvent
    {
        enum class Kind { sweep, burst };

        Kind kind = Kind::sweep;
        float age = 0.0f;        // seconds since the event began
        float duration = 0.0f;   // seconds
        bool fromTop = true;     // sweeps
        std::uint32_t rgb = 0;   // sweeps
        int seed = 0;            // bursts
        int slices = 0;          // bursts
        float shift = 0.0f;      // bursts: the largest sideways displacement
    };

    /** The events running at time t (at most two phrases of four events and two phrase sweeps). */
    struct DnbSchedule
    {
        std::array<DnbEvent, 10> events {};
        int count = 0;

        const DnbEvent* begin() const noexcept { return events.data(); }
        const DnbEvent* end() const noexcept   { return events.data() + count; }
    };

    /** The walk over the 174 BPM phrase grid at time t: which sweeps and bursts are drawn. */
    DnbSchedule dnbScheduleAt (float t) noexcept;

    /** The colour fields move too slowly for the eye to follow them at the frame rate: they
        show this many fixed steps a second (the time they show is the step's start), which the
        drift and veil steps of the picture fall on, and the sweeps and bursts keep every frame. */
    inline constexpr int dnbFieldStepsPerSecond = 12;

    /** The time the fields show at time t: its step's start. */
    float dnbFieldTime (float t) noexcept;

    /** Renders the drifting colour fields and soft spots into the image (cleared first). */
    void renderDnbFields (juce::Image& image, float t, float intensity);

    /** A bright line with a fading trail travelling over the whole height. */
    void drawDnbSweep (juce::Graphics& g, float age, bool fromTop, float duration, std::uint32_t rgb, float intensity);

    /** Slices of the field image displaced sideways, tinted and edged. */
    void drawDnbBurst (juce::Graphics& g, const juce::Image& fields, float age, int seed, int slices,
                       float duration, float shift, float intensity);

    /** The cached field image (240 x 135) shared by every DnB frame. */
    juce::Image& getDnbFieldImage();

    /** How many times the field image has been rendered (for tests and benchmarks). */
    int getDnbFieldRenderCount() noexcept;

    /** Forgets the cached field render, so the next DnB frame renders the fields again. */
    void resetDnbCache();
}
