#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

/** The runs of pixels that are not clear in each row of an ARGB layer. A grid covers a few
    percent of its image, so a blend over a picture that goes straight to these runs reads a
    small part of what a pass over every pixel reads. A layer image is never drawn into again
    once shown (a changed layer is a new image), so the runs stay true for as long as the image
    is the same. Any thread, one at a time. */
class LayerCoverage
{
public:
    /** Finds the runs of a layer: the pixels whose alpha is not 0. An image that is not ARGB
        covers every pixel. */
    void build (const juce::Image& layer);

    /** Whether the runs are those of this image. */
    bool isFor (const juce::Image& layer) const noexcept { return layer.isValid() && source == layer; }

    /** Calls f (start, end) for each run of a row, cut to the columns [left, right); a row
        outside the image has none. */
    template <typename Function>
    void forEachRun (int row, int left, int right, Function&& f) const
    {
        if (row < 0 || row + 1 >= (int) rowStarts.size())
            return;

        for (auto i = rowStarts[(size_t) row]; i < rowStarts[(size_t) row + 1]; ++i)
        {
            const auto start = juce::jmax (left, runs[(size_t) i].start);
            const auto end = juce::jmin (right, runs[(size_t) i].end);
            if (start < end)
                f (start, end);
        }
    }

private:
    struct Run
    {
        int start = 0, end = 0;
    };

    juce::Image source;
    std::vector<Run> runs;
    std::vector<int> rowStarts;   // the first run of each row, and one past the last row's
};
