/*
 * Each function paints one mark into the caller's graphics context and keeps nothing between
 * calls, so the arguments alone decide the picture. The write head moves the clip and origin for
 * itself and restores them; the other marks draw in the plot's own coordinates. The level read-out
 * is split in two: layoutDbCursor measures and places without painting, and drawDbCursor paints
 * that result in the font it was measured with.
 */
#include "ui/views/scope/ScopeOverlays.h"

#include <cmath>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace ScopeOverlays
{
void drawWriteHead (juce::Graphics& g, juce::Rectangle<float> plot, int writePosition, int traceLength,
                    ScopeGeometry::VisibleRange visible, juce::Colour backgroundColour)
{
    // Positions 0 and traceLength draw no head: both are edges with no boundary between new and
    // old samples. The length test also keeps the division below from dividing by zero.
    if (! (writePosition > 0 && writePosition < traceLength) || writePosition < visible.start
        || writePosition > visible.end || visible.length() <= 0)
        return;

    // The origin moves to whole pixels, so x and y count from the plot's corner from here on. The
    // clip cuts off a shade that would run past the right edge.
    const auto area = plot.getSmallestIntegerContainer();
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setOrigin (area.getTopLeft());

    const float w = plot.getWidth();
    const float h = plot.getHeight();
    // With a visible length of 400 from 200 and a plot 800 wide, position 300 lands at 100 / 400 *
    // 800 = 200.
    const float x = (float) (writePosition - visible.start) / (float) visible.length() * w;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.fillRect (juce::Rectangle<float> (std::trunc (x), 0.0f, 1.0f, h));

    // The shade darkens the oldest samples just ahead of the head.
    const float bandWidth = 0.02f * w;
    g.setGradientFill (juce::ColourGradient (backgroundColour.withAlpha ((juce::uint8) 178), x + 1.0f, 0.0f,
                                             backgroundColour.withAlpha ((juce::uint8) 0), x + bandWidth, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, 0.0f, bandWidth, h));
}

void drawScrollStrip (juce::Graphics& g, juce::Rectangle<float> plot, float zoom, float scroll, bool dragging,
                      juce::Colour gridColour, juce::Colour labelColour)
{
    // At zoom 1 there is nothing to scroll. The negated tests also turn away NaN.
    if (! (zoom > 1.0f) || ! (plot.getWidth() > 2.0f))
        return;

    g.setColour (gridColour.withAlpha ((juce::uint8) 89));
    g.fillRoundedRectangle (ScopeGeometry::scrollStripBounds (plot), 3.0f);
    g.setColour (labelColour.withAlpha ((juce::uint8) juce::roundToInt ((dragging ? 0.95f : 0.6f) * 255.0f)));
    g.fillRoundedRectangle (ScopeGeometry::scrollThumbBounds (plot, zoom, scroll), 3.0f);
}

void drawOffsetBadge (juce::Graphics& g, juce::Rectangle<float> plot, const juce::String& text, juce::Colour labelColour)
{
    if (text.isEmpty())
        return;

    g.setColour (labelColour);
    g.setFont (Typography::makeLightFont (12.0f));
    g.drawText (text, juce::Rectangle<float> (plot.getX() + 6.0f, plot.getY() + 4.0f, 120.0f, 14.0f),
                juce::Justification::centredLeft, true);
}

DbCursorLayout layoutDbCursor (juce::Rectangle<float> plot, juce::Point<float> mouse, bool split, float verticalScale,
                               const juce::Font& font)
{
    DbCursorLayout l;
    // A mouse above or below the plot reads the level at the nearest edge.
    const float y = juce::jlimit (plot.getY(), plot.getBottom(), mouse.y);
    const float a = ScopeGeometry::amplitudeAt (y, plot, split, verticalScale);
    l.lineY = std::trunc (y);
    l.level = ScopeGeometry::levelText (a);
    l.amplitude = ScopeGeometry::amplitudeText (a);
    l.textWidth = std::ceil (juce::jmax (font.getStringWidthFloat (l.level), font.getStringWidthFloat (l.amplitude)));
    l.lineHeight = std::ceil (font.getHeight());

    // The minimum of 64 is the 48 that drawDbCursor gives short texts plus 8 of padding on each
    // side.
    const float boxW = juce::jmax (l.textWidth + 16.0f, 64.0f);
    const float boxH = 2.0f * l.lineHeight + 14.0f;
    float x = mouse.x + 12.0f;
    // The box flips to the left of the mouse when it would cross the right edge: mouse 750, box 64
    // and edge 800 give 826, so x becomes 674.
    if (x + boxW > plot.getRight())
        x = mouse.x - boxW - 12.0f;
    float by = l.lineY - boxH - 6.0f;
    // The near edge is applied last, so a box larger than the plot stays at its left and top.
    x = juce::jmax (plot.getX(), juce::jmin (x, plot.getRight() - boxW));
    by = juce::jmax (plot.getY(), juce::jmin (by, plot.getBottom() - boxH));
    l.box = { std::trunc (x), std::trunc (by), boxW, boxH };
    return l;
}

void drawDbCursor (juce::Graphics& g, juce::Rectangle<float> plot, juce::Point<float> mouse, bool split,
                   float verticalScale, juce::Colour backgroundColour, juce::Colour labelColour)
{
    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    const auto font = Typography::makeFont (14.0f * Typography::textScale);
    const auto l = layoutDbCursor (plot, mouse, split, verticalScale, font);

    g.setColour (labelColour.withAlpha ((juce::uint8) 115));
    g.fillRect (juce::Rectangle<float> (plot.getX(), l.lineY, plot.getWidth(), 1.0f));

    g.setColour (backgroundColour.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (l.box, 4.0f);
    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (l.box, 4.0f, 1.0f);

    g.setFont (font);
    const float textBoxW = juce::jmax (l.textWidth, 48.0f);
    g.setColour (currentPalette.text);
    // For a line height of 17 the box is 48 high: the level fills 5 to 24 and the amplitude 24 to
    // 43, leaving 5 below.
    g.drawText (l.level, juce::Rectangle<float> (l.box.getX() + 8.0f, l.box.getY() + 5.0f, textBoxW, l.lineHeight + 2.0f),
                juce::Justification::centredLeft, true);
    g.setColour (labelColour);
    g.drawText (l.amplitude,
                juce::Rectangle<float> (l.box.getX() + 8.0f, l.box.getY() + l.lineHeight + 7.0f, textBoxW, l.lineHeight + 2.0f),
                juce::Justification::centredLeft, true);
}
} // namespace ScopeOverlays
