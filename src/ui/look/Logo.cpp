/*
 * Draws the mark from a table of bar shapes scaled by the component's height, and animates it with
 * a timer that advances one phase shared by the five bars. A click flips the animating flag, which
 * decides the bars' colour and offset in paint and whether the timer runs. Painting also records
 * the first letter's area, which the next click is tested against.
 */
#include "ui/look/Logo.h"

#include <cmath>

#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
struct BarShape
{
    float x, y, width, height;
};

// Designed on a 60-unit height.
constexpr BarShape bars[] = {
    { 0.0f, 14.0f, 9.0f, 35.0f },
    { 15.0f, 7.0f, 9.0f, 48.0f },
    { 30.0f, 36.0f, 9.0f, 19.0f },
    { 45.0f, 8.0f, 9.0f, 41.0f },
    { 60.0f, 36.0f, 9.0f, 19.0f },
};

constexpr float barCornerUnits = 3.5f;
constexpr float bounceUnits = 6.0f;
constexpr float wordmarkHeight = 24.0f;
constexpr juce::uint8 separatorAlpha = 0x26;

const juce::String productName ("Orvantis");
}

Logo::Logo()
{
    setCachedComponentImage (new PixelAlignedCachedImage (*this));
}

Logo::~Logo()
{
    stopTimer();
}

juce::Rectangle<float> Logo::getBarBounds (int index, float unit, float offset) noexcept
{
    // An index outside the table is clamped to the nearest bar, so 7 gives the last one.
    const auto& b = bars[juce::jlimit (0, (int) std::size (bars) - 1, index)];
    return { unit * b.x, unit * b.y + offset, unit * b.width, unit * b.height };
}

juce::Rectangle<float> Logo::getSeparatorBounds (float unit) noexcept
{
    return { unit * 85.0f, unit * 10.0f, unit * 2.0f, unit * 38.0f };
}

bool Logo::hitTest (int x, int)
{
    // At a height of 30 a unit is 0.5 pixels, so the mark takes clicks up to x = 110.
    return x >= 0 && (float) x <= getUnit (getHeight()) * widthInUnits;
}

void Logo::mouseDown (const juce::MouseEvent& e)
{
    // The hotspot is empty until the first paint, so a click before that toggles the animation.
    if (onHotspotClick && hotspot.contains (e.position))
    {
        onHotspotClick();
        return;
    }

    animating = ! animating;

    if (onAnimationToggled)
        onAnimationToggled (animating);

    // A cached image would be rendered again on every tick while the bars move.
    setPixelAlignedCaching (*this, ! animating);

    if (animating)
    {
        phase = 0.0f;
        startTimer (16);
    }
    else
    {
        stopTimer();
        repaint();
    }
}

void Logo::timerCallback()
{
    phase += phaseStep;

    // Subtracting keeps the part beyond the wrap, where a reset to 0 would lose it and make the
    // bars jerk.
    if (phase > phaseWrap)
        phase -= phaseWrap;

    repaint();
}

void Logo::paint (juce::Graphics& g)
{
    const auto u = getUnit (getHeight());
    const auto h = (float) getHeight();
    const auto bright = juce::Colour (currentPalette.textBright);
    const auto accent = juce::Colour (currentPalette.primaryTrace);

    g.setColour (animating ? accent : bright);

    for (int i = 0; i < (int) std::size (bars); ++i)
    {
        // Neighbouring bars are 1.2 radians apart, which makes a wave. At a height of 60 each
        // moves up to 6 pixels either way; at rest the offset is 0, whatever phase was left.
        const auto offset = animating ? std::sin (1.2f * (float) i + phase) * bounceUnits * u : 0.0f;
        g.fillRoundedRectangle (getBarBounds (i, u, offset), u * barCornerUnits);
    }

    g.setColour (bright.withAlpha (separatorAlpha));
    g.fillRect (getSeparatorBounds (u));

    const auto font = Typography::makeFont (wordmarkHeight).boldened();
    const auto firstLetter = productName.substring (0, 1).toLowerCase();
    // The second letter becomes upper case after a slash: "abcd" would be drawn as "a" and "/Bcd".
    const auto rest = "/" + productName.substring (1, 2).toUpperCase() + productName.substring (2);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, firstLetter, 0.0f, 0.0f);
    const auto w1 = glyphs.getBoundingBox (0, -1, false).getWidth();
    const auto x0 = getWordmarkStart (u);

    g.setFont (font);
    hotspot = { x0, 0.0f, w1 + 2.0f, h };
    g.setColour (accent);
    g.drawText (firstLetter, hotspot, juce::Justification::centredLeft, false);

    g.setColour (bright);
    g.drawText (rest, juce::Rectangle<float> (x0 + w1 + 1.0f, 0.0f, 150.0f, h), juce::Justification::centredLeft, false);
}
