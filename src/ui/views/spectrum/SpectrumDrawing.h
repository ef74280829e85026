#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/FrequencyAxis.h"

/** Stroke and label helpers of the analyser's drawing, free of any view state. Message thread. */
namespace SpectrumDrawing
{
    /** How strokeSnappedPath draws a line of a thickness and alpha at a device scale: one stroke
        of the snapped thickness (passes 1), or passes overlapping one-device-pixel strokes,
        each of passAlpha (n shifted right and n - 1 shifted down for n device pixels). */
    struct SnappedStroke
    {
        float thickness;
        int devicePixels;
        int passes;
        float passAlpha;
    };

    SnappedStroke snapStroke (float thickness, float scale, float alpha) noexcept;

    /** The pixel-exact stroke used for every curve and guide line: whole device pixels, built
        from one-device-pixel passes when thicker than one. */
    void strokeSnappedPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                            const juce::AffineTransform& transform, float thickness);

    /** A level label and the box it is written in. */
    struct PlacedLabel
    {
        AxisLabel label;
        juce::Rectangle<float> box;
    };

    /** Every level label of a level band from top over h pixels. */
    std::vector<PlacedLabel> placeDbLabels (const FrequencyAxis& axis, float top, float h);

    /** The level labels of one band of a split plot, leaving out those that would overlap a box
        already taken (which the new boxes join). */
    std::vector<PlacedLabel> placeDbLabels (const FrequencyAxis& axis, float top, float h,
                                            std::vector<juce::Rectangle<float>>& taken);
}
