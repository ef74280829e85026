#pragma once

#include <array>
#include <functional>

#include <juce_graphics/juce_graphics.h>

/** Where the loudness meter puts its parts for a size: header with pills, reset button and target
    label, the bar, the seven readouts and the three trackers. Readouts and trackers grow from a
    compact size at a 379 px high column to their full size at 438 px; below that they give up
    the gap and then height, down to what their texts need. Pure arithmetic; any thread. */
struct LufsMeterLayout
{
    /** What the layout needs to know besides the size. */
    struct Inputs
    {
        int width = 0, height = 0;
        std::array<int, 3> pillIdealWidths {};
        /** The target label has its own row (LU only) when it does not fit the header. */
        bool targetLabelWanted = false;
        /** Whether some target text fits a width. */
        std::function<bool (int)> targetLabelFits;
        /** Height of the label font, rounded. */
        int labelFontHeight = 12;
        /** The lowest rows whose texts still show whole (small rows and trackers, large rows);
            a column too short for the compact rows squeezes them down to these. */
        int smallRowMinimum = 34, largeRowMinimum = 44;
    };

    juce::Rectangle<int> resetButton;
    std::array<juce::Rectangle<int>, 3> pills;
    juce::Rectangle<int> targetLabelArea;
    int separatorY = 0;
    juce::Rectangle<int> barArea;
    juce::Rectangle<int> readoutBlock;
    std::array<juce::Rectangle<int>, 7> readoutRows;
    juce::Rectangle<int> trackerBlock;
    std::array<juce::Rectangle<int>, 3> trackerRows;

    static LufsMeterLayout compute (const Inputs& in);

    /** How far the column's rows have grown, 0 (compact) .. 1 (full), for a column height. */
    static float growth (int columnHeight) noexcept;

private:
    static void squeezeRows (int columnHeight, const Inputs& in, int& trackerRow, int& largeRow, int& smallRow, int& gap) noexcept;
};
