/*
 * Reduces the levels to screen points, then writes them to a path either thinned out or smoothed.
 * build validates the input, lets collectBucketPoints fill the shared point list, and places the
 * first point itself; simplifyInto and smoothInto therefore add only the later ones and need a
 * list that is not empty.
 */
#include "ui/views/spectrum/SpectrumCurveBuilder.h"

#include <cmath>

void SpectrumCurveBuilder::build (juce::Path& out, const std::vector<float>& levels, const Geometry& geometry, bool closed)
{
    // Cleared before the checks, so unusable input leaves an empty path and not the previous
    // curve.
    out.clear();

    if (geometry.binX == nullptr || geometry.binX->empty() || geometry.numBins < 3)
        return;

    const int n = juce::jmin (geometry.numBins, (int) levels.size(), (int) geometry.binX->size());
    if (n < 3)
        return;

    collectBucketPoints (levels, geometry, n);
    if (points.empty())
        return;

    const float base = geometry.yOffset + geometry.height;
    const auto first = points.front();
    // A closed path starts on the base and rises to the first point; an open one starts at the
    // point itself.
    out.startNewSubPath (first.x, closed ? base : first.y);
    out.lineTo (first);

    if (geometry.simplify)
        simplifyInto (out);
    else
        smoothInto (out);

    if (closed)
    {
        out.lineTo (points.back().x, base);
        out.closeSubPath();
    }
}

void SpectrumCurveBuilder::collectBucketPoints (const std::vector<float>& levels, const Geometry& geometry, int n)
{
    points.clear();

    // A width of 1100 gives buckets of 2 pixels; narrow plots never go below 1.
    const int bucketSize = juce::jmax (1, juce::roundToInt (geometry.width / 512.0f));
    const float range = geometry.maxDb - geometry.minDb;
    const auto& binX = *geometry.binX;
    int previousBucket = 0;

    for (int i = 1; i < n; ++i)
    {
        const float x = binX[(size_t) i];
        // Y grows downwards: from -90 to 3 dB over a height of 93, a level of -30 lands 33 below
        // the offset. Levels outside the range are not clamped and leave the band.
        const float y = range == 0.0f ? geometry.yOffset
                                      : geometry.yOffset + (1.0f - (levels[(size_t) i] - geometry.minDb) / range) * geometry.height;
        // The cast applies to x alone, so the division is between integers: 7.9 with a bucket of 2
        // gives 3.
        const int bucket = (int) x / bucketSize;

        if (i > 1 && bucket == previousBucket && ! points.empty())
        {
            // The loudest bin of a bucket stands for it, at its own x: peaks never flatten.
            if (y < points.back().y)
                points.back() = { x, y };
        }
        else
        {
            points.push_back ({ x, y });
        }

        previousBucket = bucket;
    }

    // Extends the first level flat to the left edge, as bin 0 is skipped.
    if (! points.empty() && points.front().x > 0.0f)
        points.insert (points.begin(), juce::Point<float> (0.0f, points.front().y));
}

void SpectrumCurveBuilder::simplifyInto (juce::Path& out)
{
    const int last = (int) points.size() - 1;
    keepFlags.assign (points.size(), 0);
    keepFlags.front() = 1;
    keepFlags.back() = 1;

    pending.clear();
    if (last > 1)
        pending.emplace_back (0, last);

    while (! pending.empty())
    {
        // A stack of index ranges replaces recursion. The order of work is free, since points are
        // only flagged here and written in sequence at the end.
        const auto [a, b] = pending.back();
        pending.pop_back();

        if (b - a < 2)
            continue;

        const auto pa = points[(size_t) a];
        const auto pb = points[(size_t) b];
        const float dx = pb.x - pa.x;
        const float dy = pb.y - pa.y;
        const float lengthSquared = dx * dx + dy * dy;

        float farthest = -1.0f;
        int farthestIndex = -1;

        for (int i = a + 1; i < b; ++i)
        {
            const auto p = points[(size_t) i];
            // Distance from the chord, or from its start when both ends coincide and the length
            // would divide by almost zero. For a chord from (0, 0) to (10, 0), the point (5, 3)
            // lies 3 away and is kept.
            const float d = lengthSquared < 1.0e-6f ? p.getDistanceFrom (pa)
                                                   : std::abs (dy * (p.x - pa.x) - dx * (p.y - pa.y)) / std::sqrt (lengthSquared);
            if (d > farthest)
            {
                farthest = d;
                farthestIndex = i;
            }
        }

        if (farthest > 1.0f)
        {
            keepFlags[(size_t) farthestIndex] = 1;
            pending.emplace_back (a, farthestIndex);
            pending.emplace_back (farthestIndex, b);
        }
    }

    for (size_t i = 1; i < points.size(); ++i)
        if (keepFlags[i] != 0)
            out.lineTo (points[i]);
}

void SpectrumCurveBuilder::smoothInto (juce::Path& out) const
{
    const int last = (int) points.size() - 1;

    for (int j = 0; j < last; ++j)
    {
        const auto p1 = points[(size_t) j];
        const auto p2 = points[(size_t) j + 1];

        if (p2.x - p1.x < 3.5f)
        {
            out.lineTo (p2);
            continue;
        }

        // A Catmull-Rom segment expressed as one quadratic: its two cubic control points averaged.
        const auto p0 = points[(size_t) juce::jmax (j - 1, 0)];
        // At the ends of the curve the missing neighbour is replaced by the end point itself.
        const auto p3 = points[(size_t) juce::jmin (j + 2, last)];
        const auto c1 = p1 + (p2 - p0) / 6.0f;
        const auto c2 = p2 - (p3 - p1) / 6.0f;
        // For (0, 0), (12, 0), (24, 12) and (36, 0), c1 is (16, 2) and c2 is (20, 12), which gives
        // the control point (18, 7.5).
        const auto control = (c1 * 3.0f + c2 * 3.0f - p1 - p2) / 4.0f;
        out.quadraticTo (control, p2);
    }
}
