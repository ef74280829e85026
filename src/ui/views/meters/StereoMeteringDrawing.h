#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/meters/OctaveCorrelation.h"
#include "ui/views/meters/PolarHistogram.h"

/** The stereo panel's three displays, each drawn from plain values: the goniometer (polar fan or
    Lissajous picture with grid, circle and axis labels), the correlation bar and the octave bars.
    Message thread. */
namespace StereoMeteringDrawing
{
/** Negative correlation, in every theme. */
inline constexpr juce::uint32 negativeColour = 0xffcc4444;

struct GoniometerContent
{
    juce::Rectangle<int> area, square;
    bool polar = false;
    const std::array<float, PolarHistogram::numBins>* bins = nullptr;
    const juce::Image* image = nullptr;
};

void drawGoniometer (juce::Graphics& g, const GoniometerContent& content);
/** The fan of the polar histogram: up is mono, the horizontal axis anti-phase. */
void drawPolarShape (juce::Graphics& g, const std::array<float, PolarHistogram::numBins>& bins, float cx, float cy, float radius);

/** Geometry of the correlation bar inside its area. */
struct CorrelationBar
{
    float x, y, width, height;   // the bar's background
    float fillHeight;            // of the gradient, the marker and the centre line
    int labelY, labelHeight;
};
CorrelationBar correlationBarIn (juce::Rectangle<int> area) noexcept;

void drawCorrelationMeter (juce::Graphics& g, juce::Rectangle<int> area, float correlation);
void drawOctaveCorrelation (juce::Graphics& g, juce::Rectangle<int> area, const std::array<float, OctaveCorrelation::numBands>& values);
} // namespace StereoMeteringDrawing
