#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/FrequencyAxis.h"

/** The analyser's background grid as a cached image: band names, frequency and level lines with
    their labels, the optional piano strip and the plot frame, drawn once at the device resolution
    and reused on every frame until the geometry, the scale or a setting changes. Message thread. */
class SpectrumGridLayer
{
public:
    static constexpr float keyboardStripHeight = 16.0f;

    /** What the grid is drawn from, in component coordinates. */
    struct Settings
    {
        int width = 0, height = 0;         // the component
        juce::Rectangle<float> plotArea;
        FrequencyAxis axis;
        bool bandHints = true;
        bool pianoKeyboard = false;
        bool splitSpectrum = false;
        int activeBand = -1;               // the band being auditioned, bracketed; -1 none
        juce::Colour gridColour, labelColour;
        float scale = 1.0f;                // device pixels per component pixel
        juce::Point<float> pixelOffset;    // the component's sub-pixel phase on the device
        bool opaque = true;                // carries the plain skin fill (no theme picture)
        juce::Colour background;           // that fill
    };

    /** Draws the grid image afresh. */
    void rebuild (const Settings& settings);

    /** True when the image was drawn for another backdrop than the one asked for now. */
    bool needsRebuildFor (bool opaqueBackdrop, juce::Colour background) const noexcept;

    const juce::Image& getImage() const noexcept { return image; }
    bool isOpaque() const noexcept { return opaque; }

private:
    static void drawBandNames (juce::Graphics& g, const Settings& s);
    static void drawFrequencyGrid (juce::Graphics& g, const Settings& s);
    static void drawDbGrid (juce::Graphics& g, const Settings& s, float top, float h,
                            std::vector<juce::Rectangle<float>>* splitLabelBoxes);
    static void drawPianoKeyboard (juce::Graphics& g, const Settings& s);

    juce::Image image;
    bool opaque = false;
    juce::Colour background;
};
