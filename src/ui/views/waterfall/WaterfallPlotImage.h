#pragma once

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/waterfall/WaterfallColourMap.h"

/** One half of the waterfall: a ring of rows at device resolution (one pixel per column and
    device row) with the level of every pixel kept beside it, so that a change of colour map
    recolours the picture without analysing anything again.

    The ring runs upwards: each new row goes just above the previous one, at writeRow, so adding a
    row moves no pixel; drawing starts at writeRow. Every write checks that image, levels and
    rowBrightness agree in size and is skipped otherwise. Message thread only. */
class WaterfallPlotImage
{
public:
    /** Marks a pixel that holds no data yet. */
    static constexpr std::uint16_t emptyLevel = 0xFFFF;

    /** Places the half at bounds (component pixels) for a render scale and pixel phase. Keeps the
        content when the device size is unchanged; otherwise makes a new image of the background. */
    void allocate (juce::Rectangle<int> newBounds, float renderScale, juce::Point<float> phase, juce::Colour background);

    /** Every pixel back to the background and no data; the ring starts again at row 0. */
    void clear (juce::Colour background);

    /** Writes one row of dB per column: about renderScale device rows, with the fraction carried
        to the next row. A column vector of the wrong length writes nothing. */
    void pushRow (const std::vector<float>& columns, float renderScale, float brightness, float minDb, float maxDb,
                  const WaterfallColourTable& table);

    /** Every pixel recoloured from its stored level. */
    void recolour (const WaterfallColourTable& table, juce::Colour background);

    /** Draws the ring newest row first, unscaled in device pixels, in at most two pieces. */
    void draw (juce::Graphics& g, float renderScale, juce::Point<float> phase) const;

    /** True while the image exists and the level store and row brightness match its size. */
    bool hasLevelStore() const noexcept;
    int getWidth() const noexcept { return image.isValid() ? image.getWidth() : 0; }
    int getHeight() const noexcept { return image.isValid() ? image.getHeight() : 0; }

    /** The ring row shown at a device row counted from the top of the half. */
    int ringRowAt (int deviceRow) const noexcept;
    std::uint16_t levelAt (int column, int ringRow) const noexcept;

    struct Peak
    {
        int level = -1;    // -1: no data anywhere in the search
        int column = 0;
    };
    /** The largest level within radius columns of column in a ring row; equal levels go to the
        nearer column, then to the left one. Empty pixels count as -1. */
    Peak findPeakNear (int ringRow, int column, int radius) const noexcept;

    /** Level 0..255 of a dB value at a brightness over the range; non-finite values are the floor. */
    static int levelOf (float db, float minDb, float range, float brightness) noexcept;

    juce::Image image;
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> deviceBounds;
    int writeRow = 0;
    float rowFraction = 0.0f;
    std::vector<float> rowBrightness;
    std::vector<std::uint16_t> levels;
};
