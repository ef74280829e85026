#include "ui/views/spectrum/CurveBands.h"

#include <algorithm>
#include <cmath>

CurveBands::CurveBands (juce::Rectangle<int> plotBounds)
    : plot (plotBounds),
      columns ((size_t) std::max (0, (plotBounds.getWidth() + columnWidth - 1) / columnWidth))
{
}

void CurveBands::addSegment (juce::Point<float> a, juce::Point<float> b)
{
    if (columns.empty() || ! std::isfinite (a.x + a.y + b.x + b.y))
        return;

    const auto columnOf = [this] (float x)
    {
        return std::clamp ((int) std::floor ((x - (float) plot.getX()) / (float) columnWidth), 0, (int) columns.size() - 1);
    };

    const int first = columnOf (std::min (a.x, b.x));
    const int last = columnOf (std::max (a.x, b.x));
    const float top = std::min (a.y, b.y);
    const float bottom = std::max (a.y, b.y);

    for (int c = first; c <= last; ++c)
    {
        auto& span = columns[(size_t) c];
        span.top = std::min (span.top, top);
        span.bottom = std::max (span.bottom, bottom);
    }
}

void CurveBands::addPath (const juce::Path& path, juce::Point<float> offset)
{
    juce::Path::Iterator it (path);
    juce::Point<float> start, previous;
    bool closed = false;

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
                closed = true;
                break;
            default:
                break;
        }
    }

    // The renderer's fill of a closed path also touches the scan line at the top of the path's
    // bounds faintly along its whole width, so that line counts as part of the curve.
    if (closed && ! path.isEmpty())
    {
        const auto bounds = path.getBounds() + offset;
        addSegment ({ bounds.getX(), bounds.getY() - 1.0f }, { bounds.getRight(), bounds.getY() + 1.0f });
    }
}

void CurveBands::addFullHeight (float fromX, float toX)
{
    addSegment ({ fromX, (float) plot.getY() }, { toX, (float) plot.getBottom() });
}

juce::RectangleList<int> CurveBands::differingArea (const CurveBands& other, int margin) const
{
    juce::RectangleList<int> area;
    if (other.plot != plot || other.columns.size() != columns.size())
    {
        area.add (plot);
        return area;
    }

    // Every rectangle costs the window system a blit of its own and a round trip, so neighbouring
    // columns are joined into a few wider ones; what that adds is grid that is copied again.
    const size_t perGroup = std::max<size_t> (1, (columns.size() + maxRectangles - 1) / maxRectangles);

    for (size_t first = 0; first < columns.size(); first += perGroup)
    {
        Span span;
        const size_t end = std::min (columns.size(), first + perGroup);
        for (size_t c = first; c < end; ++c)
        {
            span.top = std::min ({ span.top, columns[c].top, other.columns[c].top });
            span.bottom = std::max ({ span.bottom, columns[c].bottom, other.columns[c].bottom });
        }

        if (span.isEmpty())
            continue;

        const int x = plot.getX() + (int) first * columnWidth;
        const int right = plot.getX() + (int) end * columnWidth;
        const int top = (int) std::floor (span.top) - margin;
        const int bottom = (int) std::ceil (span.bottom) + margin;
        const juce::Rectangle<int> r (x - margin, top, right - x + 2 * margin, bottom - top);
        area.add (r.getIntersection (plot));
    }

    return area;
}
