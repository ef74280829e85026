/*
 * Turns a frequency axis, a plot rectangle and a row rate into lines, ticks and text around the
 * plot. Geometry is worked out apart from painting: timeTicks and layoutLegend return plain
 * values, and drawTimeAxis and drawLegend ask them for those values before they paint. No state is
 * kept between calls, so the same arguments give the same frame. The legend bar passes through the
 * level formula of the row images, which keeps its colours in step with the picture at any
 * brightness.
 */
#include "ui/views/waterfall/WaterfallAxes.h"

#include <cmath>

#include "ui/look/Typography.h"
#include "ui/views/waterfall/WaterfallPlotImage.h"

namespace WaterfallAxes
{
namespace
{
constexpr int legendBarLength = 140;
constexpr float minLabelSpacing = 28.0f;

// Offset in pixels from the plot's left edge, not clamped to the width. On a logarithmic axis it
// counts octaves above minHz: with minHz 20 and log2Span 10, 640 Hz is 5 octaves up and lands at
// half the width.
float positionOn (const FrequencyAxis& axis, float hz, float width) noexcept
{
    // Zero or a negative frequency has no finite logarithm, so it goes to the left edge before
    // log2 can see it.
    if (hz <= 0.0f)
        return 0.0f;
    if (axis.isLinear())
    {
        const float span = axis.maxHz - axis.minHz;
        return span > 0.0f ? (hz - axis.minHz) / span * width : 0.0f;
    }
    return axis.log2Span != 0.0f ? std::log2 (hz / axis.minHz) / axis.log2Span * width : 0.0f;
}
} // namespace

juce::Font scaledFont (float height)
{
    return Typography::makeFont (height * Typography::textScale);
}

float timeStepSeconds (int rowsPerSecond) noexcept
{
    // At least one row per second keeps the spacing positive. At 60 rows per second, 0.25 s gives
    // 15 px and is too tight, while 0.5 s gives 30 px and is chosen.
    const float rows = (float) juce::jmax (rowsPerSecond, 1);
    for (const float step : { 0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 30.0f })
        if (step * rows >= minLabelSpacing)
            return step;
    // At the lowest rate of 1 the 30 s step already gives 30 px, so the loop finds a step for
    // every rate and this return just closes the function.
    return 30.0f;
}

juce::String timeLabel (int j, float step)
{
    const float seconds = (float) j * step;
    if (step >= 1.0f)
        return juce::String (juce::roundToInt (seconds)) + "s";

    // Two decimals are needed for multiples of 0.25 s; 0.1 s needs one. At step 0.25, tick 2 goes
    // from "0.50" to "0.5" and tick 4 from "1.00" through "1." to "1". The zeros must go before
    // the point, and the test for a point protects the zeros of a whole number such as "10".
    auto text = juce::String (seconds, step < 0.25f ? 1 : 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text + "s";
}

std::vector<TimeTick> timeTicks (juce::Rectangle<int> half, int rowsPerSecond, bool withZeroLabel)
{
    std::vector<TimeTick> ticks;
    if (half.getWidth() <= 0 || half.getHeight() <= 0)
        return ticks;

    const float step = timeStepSeconds (rowsPerSecond);
    // One row takes one component pixel, so rows per step are also pixels per step. The result is
    // positive, which is what ends the open loop below.
    const float pixelsPerStep = step * (float) juce::jmax (rowsPerSecond, 1);
    const float last = (float) (half.getBottom() - 4);

    for (int j = 0;; ++j)
    {
        // Each position is computed from j rather than added up, so rounding errors do not build
        // up down the axis. A half at y 100 with height 100 and 60 rows per second gets ticks at
        // 100, 130, 160 and 190, the limit being 196.
        const float y = (float) half.getY() + (float) j * pixelsPerStep;
        if (y > last)
            break;
        ticks.push_back ({ juce::roundToInt (y), j == 0 ? (withZeroLabel ? juce::String ("0s") : juce::String()) : timeLabel (j, step) });
    }
    return ticks;
}

//==============================================================================
void drawFrequencyGrid (juce::Graphics& g, const FrequencyAxis& axis, juce::Rectangle<int> plot,
                        juce::Colour gridColour, juce::Colour labelColour)
{
    const float width = (float) plot.getWidth();
    const float top = (float) plot.getY(), height = (float) plot.getHeight();

    // The cast picks the withAlpha overload that takes 0 to 255 instead of the one that takes a
    // fraction. An alpha of 200 becomes 144.
    g.setColour (gridColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (gridColour.getAlpha() * 0.72f))));
    for (const float hz : frequencyGridLines (axis))
    {
        // Rounding to a whole pixel after adding the plot's left edge keeps the 1 px line from
        // being spread over two columns.
        const auto x = (float) std::lround (frequencyToX (axis, hz, width) + (float) plot.getX());
        g.fillRect (x, top, 1.0f, height);
    }

    g.setFont (scaledFont (12.0f));
    for (const auto& label : visibleFrequencyLabels (axis))
    {
        const float x = (float) plot.getX() + positionOn (axis, label.value, width);
        // The full grid colour goes over any faint line already drawn at this place, so the
        // labelled lines must come second.
        g.setColour (gridColour);
        g.fillRect ((float) std::lround (x), top, 1.0f, height);
        g.setColour (labelColour);
        g.drawText (label.text, juce::Rectangle<int> ((int) x - 18, (int) ((float) plot.getBottom() + 2.0f), 36, 14),
                    juce::Justification::centred, false);
    }
}

void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> half, int rowsPerSecond, bool withZeroLabel,
                   juce::Colour gridColour, juce::Colour labelColour)
{
    g.setFont (scaledFont (12.0f));
    for (const auto& tick : timeTicks (half, rowsPerSecond, withZeroLabel))
    {
        g.setColour (gridColour);
        g.fillRect (half.getX() - 4, tick.y, 4, 1);
        if (tick.text.isNotEmpty())
        {
            g.setColour (labelColour);
            // The text ends 2 px before the 4 px tick, and the 14 px box is centred on it. The box
            // starts at component x 0, so the space left of the half limits the label's width.
            g.drawText (tick.text, juce::Rectangle<int> (0, tick.y - 7, half.getX() - 6, 14),
                        juce::Justification::centredRight, false);
        }
    }
}

//==============================================================================
LegendLayout layoutLegend (juce::Rectangle<int> plot, const FrequencyAxis& axis)
{
    LegendLayout layout;
    // The widths measured here reserve the space for drawLegend's text, so both must use the same
    // font height.
    const auto font = scaledFont (12.0f);
    layout.maxText = juce::String (juce::roundToInt (axis.maxDb)) + " dB";
    layout.minText = juce::String (juce::roundToInt (axis.minDb));
    layout.maxTextWidth = Typography::textWidth (font, layout.maxText);
    layout.minTextWidth = Typography::textWidth (font, layout.minText);
    layout.right = plot.getRight() - layout.maxTextWidth;
    // The 152 px hold the bar's 142 px frame with a 5 px gap on either side. With right at 760 and
    // a minimum text 30 px wide, the text covers 578 to 608 and the frame 613 to 755.
    layout.minTextX = layout.right - layout.minTextWidth - 152;
    layout.visible = layout.minTextX >= plot.getX() && plot.getY() - 13 >= 0;
    return layout;
}

// Treats the bar as a range from 0 to 1, so pixel 0 is level 0 and pixel 139 is level 255 at
// brightness 1. At brightness 2 the top level is reached from pixel 70 on, just as loud rows
// saturate in the picture.
int legendLevel (int i, float brightness) noexcept
{
    return WaterfallPlotImage::levelOf ((float) i / (float) (legendBarLength - 1), 0.0f, 1.0f, brightness);
}

void drawLegend (juce::Graphics& g, juce::Rectangle<int> plot, const FrequencyAxis& axis, const WaterfallColourTable& table,
                 float brightness, juce::Colour gridColour, juce::Colour labelColour)
{
    const auto layout = layoutLegend (plot, axis);
    if (! layout.visible)
        return;

    // The bar sits 1 px inside the frame, which starts at right - 147. These offsets and those in
    // layoutLegend have to change together.
    const int barX = layout.right - 146;
    const int top = plot.getY();

    for (int i = 0; i < legendBarLength; ++i)
    {
        g.setColour (toColour (table[(size_t) legendLevel (i, brightness)]));
        g.fillRect (barX + i, top - 13, 1, 6);
    }

    g.setColour (gridColour);
    g.drawRect (layout.right - 147, top - 14, 142, 8, 1);

    const float range = axis.maxDb - axis.minDb;
    if (range > 0.0f)
    {
        // Ticks fall on multiples of the step, not on steps counted from minDb. A range of -100 to
        // 0 dB gets a tick every 20 dB, at bar pixels 0, 28, 56, 83, 111 and 139; with minDb at
        // -95 the first tick would be -80.
        const float dbStep = range > 60.0f ? 20.0f : 10.0f;
        for (float t = std::ceil (axis.minDb / dbStep) * dbStep; t <= axis.maxDb; t += dbStep)
            g.fillRect (juce::roundToInt ((t - axis.minDb) / range * (float) (legendBarLength - 1)) + barX, top - 6, 1, 3);
    }

    // The widths are ink widths, a little narrower than the glyphs' advances, and JUCE leaves out
    // a glyph whose advance passes the box: each box grows away from its aligned edge instead.
    constexpr int slack = 8;
    g.setColour (labelColour);
    g.setFont (scaledFont (12.0f));
    g.drawText (layout.minText, juce::Rectangle<int> (layout.minTextX - slack, top - 17, layout.minTextWidth + slack, 14),
                juce::Justification::centredRight, false);
    g.drawText (layout.maxText, juce::Rectangle<int> (layout.right, top - 17, layout.maxTextWidth + slack, 14),
                juce::Justification::centredLeft, false);
}
} // namespace WaterfallAxes
