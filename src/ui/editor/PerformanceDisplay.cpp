/*
 * Shows average time, DSP load and process CPU as coloured text lines. While the component is
 * visible a timer samples the CPU and compares a summary of the figures with the last one, asking
 * for a repaint only when that text differs. Painting reads the processor's statistics afresh, and
 * a click clears them.
 */
#include "ui/editor/PerformanceDisplay.h"

#include <cmath>

#include "processor/OrvantisAudioProcessor.h"
#include "ui/look/Typography.h"

namespace
{
    const juce::Colour goodColour (0xff90ee90), warnColour (0xffffff00), badColour (0xffff0000), naColour (0xff808080);
}

PerformanceDisplay::PerformanceDisplay() = default;

PerformanceDisplay::~PerformanceDisplay()
{
    stopTimer();
}

juce::Colour PerformanceDisplay::colourForLevel (double value, double yellowFrom, double redFrom) noexcept
{
    // Each limit belongs to the higher level: with limits 25 and 75, a value of 24.9 is green, 25
    // is yellow and 75 is red.
    return value < yellowFrom ? goodColour : value < redFrom ? warnColour : badColour;
}

// A hidden display costs no sampling. While shown, it samples every 100 ms.
void PerformanceDisplay::visibilityChanged()
{
    if (isVisible())
        startTimer (100);
    else
        stopTimer();
}

void PerformanceDisplay::mouseDown (const juce::MouseEvent&)
{
    if (processor == nullptr)
        return;

    processor->loadStats.clear();
    repaint();
}

// An average of 0.5, a load of 12.7, a CPU figure of 3.2 and a GPU figure of -1 give
// "0.50|12|3|-1|". The bars keep neighbouring figures from running together into the same text.
// Without a processor the summary is empty.
juce::String PerformanceDisplay::makeSummary() const
{
    if (processor == nullptr)
        return {};

    return juce::String (processor->loadStats.averageMs.load(), 2) + "|"
         + juce::String ((int) processor->loadStats.loadPercent.load()) + "|"
         + juce::String ((int) sampler.cpuPercent) + "|"
         + juce::String ((int) sampler.gpuPercent) + "|";
}

void PerformanceDisplay::timerCallback()
{
    // Must come before makeSummary, which reads the figures this call writes to the sampler.
    sampleProcessCpuUsage (sampler, clocks);

    const auto summary = makeSummary();
    if (summary != lastSummary)
    {
        lastSummary = summary;
        repaint();
    }
}

void PerformanceDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (bounds, 1);

    g.setFont (Typography::makeFont (12.0f * Typography::textScale));

    if (processor == nullptr)
    {
        g.setColour (juce::Colours::white);
        g.drawText ("No processor", bounds, juce::Justification::centred, false);
        return;
    }

    // Each figure is loaded once, so a line's text and its colour come from the same value even if
    // the statistics change during painting.
    const auto averageMs = processor->loadStats.averageMs.load();
    const auto load = processor->loadStats.loadPercent.load();
    const auto cpu = sampler.cpuPercent;
    // Leaves 5 pixels on each side and stays at zero when the component is narrower than 10.
    const auto width = juce::jmax (0, getWidth() - 10);

    auto line = [&] (int y, const juce::String& text, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawText (text, 5, y, width, 14, juce::Justification::centredLeft, false);
    };

    line (5, "Avg: " + juce::String (averageMs, 2) + " ms", colourForLevel (averageMs, 1.0, 3.0));
    line (19, "DSP: " + juce::String (std::lround (load)) + "%", colourForLevel (load, 25.0, 75.0));
    // A negative figure means that no measurement is available, which is shown as a dash in grey
    // rather than as zero load.
    if (cpu < 0.0)
        line (33, "CPU: --", naColour);
    else
        line (33, "CPU: " + juce::String (std::lround (cpu)) + "%", colourForLevel (cpu, 25.0, 75.0));
    line (47, "GPU: n/a", naColour);
}
