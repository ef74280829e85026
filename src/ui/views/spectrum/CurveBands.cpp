#include "ui/views/spectrum/CurveBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** What a rectangle of its own costs the window system (a blit and a round trip), counted as
    pixels painted. */
constexpr juce::int64 rectangleCost = 8192;
} // namespace

CurveBands::CurveBands (juce::Rectangle<int> plotBounds)
    : plot (plotBounds),
      numColumns ((size_t) std::max (0, (plotBounds.getWidth() + columnWidth - 1) / columnWidth))
{
}

CurveBands::Curve& CurveBands::beginCurve()
{
    curves.push_back ({ std::vector<Span> (numColumns), 0 });
    return curves.back();
}

void CurveBands::addSegment (juce::Point<float> a, juce::Point<float> b)
{
    if (numColumns == 0 || curves.empty() || ! std::isfinite (a.x + a.y + b.x + b.y))
        return;

    const auto columnOf = [this] (float x)
    {
        return std::clamp ((int) std::floor ((x - (float) plot.getX()) / (float) columnWidth), 0, (int) numColumns - 1);
    };

    const int first = columnOf (std::min (a.x, b.x));
    const int last = columnOf (std::max (a.x, b.x));
    const float top = std::min (a.y, b.y);
    const float bottom = std::max (a.y, b.y);

    auto& curve = curves.back();
    for (const float v : { a.x, a.y, b.x, b.y })
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof (bits));
        curve.fingerprint = (((curve.fingerprint << 5) | (curve.fingerprint >> 59)) ^ bits) * 0x9e3779b97f4a7c15ull;
    }

    for (int c = first; c <= last; ++c)
    {
        auto& span = curve.columns[(size_t) c];
        span.top = std::min (span.top, top);
        span.bottom = std::max (span.bottom, bottom);
    }
}

void CurveBands::addPath (const juce::Path& path, juce::Point<float> offset)
{
    beginCurve();
    juce::Path::Iterator it (path);
    juce::Point<float> start, previous;

    while (it.next())
    {
        const juce::Point<float> p1 (it.x1, it.y1), p2 (it.x2, it.y2), p3 (it.x3, it.y3);

        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                start = previous = p1 + offset;
                addSegment (previous, previous);
                break;
            case juce::Path::Iterator::lineTo:
                addSegment (previous, p1 + offset);
                previous = p1 + offset;
                break;
            case juce::Path::Iterator::quadraticTo:
                addSegment (previous, p1 + offset);
                addSegment (p1 + offset, p2 + offset);
                addSegment (previous, p2 + offset);
                previous = p2 + offset;
                break;
            case juce::Path::Iterator::cubicTo:
                addSegment (previous, p1 + offset);
                addSegment (p1 + offset, p2 + offset);
                addSegment (p2 + offset, p3 + offset);
                addSegment (previous, p3 + offset);
                previous = p3 + offset;
                break;
            case juce::Path::Iterator::closePath:
                previous = start;
                break;
            default:
                break;
        }
    }

    // The renderer's fill or stroke of a path also touches the scan line at the top of the
    // path's bounds faintly along its whole width, and can leave such a faint line below a
    // peak, up to the curve's next crossing: from that top line down to the curve counts as
    // part of the curve.
    if (! path.isEmpty())
    {
        const auto bounds = path.getBounds() + offset;
        addSegment ({ bounds.getX(), bounds.getY() - 1.0f }, { bounds.getRight(), bounds.getY() + 1.0f });
    }
}

void CurveBands::addFullHeight (float fromX, float toX)
{
    beginCurve();
    addSegment ({ fromX, (float) plot.getY() }, { toX, (float) plot.getBottom() });
}

juce::RectangleList<int> CurveBands::differingArea (const CurveBands& other, int margin) const
{
    juce::RectangleList<int> area;
    if (other.plot != plot || other.numColumns != numColumns || other.curves.size() != curves.size())
    {
        area.add (plot);
        return area;
    }

    // The span that either picture of a changed curve takes in each column that holds any.
    struct Column
    {
        int index;
        Span span;
    };
    std::vector<Span> joined (numColumns);
    for (size_t k = 0; k < curves.size(); ++k)
    {
        const auto& now = curves[k];
        const auto& then = other.curves[k];
        if (now.fingerprint == then.fingerprint && now.columns == then.columns)
            continue;

        for (size_t c = 0; c < numColumns; ++c)
        {
            joined[c].top = std::min ({ joined[c].top, now.columns[c].top, then.columns[c].top });
            joined[c].bottom = std::max ({ joined[c].bottom, now.columns[c].bottom, then.columns[c].bottom });
        }
    }

    std::vector<Column> spans;
    for (size_t c = 0; c < numColumns; ++c)
        if (! joined[c].isEmpty())
            spans.push_back ({ (int) c, joined[c] });

    // The edges of the rectangle over a run of columns, within the plot.
    struct Edges
    {
        int x, right, top, bottom;
    };
    const auto edgesOver = [&] (size_t first, size_t last, const Span& span)
    {
        return Edges { std::max (plot.getX(), plot.getX() + spans[first].index * columnWidth - margin),
                       std::min (plot.getRight(), plot.getX() + (spans[last].index + 1) * columnWidth + margin),
                       std::max (plot.getY(), (int) std::floor (span.top) - margin),
                       std::min (plot.getBottom(), (int) std::ceil (span.bottom) + margin) };
    };

    const auto rectangleOver = [&] (size_t first, size_t last, const Span& span)
    {
        const auto e = edgesOver (first, last, span);
        return juce::Rectangle<int>::leftTopRightBottom (e.x, e.top, std::max (e.x, e.right), std::max (e.top, e.bottom));
    };

    // Its area without building it: this runs in the search's inner loop.
    const auto areaOver = [&] (size_t first, size_t last, const Span& span)
    {
        const auto e = edgesOver (first, last, span);
        return (juce::int64) std::max (0, e.right - e.x) * std::max (0, e.bottom - e.top);
    };

    // Every rectangle costs the window system a blit of its own and a round trip, so the columns
    // are joined into at most maxRectangles runs: the split with the least area painted (each
    // rectangle counted with its own cost) comes from dynamic programming over the runs' last
    // columns. cost[k][j] covers the first j columns with at most k rectangles.
    const size_t n = spans.size();
    constexpr auto unreachable = std::numeric_limits<juce::int64>::max() / 2;
    std::vector<std::vector<juce::int64>> cost (maxRectangles + 1, std::vector<juce::int64> (n + 1, unreachable));
    std::vector<std::vector<size_t>> runStart (maxRectangles + 1, std::vector<size_t> (n + 1, n + 1));
    cost[0][0] = 0;

    for (size_t k = 1; k <= maxRectangles; ++k)
    {
        cost[k] = cost[k - 1];  // fewer rectangles do too; runStart n + 1 marks that
        for (size_t j = 1; j <= n; ++j)
        {
            Span span;
            for (size_t i = j; i-- > 0;)
            {
                span.top = std::min (span.top, spans[i].span.top);
                span.bottom = std::max (span.bottom, spans[i].span.bottom);
                if (cost[k - 1][i] >= unreachable)
                    continue;

                const auto total = cost[k - 1][i] + areaOver (i, j - 1, span) + rectangleCost;
                if (total < cost[k][j])
                {
                    cost[k][j] = total;
                    runStart[k][j] = i;
                }
            }
        }
    }

    size_t j = n;
    for (size_t k = maxRectangles; k > 0 && j > 0; --k)
    {
        const size_t i = runStart[k][j];
        if (i > n)
            continue;  // this many rectangles were not needed

        Span span;
        for (size_t c = i; c < j; ++c)
        {
            span.top = std::min (span.top, spans[c].span.top);
            span.bottom = std::max (span.bottom, spans[c].span.bottom);
        }
        area.add (rectangleOver (i, j - 1, span));
        j = i;
    }

    return area;
}
