/*
 * Draws the stereo meters from finished values: the goniometer as a polar shape or an image, the
 * overall correlation bar and the octave bars. Nothing here measures audio or keeps state between
 * calls; colours come from currentPalette at the time of drawing. drawCorrelationMeter takes its
 * geometry from correlationBarIn, while drawOctaveCorrelation works out the same split into title,
 * bars and labels itself. Within each function the order of calls is the stacking order:
 * background, values, then lines and text on top.
 */
#include "ui/views/meters/StereoMeteringDrawing.h"

#include <algorithm>
#include <cmath>

#include "ui/look/NumberText.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr int titleHeight = 20;

juce::Font panelFont()
{
    return Typography::makeFont (14.0f * Typography::textScale);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j)
{
    g.drawText (text, area, j, true);
}

juce::Colour signColour (float v)
{
    // Zero takes the positive colour; NaN fails the comparison and takes the negative one.
    return v >= 0.0f ? currentPalette.primaryTrace : juce::Colour (StereoMeteringDrawing::negativeColour);
}
} // namespace

namespace StereoMeteringDrawing
{
CorrelationBar correlationBarIn (juce::Rectangle<int> b) noexcept
{
    // The title takes its height first, then the labels, and the bar gets what is left. An area 30
    // high has 20 for the title, 10 for the labels and no bar.
    const int t = juce::jmin (b.getHeight(), titleHeight);
    const int rest = b.getHeight() - t;
    const int y1 = b.getY() + t;
    const int labelH = juce::jmin (rest, 20);
    const int labelY = y1 + rest - labelH;

    CorrelationBar bar {};
    bar.x = (float) (b.getX() + 4);
    bar.y = (float) (y1 + 2);
    bar.width = (float) juce::jmax (b.getWidth() - 8, 0);
    bar.height = (float) juce::jmax (rest - labelH - 4, 0);
    // With b at y 0 and 60 high, labelY is 40, the bar starts at 22 and yEnd is 38, so fillHeight
    // is 16. Without room for a bar yEnd equals bar.y, which makes fillHeight 0 rather than
    // negative.
    const int yEnd = (rest - labelH - 4 > 0 ? labelY - 4 : y1) + 2;
    bar.fillHeight = (float) yEnd - bar.y;
    bar.labelY = labelY;
    bar.labelHeight = labelH;
    return bar;
}

void drawGoniometer (juce::Graphics& g, const GoniometerContent& content)
{
    g.setFont (panelFont());
    const auto a = content.area;
    const auto goniometerSquare = content.square;
    const auto s = goniometerSquare.toFloat();

    g.setColour (currentPalette.textDim);
    drawText (g, "Goniometer", juce::Rectangle<int> (a.getX(), a.getY(), a.getWidth(), titleHeight).toFloat(), juce::Justification::centred);

    g.setColour (currentPalette.background);
    g.fillRect (goniometerSquare);

    // Integer halves put the centre on a whole coordinate: a side of 301 at x 0 gives 150, while r
    // stays 150.5.
    const float cx = (float) (goniometerSquare.getX() + goniometerSquare.getWidth() / 2);
    const float cy = (float) (goniometerSquare.getY() + goniometerSquare.getHeight() / 2);
    const float r = s.getWidth() * 0.5f;
    // Slightly more than PersistenceImage::reach (0.88), so that full-scale dots stay just inside
    // the circle: l = r = 1 lands 0.88 of the half side above the centre.
    const float radius = r * 0.9f;
    const bool isPolar = content.polar;

    if (isPolar)
    {
        // An all-zero histogram is skipped, since every point of its shape would fall on the
        // centre. Without bins, only the background, grid and labels appear.
        if (content.bins != nullptr && *std::max_element (content.bins->begin(), content.bins->end()) > 0.0f && radius > 0.0f)
            drawPolarShape (g, *content.bins, cx, cy, radius);
    }
    else if (content.image != nullptr && content.image->isValid())
    {
        g.drawImage (*content.image, s, juce::RectanglePlacement::stretchToFit);
    }

    const auto gridColour = currentPalette.grid.withAlpha ((juce::uint8) 153);

    if (isPolar)
    {
        g.setColour (currentPalette.grid);
        g.drawLine (cx, s.getY(), cx, cy, 1.0f);
        g.setColour (gridColour);
        g.drawLine (s.getX(), cy, s.getRight(), cy, 0.5f);
        // Ends both diagonals on the circle at 45 degrees, the directions of bins 30 and 90, where
        // a signal in one channel only lands.
        const float c = radius * std::sqrt (2.0f) * 0.5f;
        g.drawLine (cx, cy, cx - c, cy - c, 0.5f);
        g.drawLine (cx, cy, cx + c, cy - c, 0.5f);
    }
    else
    {
        g.setColour (gridColour);
        g.drawLine (cx, s.getY(), cx, s.getBottom(), 0.5f);
        g.drawLine (s.getX(), cy, s.getRight(), cy, 0.5f);
    }

    g.setColour (gridColour);
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 0.5f);

    g.setColour (currentPalette.textDim);
    drawText (g, "M", { s.getX(), s.getY() - 6.0f, s.getWidth(), 18.0f }, juce::Justification::centred);
    // R stands on the left because both displays run to the right for left minus right.
    drawText (g, "R", { s.getX() - 6.0f, cy - 9.0f, 18.0f, 18.0f }, juce::Justification::centred);
    drawText (g, "L", { s.getRight() - 12.0f, cy - 9.0f, 18.0f, 18.0f }, juce::Justification::centred);
    drawText (g, isPolar ? "Polar" : "S", { s.getX(), s.getBottom() - 18.0f, s.getWidth(), 18.0f }, juce::Justification::centred);
}

void drawPolarShape (juce::Graphics& g, const std::array<float, PolarHistogram::numBins>& bins, float cx, float cy, float radius)
{
    juce::Path shape;
    shape.preallocateSpace (3 * (PolarHistogram::numBins + 2));
    shape.startNewSubPath (cx, cy);

    for (int i = 0; i < PolarHistogram::numBins; ++i)
    {
        // Bin 0 points left (-pi/2), bin 60 straight up and bin 120 right; bin 90 gives pi/4, up
        // and to the right. The cosine is subtracted below because y grows downwards.
        const float theta = (float) i / (float) (PolarHistogram::numBins - 1) * juce::MathConstants<float>::pi
                            - juce::MathConstants<float>::halfPi;
        const float rho = radius * bins[(size_t) i];
        shape.lineTo (cx + std::sin (theta) * rho, cy - std::cos (theta) * rho);
    }
    shape.closeSubPath();

    const auto colour = currentPalette.primaryTrace;
    g.setColour (colour.withAlpha ((juce::uint8) 89));
    g.fillPath (shape);
    g.setColour (colour);
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawCorrelationMeter (juce::Graphics& g, juce::Rectangle<int> b, float c)
{
    g.setFont (panelFont());
    const int t = juce::jmin (b.getHeight(), titleHeight);

    g.setColour (currentPalette.textDim);
    drawText (g, "Correlation", juce::Rectangle<int> (b.getX(), b.getY(), b.getWidth(), t).toFloat(), juce::Justification::centred);

    const auto bar = correlationBarIn (b);
    g.setColour (currentPalette.background);
    g.fillRect (juce::Rectangle<float> (bar.x, bar.y, bar.width, bar.height));

    const float centreX = bar.width * 0.5f + bar.x;
    const auto colour = signColour (c);

    // Close to zero only the centre line and the number are drawn. c is not clamped here, so it
    // must already lie in -1..+1, as PhaseCorrelation's value does.
    if (std::abs (c) > 0.01f)
    {
        // With bar.x 4 and width 200, c = 0.5 gives 154, so the fill runs from the centre at 104
        // to 154.
        const float xPos = (c + 1.0f) * 0.5f * bar.width + bar.x;
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0), centreX, 0.0f,
                                                 colour.withAlpha ((juce::uint8) 76), xPos, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (juce::jmin (centreX, xPos), bar.y, std::abs (xPos - centreX), bar.fillHeight));
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (xPos - 0.5f, bar.y, 1.0f, bar.fillHeight));
    }

    if (bar.fillHeight > 0.0f)
    {
        g.setColour (currentPalette.textDim);
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (centreX), bar.y, 1.0f, bar.fillHeight));
    }

    const auto font = panelFont();
    // Both end labels use the wider text's width, rounded up with a pixel to spare, because
    // drawText shortens text that does not fit.
    const float widest = std::ceil (juce::jmax (font.getStringWidthFloat ("+1"), font.getStringWidthFloat ("-1"))) + 1.0f;
    const int lw = juce::jmax (0, (int) widest);
    const int plusX = b.getX() + (int) ((float) b.getWidth() - widest);
    const float labelY = (float) bar.labelY, labelH = (float) bar.labelHeight;

    g.setColour (currentPalette.textDim);
    drawText (g, "-1", { (float) b.getX(), labelY, (float) lw, labelH }, juce::Justification::centredLeft);
    drawText (g, "0", { (float) b.getX(), labelY, (float) b.getWidth(), labelH }, juce::Justification::centred);
    drawText (g, "+1", { (float) plusX, labelY, (float) juce::jmax (0, b.getRight() - plusX), labelH }, juce::Justification::centredRight);

    g.setColour (currentPalette.text);
    drawText (g, NumberText::fixed (c, 2), { bar.x, bar.y, bar.width, bar.height }, juce::Justification::centred);
}

void drawOctaveCorrelation (juce::Graphics& g, juce::Rectangle<int> c, const std::array<float, OctaveCorrelation::numBands>& values)
{
    g.setFont (panelFont());
    const int t = juce::jmin (c.getHeight(), titleHeight);

    g.setColour (currentPalette.textDim);
    drawText (g, "Correlation / Oct", juce::Rectangle<int> (c.getX(), c.getY() + 2, c.getWidth(), juce::jmax (t - 2, 0)).toFloat(),
              juce::Justification::centred);

    const int rest = c.getHeight() - t;
    const int y1 = c.getY() + t;
    const int labelH = juce::jmin (rest, 20);
    const int labelY = y1 + rest - labelH;
    const float barsX = (float) (c.getX() + 4);
    const float barsY = (float) (y1 + 2);
    const float barsH = (float) juce::jmax (rest - labelH - 4, 0);
    // A width of 208 gives slots of 20, each holding a box of 18 with a pixel free on either side.
    const float slotW = (float) juce::jmax (c.getWidth() - 8, 0) / (float) OctaveCorrelation::numBands;

    for (int band = 0; band < OctaveCorrelation::numBands; ++band)
    {
        const float v = values[(size_t) band];
        const float xb = (float) band * slotW + barsX;
        const float xL = xb + 1.0f;
        const float boxW = slotW - 2.0f;

        g.setColour (currentPalette.background);
        g.fillRect (juce::Rectangle<float> (xL, barsY, boxW, barsH));

        const auto colour = signColour (v);
        const float vc = juce::jlimit (-1.0f, 1.0f, v);
        // Half the height is full scale: 0.5 in a box 80 high gives 20 pixels, upwards from the
        // middle for positive values and downwards for negative ones.
        const float mag = std::abs (vc) * barsH * 0.5f;

        if (mag > 0.5f)
        {
            const float centreY = barsH * 0.5f + barsY;
            const float endY = vc >= 0.0f ? centreY - mag : centreY + mag;
            g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 76), 0.0f, endY,
                                                     colour.withAlpha ((juce::uint8) 0), 0.0f, centreY, false));
            g.fillRect (juce::Rectangle<float> (xL, juce::jmin (endY, centreY), boxW, mag));
            g.setColour (colour);
            // For a negative value the edge starts one pixel higher, so that it ends at endY and
            // not beyond it.
            g.fillRect (juce::Rectangle<float> (xL, vc >= 0.0f ? endY : endY - 1.0f, boxW, 1.0f));
        }

        // Labelling every second band leaves each label two slots of width without touching the
        // next one.
        if (band % 2 == 0)
        {
            g.setColour (currentPalette.textDim);
            drawText (g, OctaveCorrelation::bandLabels[(size_t) band], { xb, (float) labelY, 2.0f * slotW, 20.0f }, juce::Justification::centred);
        }
    }

    // At a width of 8 or less endX equals barsX, so the test below drops the zero line.
    const int endX = c.getX() + (c.getWidth() - 8 > 0 ? c.getWidth() - 4 : 4);
    if ((float) endX > barsX)
    {
        g.setColour (currentPalette.textDim);
        g.fillRect (juce::Rectangle<float> (barsX, (float) (y1 + 2 + (int) barsH / 2), (float) endX - barsX, 1.0f));
    }
}
} // namespace StereoMeteringDrawing
