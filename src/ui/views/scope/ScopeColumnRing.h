#pragma once

#include <juce_core/juce_core.h>

/** The column order of the oscilloscope's trace images: logical column x (0 at the plot's left
    edge) is stored at column (x + start) mod width, so moving the whole picture sideways only
    moves the start. Any thread; a plain value. */
struct ScopeColumnRing
{
    int width = 0;
    int start = 0;  // where logical column 0 is stored

    /** The picture moves k columns left (right when negative): column x shows what x + k did. */
    void move (int k) noexcept
    {
        if (width > 0)
            start = ((start + k) % width + width) % width;
    }

    /** Calls f (logicalStart, storedStart, count) for the one or two stored stretches that hold
        the logical columns [c0, c1), limited to the picture. */
    template <typename Fn>
    void forEachPiece (int c0, int c1, Fn&& f) const
    {
        c0 = juce::jmax (0, c0);
        c1 = juce::jmin (width, c1);
        if (c1 <= c0)
            return;

        // Logical columns below the seam are stored from start on; the rest wrap to the left.
        const int seam = width - start;
        if (c0 < seam)
            f (c0, c0 + start, juce::jmin (c1, seam) - c0);
        if (c1 > seam)
        {
            const int from = juce::jmax (c0, seam);
            f (from, from - seam, c1 - from);
        }
    }
};
