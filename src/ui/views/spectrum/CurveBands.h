#pragma once

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** Where the curves lie on the plot, as the height range each curve takes in each of a row of
    narrow columns. Kept for the picture on screen and for the next one, it names the area a frame
    must repaint: for each curve that changed, in each column, the span from the highest to the
    lowest point that either picture of it reaches. Below both a filled curve's fill is the same
    and above both there is only the grid, so nothing else changed; a curve whose points are all
    the same in both pictures (a silent channel resting on the floor) is drawn the same. */
class CurveBands
{
public:
    static constexpr int columnWidth = 24;
    /** The most rectangles an area is made of. */
    static constexpr int maxRectangles = 8;

    /** Empty columns across the plot (component coordinates). */
    explicit CurveBands (juce::Rectangle<int> plot = {});

    /** Adds a curve: the path's extent, taken from its points and control points (a curve
        segment stays inside their hull). The closing segment of a closed path is left out: it
        runs along the base of the curve's band, where neither picture draws anything that
        changes; the top scan line of the path's bounds is added across its width. */
    void addPath (const juce::Path& path, juce::Point<float> offset);
    /** Adds a curve that takes the whole height of the plot between the two x positions. */
    void addFullHeight (float fromX, float toX);

    /** The area in which this and the other picture can differ, widened by the margin (the
        stroke and its antialiasing) and kept inside the plot, in at most maxRectangles
        rectangles of the least area; the whole plot when the two were taken over different
        plots or hold different numbers of curves. */
    juce::RectangleList<int> differingArea (const CurveBands& other, int margin) const;

    juce::Rectangle<int> getPlot() const noexcept { return plot; }

private:
    struct Span
    {
        float top = 1.0e30f, bottom = -1.0e30f;
        bool isEmpty() const noexcept { return top > bottom; }
        bool operator== (const Span& o) const noexcept { return top == o.top && bottom == o.bottom; }
    };

    /** One curve's columns, and a fingerprint of all its points. */
    struct Curve
    {
        std::vector<Span> columns;
        std::uint64_t fingerprint = 0;
    };

    void addSegment (juce::Point<float> a, juce::Point<float> b);
    Curve& beginCurve();

    juce::Rectangle<int> plot;
    size_t numColumns = 0;
    std::vector<Curve> curves;
};
