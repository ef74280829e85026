/*
 * Paints the parts of a loudness meter: a vertical bar with its scale and markers, and text rows
 * with a label above a value and its unit. drawBar derives the bar from its area with barBounds
 * and places every level, mark and tick through valueToY, so they all share one clamped scale. The
 * readout and tracker rows differ in their background and share drawRowTexts for the text. Colours
 * come from currentPalette at the time of the call, and nothing is kept between calls.
 */
#include "ui/views/meters/LufsMeterDrawing.h"

#include <cmath>

#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/meters/LufsMeterFormat.h"
#include "ui/views/meters/LufsReadings.h"

namespace LufsMeterDrawing
{
namespace
{
juce::Font regularFont (float height)
{
    return Typography::makeFont (height * Typography::textScale);
}

// The last dash is cut off at x1: between 0 and 20 the dash starting at 18 is 2 px wide.
void drawDashedLine (juce::Graphics& g, float x0, float x1, float y)
{
    // 3 px dashes with 3 px gaps, 1 px thick, centred on y.
    for (float x = x0; x < x1; x += 6.0f)
        g.fillRect (juce::Rectangle<float> (x, y - 0.5f, juce::jmin (3.0f, x1 - x), 1.0f));
}

void drawTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path p;
    p.addTriangle (a, b, c);
    g.fillPath (p);
}

// The number ends 24 px from the area's left edge, which leaves room for the tick at 29 and the
// bar at 32. The box is 14 px high and centred on y.
void drawNumberBeside (juce::Graphics& g, juce::Rectangle<int> barArea, float y, const juce::String& text)
{
    const int yi = juce::roundToInt (y);
    g.drawText (text, juce::Rectangle<int> (barArea.getX(), yi - 7, 24, 14), juce::Justification::centredRight, false);
}

// A target on the scale gets a dashed line across the bar. One off the scale gets a small triangle
// at the nearer end, pointing towards where the target lies. The number is drawn in both cases, at
// ty, which the caller has already limited to the bar.
void drawTarget (juce::Graphics& g, juce::Rectangle<int> barArea, juce::Rectangle<float> bar, const BarContent& c, float ty)
{
    const auto colour = currentPalette.secondaryTrace;
    const bool inside = c.target >= c.scaleMin && c.target <= c.scaleMax;

    if (inside)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0xd9));
        drawDashedLine (g, bar.getX(), bar.getRight(), ty);
        // Back to full opacity for the number; for a target off the scale the number keeps the
        // paler colour of the triangle.
        g.setColour (colour);
    }
    else
    {
        const float cx = bar.getCentreX();
        g.setColour (colour.withAlpha ((juce::uint8) 0x99));
        if (c.target < c.scaleMin)
            drawTriangle (g, { cx - 3.5f, bar.getBottom() - 7.0f }, { cx + 3.5f, bar.getBottom() - 7.0f }, { cx, bar.getBottom() - 1.0f });
        else
            drawTriangle (g, { cx - 3.5f, bar.getY() + 7.0f }, { cx + 3.5f, bar.getY() + 7.0f }, { cx, bar.getY() + 1.0f });
    }

    g.setFont (Typography::makeBoldFont (11.0f));
    drawNumberBeside (g, barArea, ty, juce::String (juce::roundToInt (c.target)));
}

void drawScale (juce::Graphics& g, juce::Rectangle<int> barArea, juce::Rectangle<float> bar, const BarContent& c, float ty)
{
    const float span = c.scaleMax - c.scaleMin;
    const int step = LufsMeterFormat::tickStep (span, bar.getHeight());
    // On a relative scale the ticks count from the target, so 0 falls on the target itself and the
    // numbers read as distances from it.
    const float offset = c.relative ? c.target : 0.0f;

    // Only multiples of step inside the scale are visited. With a relative scale of -41 to -14,
    // target -23 and step 3, i runs from -6 to 3, giving the numbers -18 to 9. The step must not
    // be 0, as it divides here.
    const int first = (int) std::ceil ((c.scaleMin - offset) / (float) step);
    const int last = (int) std::floor ((c.scaleMax - offset) / (float) step);

    g.setFont (Typography::makeLightFont (12.0f));

    for (int i = first; i <= last; ++i)
    {
        const float k = (float) (i * step);
        const float p = valueToY (k + offset, c.scaleMin, c.scaleMax, bar);

        if (p < bar.getY() - 1.0f || p > bar.getBottom() + 1.0f)
            continue;
        if (c.relative && std::abs (p - ty) < 9.0f)
            continue;  // the target's own number stands there

        g.setColour (currentPalette.outline);
        g.fillRect (juce::Rectangle<float> ((float) barArea.getX() + 29.0f, p, 3.0f, 1.0f));
        g.setColour (currentPalette.scaleLabel);
        drawNumberBeside (g, barArea, p, LufsMeterFormat::tickText (k));
    }
}

/** Value and unit as one line centred in the area. */
void drawValueLine (juce::Graphics& g, juce::Rectangle<int> area, const RowContent& content,
                    const juce::Font& valueFont, const juce::Font& unitFont, int gap)
{
    // Widths are rounded up so that a fraction of a pixel does not make drawText shorten the text
    // with an ellipsis.
    const int vw = (int) std::ceil (valueFont.getStringWidthFloat (content.value));
    const int uw = (int) std::ceil (unitFont.getStringWidthFloat (content.unit));
    // Centres value, gap and unit as one block: widths 50 and 20 with gap 4 in a 100 px area start
    // 13 px in. A block wider than the area gives a negative offset and sticks out on both sides.
    const int left = area.getX() + (area.getWidth() - gap - vw - uw) / 2;

    g.setFont (valueFont);
    g.setColour (content.valueColour);
    g.drawText (content.value, juce::Rectangle<int> (left, area.getY(), vw, area.getHeight()), juce::Justification::centredLeft, true);

    g.setFont (unitFont);
    g.setColour (currentPalette.textDim);
    g.drawText (content.unit, juce::Rectangle<int> (left + vw + gap, area.getY(), uw, area.getHeight()), juce::Justification::centredLeft, true);
}

/** The label's line at the top of a row: the font height and 4 px. */
int labelLineHeight (const juce::Font& labelFont)
{
    return (int) labelFont.getHeight() + 4;
}

/** The label centred on top of a row, value and unit centred below it. */
void drawRowTexts (juce::Graphics& g, juce::Rectangle<int> row, const RowContent& content, const RowFonts& fonts, juce::Colour labelColour)
{
    const auto labelFont = regularFont (fonts.label);
    const int lh = labelLineHeight (labelFont) - 4;

    g.setFont (labelFont);
    g.setColour (labelColour);
    g.drawText (content.label, juce::Rectangle<int> (row.getX(), row.getY(), row.getWidth(), lh + 4), juce::Justification::centred, true);

    // Uses the same label height as rowHeightNeeded, so the two must change together. A row lower
    // than its label line leaves a height of 0 here, not a negative one.
    const juce::Rectangle<int> below (row.getX(), row.getY() + lh + 4, row.getWidth(), juce::jmax (0, row.getHeight() - lh - 4));
    drawValueLine (g, below, content, Typography::makeBoldFont (fonts.value), regularFont (fonts.unit), fonts.gap);
}
} // namespace

// Keeps 32 px on the left for numbers and ticks, 2 px on the right and 6 px above and below: a 100
// by 200 area at the origin gives a bar at 32, 6 of 66 by 188. Areas too small for this give a
// size of 0.
juce::Rectangle<float> barBounds (juce::Rectangle<int> barArea) noexcept
{
    return { (float) barArea.getX() + 32.0f, (float) barArea.getY() + 6.0f,
             (float) juce::jmax (0, barArea.getWidth() - 34), (float) juce::jmax (0, barArea.getHeight() - 12) };
}

float valueToY (float value, float scaleMin, float scaleMax, juce::Rectangle<float> bar) noexcept
{
    const float span = scaleMax - scaleMin;
    // Catches an empty, reversed or NaN scale before the division, and before jlimit, which needs
    // its limits in order.
    if (! (span > 0.0f))
        return bar.getBottom();
    // y grows downwards, so higher values give smaller results. On a scale of -60 to 0, with a bar
    // 188 px high whose bottom is at 194, a value of -15 lies at 194 - 0.75 * 188 = 53.
    return bar.getBottom() - (juce::jlimit (scaleMin, scaleMax, value) - scaleMin) / span * bar.getHeight();
}

// The order sets what covers what: background, level, target, selected mark, ticks, then the
// integrated marker. A reading without a value, as hasLoudnessValue decides, leaves out its own
// part and the rest is still drawn.
void drawBar (juce::Graphics& g, juce::Rectangle<int> barArea, const BarContent& c)
{
    const auto bar = barBounds (barArea);

    g.setColour (skinFillColour (currentPalette.controlFill));
    g.fillRoundedRectangle (bar, 2.0f);
    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (bar, 2.0f, 1.0f);

    if (hasLoudnessValue (c.level))
    {
        const float y = valueToY (c.level, c.scaleMin, c.scaleMax, bar);
        if (bar.getBottom() - y > 0.0f)
        {
            g.setColour (currentPalette.primaryTrace);
            g.fillRoundedRectangle (bar.withTop (y), 2.0f);
        }
    }

    // Shared by drawTarget and drawScale, so that the tick numbers left out are those around the
    // spot where the target's number really stands, even when the target is off the scale.
    const float ty = juce::jlimit (bar.getY(), bar.getBottom(), valueToY (c.target, c.scaleMin, c.scaleMax, bar));
    if (c.relative)
        drawTarget (g, barArea, bar, c, ty);

    if (c.markSelected && hasLoudnessValue (c.markValue))
    {
        // A 3 px band at a quarter opacity with a stronger 1 px line in its middle, both centred
        // on the value.
        const float p = valueToY (c.markValue, c.scaleMin, c.scaleMax, bar);
        g.setColour (c.markColour.withAlpha ((juce::uint8) 0x40));
        g.fillRect (juce::Rectangle<float> (bar.getX(), p - 1.5f, bar.getWidth(), 3.0f));
        g.setColour (c.markColour.withAlpha ((juce::uint8) 0xd9));
        g.fillRect (juce::Rectangle<float> (bar.getX(), p - 0.5f, bar.getWidth(), 1.0f));
    }

    drawScale (g, barArea, bar, c, ty);

    if (hasLoudnessValue (c.integrated))
    {
        // The tip sits 1 px right of the bar and the marker is 5 px wide. As the bar ends 2 px
        // inside barArea, it reaches 4 px past the area's right edge, so room is needed there.
        const float r = bar.getRight() + 1.0f;
        const float p = valueToY (c.integrated, c.scaleMin, c.scaleMax, bar);
        g.setColour (currentPalette.secondaryTrace);
        drawTriangle (g, { r + 5.0f, p - 5.0f }, { r + 5.0f, p + 5.0f }, { r, p });
    }
}

int rowHeightNeeded (const RowFonts& fonts)
{
    // The value's line is centred below the label: its baseline stays inside the row while the
    // space there is at least ascent - descent, and figures rise less than the ascent above it.
    const auto valueFont = Typography::makeBoldFont (fonts.value);
    // For a label line of 16 px, ascent 14 and descent 4, this gives 16 + 10 + 1 = 27 px.
    return labelLineHeight (regularFont (fonts.label)) + (int) std::ceil (valueFont.getAscent() - valueFont.getDescent()) + 1;
}

void drawReadout (juce::Graphics& g, juce::Rectangle<int> row, const RowContent& content, const RowFonts& fonts)
{
    if (row.isEmpty())
        return;

    // Only a highlighted row gets a background, 1 px smaller on each side so that it stays clear
    // of the row's edges; its label also takes the brighter text colour.
    if (content.highlighted)
    {
        g.setColour (skinFillColour (currentPalette.controlFill));
        g.fillRoundedRectangle (row.reduced (1).toFloat(), 4.0f);
    }

    drawRowTexts (g, row, content, fonts, content.highlighted ? currentPalette.text : currentPalette.textDim);
}

void drawTracker (juce::Graphics& g, juce::Rectangle<int> row, const RowContent& content, bool selected)
{
    if (row.isEmpty())
        return;

    // Selection tints the background with 22 % of the value's own colour, so the selected tracker
    // matches its figure.
    g.setColour (selected ? currentPalette.controlFill.overlaidWith (content.valueColour.withAlpha (0.22f))
                          : skinFillColour (currentPalette.controlFill));
    g.fillRoundedRectangle (row.toFloat(), 10.0f);

    drawRowTexts (g, row, content, smallReadoutFonts, currentPalette.textDim);
}

void drawTargetLabel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    // With no text, g's font and colour stay as they were.
    if (text.isEmpty())
        return;

    g.setFont (LufsMeterFormat::targetLabelFont());
    g.setColour (currentPalette.secondaryTrace.withAlpha ((juce::uint8) 0xe6));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace LufsMeterDrawing
