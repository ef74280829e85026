/*
 * Traces a pointer position back through the drawing steps to a frequency, an age and a level,
 * then words and paints the result. probeHalf fills a WaterfallHoverProbe as far as the data
 * allows, and its flags tell the later steps which fields count. draw takes that probe, has texts
 * word it and boxBounds place it, and paints the crosshair before the box so that the box lies on
 * top. The context must hold the scale, phase and row rate the half was written with, or the
 * pointer maps to the wrong pixel.
 */
#include "ui/views/waterfall/WaterfallReadout.h"

#include <cmath>

#include "ui/look/NumberText.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/waterfall/WaterfallAxes.h"

namespace WaterfallReadout
{
WaterfallHoverProbe probeHalf (const WaterfallPlotImage& half, bool isReferenceHalf, juce::Point<float> p,
                               const ProbeContext& context)
{
    WaterfallHoverProbe probe;
    const auto& b = half.bounds;
    // The right and bottom edges do not count as inside, so a point on the border between two
    // stacked halves belongs to the lower one.
    if (b.getWidth() <= 0 || ! b.toFloat().contains (p))
        return probe;

    probe.inside = true;
    probe.inReferenceHalf = isReferenceHalf;
    // The pointer's own frequency, which stands if no level is found below.
    probe.frequency = xToFrequency (context.axis, p.x - (float) b.getX(), (float) b.getWidth());
    // Each pushed row takes one component pixel, so distance from the top is age: 90 px at 60 rows
    // per second is 1.5 s.
    probe.secondsAgo = (p.y - (float) b.getY()) / (float) juce::jmax (context.rowsPerSecond, 1);

    if (! half.hasLevelStore())
        return probe;

    const auto& device = half.deviceBounds;
    const int width = half.getWidth(), height = half.getHeight();
    // The same scale and phase as in the device bounds, less their origin. At scale 1.5 and phase
    // 0, x 100.4 rounds to 151, and with the image starting at 60 that is column 91. The clamp
    // catches points that round just past an edge.
    const int column = juce::jlimit (0, width - 1, juce::roundToInt (p.x * context.renderScale + context.phase.x) - device.getX());
    const int deviceRow = juce::jlimit (0, height - 1, juce::roundToInt (p.y * context.renderScale + context.phase.y) - device.getY());
    const int ringRow = half.ringRowAt (deviceRow);
    // About 2 component pixels at any scale, 3 columns at scale 1.5, and at least one neighbour on
    // each side.
    const int radius = juce::jmax (1, juce::roundToInt (2.0f * context.renderScale));

    const auto peak = half.findPeakNear (ringRow, column, radius);
    // Nothing but empty pixels: frequency and age are still valid, and hasLevel stays false.
    if (peak.level < 0)
        return probe;

    if (peak.column != column)
    {
        // Undoes the mapping of the column above. When the peak is in the pointer's own column
        // this is skipped, so the frequency is not snapped to the column.
        const float x = ((float) (device.getX() + peak.column) - context.phase.x) / context.renderScale - (float) b.getX();
        probe.frequency = xToFrequency (context.axis, x, (float) b.getWidth());
    }

    // The row's own brightness is undone, so the level reads the same whatever it was written with.
    const float rowBrightness = half.rowBrightness[(size_t) ringRow];
    probe.hasLevel = true;
    probe.atTop = peak.level >= 255;
    probe.atFloor = peak.level <= 0;
    // The inverse of levelOf. Over -100 to 0 dB, -75 dB written at brightness 2 is stored as level
    // 128 and reads back as -74.9 dB, the difference being the rounding to 256 levels. The lower
    // limit on the brightness prevents a division by zero.
    probe.levelDb = (float) juce::jmin (peak.level, 255) / 255.0f * (context.axis.maxDb - context.axis.minDb)
                        / juce::jmax (rowBrightness, 0.001f)
                    + context.axis.minDb;
    return probe;
}

//==============================================================================
juce::String frequencyText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    // The cast cuts off the fraction, so 999.9 reads as 999 Hz and never as 1000 Hz.
    return juce::String ((int) hz) + " Hz";
}

juce::String levelText (const WaterfallHoverProbe& probe)
{
    if (! probe.hasLevel)
        return "-- dB";

    const auto value = NumberText::fixed (probe.levelDb, 1) + " dB";
    // A clipped level gives only a bound. At brightness 2 over -100 to 0 dB, level 255 stands for
    // -50 dB or more.
    if (probe.atTop)
        return ">= " + value;
    if (probe.atFloor)
        return "<= " + value;
    return value;
}

juce::String timeText (float secondsAgo)
{
    if (secondsAgo < 0.05f)
        return "now";
    return "-" + juce::String (secondsAgo, 2) + " s";
}

std::array<juce::String, 4> texts (const WaterfallHoverProbe& probe)
{
    return { frequencyText (probe.frequency), levelText (probe), frequencyToNoteName (probe.frequency), timeText (probe.secondsAgo) };
}

juce::Rectangle<float> boxBounds (juce::Point<float> pointer, float boxWidth, float boxHeight, juce::Rectangle<int> plot)
{
    const auto area = plot.toFloat();

    float bx = pointer.x + 12.0f;
    // In a plot from 0 to 400 with the pointer at 350, a box 110 wide would reach 472, so it moves
    // to the left and starts at 228.
    if (bx + boxWidth > area.getRight())
        bx = pointer.x - boxWidth - 12.0f;
    // A box wider than the plot would give an upper limit left of the plot; the inner jmax then
    // makes the left edge win. The vertical clamp below works the same way, and near the top the
    // box slides down rather than flipping under the pointer.
    bx = bx < area.getX() ? area.getX() : juce::jmin (juce::jmax (area.getRight() - boxWidth, area.getX()), bx);

    float by = pointer.y - boxHeight - 8.0f;
    by = by < area.getY() ? area.getY() : juce::jmin (juce::jmax (area.getBottom() - boxHeight, area.getY()), by);

    return { bx, by, boxWidth, boxHeight };
}

//==============================================================================
void draw (juce::Graphics& g, const WaterfallHoverProbe& probe, juce::Point<float> pointer, juce::Rectangle<int> plot,
           juce::Rectangle<int> probedHalf, bool showBox)
{
    if (! probe.inside)
        return;

    g.setColour (currentPalette.textDim.withAlpha (0.5f));
    g.fillRect (juce::roundToInt (pointer.x), plot.getY(), 1, plot.getHeight());
    // The horizontal line stays in the probed half, while the vertical one crosses the whole plot
    // because the frequency applies to all of it.
    g.fillRect (probedHalf.getX(), juce::roundToInt (pointer.y), probedHalf.getWidth(), 1);

    if (! showBox)
        return;

    const auto font = WaterfallAxes::scaledFont (14.0f);
    const auto lines = texts (probe);
    const int lineHeight = (int) std::ceil (font.getHeight());
    int textWidth = 0;
    for (const auto& line : lines)
        textWidth = juce::jmax (textWidth, Typography::textWidth (font, line));

    const float boxWidth = (float) juce::jmax (textWidth + 20, 110);
    // Four lines spaced lineHeight + 4 apart, with 7 px above and below. A line height of 17 gives
    // 98 px, and the last line ends at 91.
    const float boxHeight = (float) (4 * lineHeight + 30);
    const auto box = boxBounds (pointer, boxWidth, boxHeight, plot);

    g.setColour (currentPalette.background.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    const int bx = (int) box.getX(), by = (int) box.getY(), bw = (int) box.getWidth();
    // One colour per line in the order of texts: frequency, level, note, time. A change of order
    // there has to be repeated here.
    const juce::Colour colours[] = { currentPalette.text, currentPalette.text, currentPalette.primaryTrace, currentPalette.textDim };
    g.setFont (font);
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours[i]);
        g.drawText (lines[(size_t) i], juce::Rectangle<int> (bx + 10, by + 7 + i * (lineHeight + 4), bw - 20, lineHeight + 4),
                    juce::Justification::centredLeft, true);
    }
}
} // namespace WaterfallReadout
