#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/scope/ScopeColumnRing.h"
#include "ui/views/scope/ScopeGeometry.h"
#include "ui/views/scope/ScopeRingPainter.h"
#include "ui/views/scope/ScopeTraceBuffer.h"

/** The oscilloscope's persistent trace image, one pixel per device pixel of the plot. Each tick
    clears and redraws only the image columns of the newly written trace positions: per column the
    minimum and maximum of its samples, as a filled envelope or as bars coloured by spectral
    centroid, the trace kinds in the user's order. The image and its composite keep their columns
    as a ring (ScopeColumnRing), so that the picture moves sideways without moving pixels.

    Message thread only. */
class ScopeTraceLayer
{
public:
    /** What the traces look like; the view fills it from its settings. */
    struct Style
    {
        const std::vector<int>* order = nullptr;  // 0 ghost, 1 primary, 2 secondary
        bool primaryVisible = true;
        bool secondaryVisible = true;
        bool ghostShown = false;      // requested and a ghost source exists
        bool spectralColouring = false;
        bool split = false;
        float verticalScale = 0.75f;
        float brightness = 1.0f;
        float zoom = 1.0f;
        float scroll = 0.0f;
        juce::Colour primaryColour, secondaryColour, ghostBaseColour;
    };

    /** Makes the image exactly that size (a new cleared one when its size differs), else clears
        it. False, with no image, for an empty area. */
    bool prepare (juce::Rectangle<int> deviceBounds);
    void release() noexcept
    {
        image = composite = backdrop = {};
        deviceBounds = {};
        ring = {};
    }

    /** Draws trace positions [from, to) into their columns, clearing those first. */
    void drawNewSegments (const ScopeTraceBuffer& traces, const Style& style, int from, int to);
    /** Blanks the columns of trace positions [from, to). */
    void clearTraceColumns (const ScopeTraceBuffer& traces, const Style& style, int from, int to);
    /** Blanks what lies outside the host loop. */
    void clearOutsideLoop (const ScopeTraceBuffer& traces, const Style& style);
    void clearAll();

    /** Follows a rotation of the traces by `samples` positions (position p now holds what
        p + samples held) without a full redraw: the image moves by whole columns and only the
        columns that come into view are drawn. The moved columns keep their old sample bins, so
        the picture stays within half a column of a full redraw (the fraction is carried to the
        next move) and isExact() is false until the next prepare(). No pixel is moved: the
        ring's start column moves. False, with nothing changed, when most of the picture would
        be new. */
    bool shiftPicture (const ScopeTraceBuffer& traces, const Style& style, int samples);
    bool isExact() const noexcept { return exact; }

    /** An opaque picture of what lies under the plot (the grid over the plain background), in
        the same device pixels as the layer. While one is set, the layer keeps a composite of it
        with the traces, updated column by column, so that a frame copies one opaque image
        instead of blending a transparent one. A null image drops it. */
    void setBackdrop (const juce::Image& opaqueBackdrop);

    /** Draws the image (or the composite) pixel for pixel through the inverse of the device
        transform, in the ring's two stretches. */
    void draw (juce::Graphics& g, float scale, juce::Point<float> phase);
    /** True when draw() puts an opaque picture over all of getDeviceBounds(). */
    bool drawsOpaque() const noexcept { return image.isValid() && hasComposite(); }

    /** The stored images: logical column x lies at the ring's column (x + start) mod width. */
    const juce::Image& getImage() const noexcept { return image; }
    const juce::Image& getComposite() const noexcept { return composite; }
    const ScopeColumnRing& getRing() const noexcept { return ring; }
    juce::Rectangle<int> getDeviceBounds() const noexcept { return deviceBounds; }

    /** The colour of a trace's envelope or bar: brightness raised by the boost, alpha from the
        kind's factor and the brightness setting. */
    static juce::Colour traceColour (juce::Colour base, float alphaFactor, float brightness) noexcept;
    /** The ghost's colour: the hue and brightness of the base, nearly unsaturated. */
    static juce::Colour ghostColour (juce::Colour base) noexcept;

private:
    struct Columns
    {
        int visStart = 0, visEnd = 0;
        double samplesPerColumn = 0.0;
        int c0 = 0, c1 = 0;
        bool isEmpty() const noexcept { return c1 <= c0; }
    };

    Columns columnsFor (const ScopeTraceBuffer& traces, const Style& style, int from, int to, bool roundUp) const noexcept;
    void drawKinds (const ScopeTraceBuffer& traces, const Style& style, const Columns& cols, int to);
    void drawEnvelope (ScopeRingPainter& g, const ScopeTrace& trace, int traceLength, const ScopeGeometry::Lane& lane,
                       juce::Colour colour, const Columns& cols, int to, float verticalScale);
    static void fillAndStrokeEnvelope (ScopeRingPainter& g, const std::vector<juce::Point<float>>& tops,
                                       const std::vector<juce::Point<float>>& bottoms);
    void drawSpectralBars (ScopeRingPainter& g, const ScopeTrace& trace, const ScopeTrace& hue,
                           int traceLength, const ScopeGeometry::Lane& lane, float alphaFactor, const Columns& cols,
                           const Style& style);

    void clearColumns (int c0, int c1);
    void recompose (int c0, int c1);
    /** Composes the logical column runs in recomposeRuns; narrow runs read the backdrop from
        its distinct columns. */
    void recomposeListedRuns (bool narrowRuns = false);
    void composeNarrowRuns (const juce::Image::BitmapData& out, const juce::Image::BitmapData& traces, int h);
    /** Moves the picture k columns left (right when negative), composing the kept columns
        whose backdrop differs from the one they came from. */
    void moveColumns (int k, int exposedC0, int exposedC1);
    void makeBackdropColumnKeys (const juce::Image::BitmapData& under, int w, int h);
    void forgetBackdropColumns() noexcept
    {
        backdropColumnKeys.clear();
        backdropColumnIndex.clear();
        backdropColumns.clear();
    }
    static void composeRow (juce::uint8* d, const juce::uint8* b, const juce::uint8* t, int w, int outStride,
                            int underStride, int traceStride) noexcept;
    bool hasComposite() const noexcept { return backdrop.isValid() && composite.isValid(); }

    juce::Image image;
    juce::Rectangle<int> deviceBounds;
    ScopeColumnRing ring;  // shared by the image and the composite
    juce::Image backdrop, composite;
    bool compositeStale = true;
    bool exact = true;
    double columnDrift = 0.0;  // columns the picture lags behind the traces after shifts
    std::vector<juce::uint64> backdropColumnKeys;  // per column of the plot, for moving the composite
    // The backdrop's few distinct columns, each stored top to bottom, and which one each plot
    // column shows (empty when the backdrop has too many).
    std::vector<juce::PixelRGB> backdropColumns;
    std::vector<int> backdropColumnIndex;
    struct Stretch
    {
        int logical = 0, stored = 0, width = 0;
    };
    std::vector<juce::Range<int>> recomposeRuns;
    std::vector<Stretch> recomposeStretches;
    std::vector<juce::Point<float>> tops, bottoms;  // reused per envelope
};
