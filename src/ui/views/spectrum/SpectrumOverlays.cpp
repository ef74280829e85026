// The analyser's live overlays, drawn over the cached layers on every paint: the drag audition's
// response and label, the hovered and the auditioned band, the hover crosshair with its readout,
// the level measurement and the hovered piano key.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <cmath>

#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumReadouts.h"

namespace
{
// Marks a band that is being rejected; a passed band takes the palette's accent instead.
const juce::Colour notchColour (0xffe05a4f);

// Built on the first call and kept from then on, so a paint does not create the font again.
const juce::Font& auditionDrawFont()
{
    static const juce::Font font = Typography::makeBoldFont (12.0f);
    return font;
}

// x and y are the centre of the dot, hence the shift by its 3 px radius.
void drawMarkerDot (juce::Graphics& g, float x, float y, juce::Colour colour)
{
    g.setColour (colour.withAlpha ((juce::uint8) 230));
    g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
}

void drawReadoutBox (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (currentPalette.background.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
}
} // namespace

// Later calls paint over earlier ones, so the measurement covers the band shading and the key
// highlight comes last. The gesture state is only read here; the mouse handlers change it.
void SpectrumAnalyzer::renderOverlays (juce::Graphics& g)
{
    const auto& dragAudition = pointer.getDragAudition();
    const auto& hover = pointer.getHover();
    const auto& measurement = pointer.getMeasurement();

    if (dragAudition.active && ! dragAudition.responsePath.isEmpty())
        drawDragAudition (g);

    // At most one of these two shows anything: the hovered band is skipped while a band audition
    // is running.
    drawHoveredBand (g);
    drawBandAudition (g);

    if (hover.active)
        drawHoverReadout (g);

    // A measurement becomes active on the press but is dragged only after a small horizontal
    // movement, so a plain click draws no measurement.
    if (measurement.active && measurement.dragged)
        drawMeasurement (g);

    if (pianoKeyboard && hover.active)
        drawHoveredKey (g);
}

// The response path is built relative to the plot's own corner, so both the fill and the stroke
// need the translation to component coordinates.
void SpectrumAnalyzer::drawDragAudition (juce::Graphics& g)
{
    const auto& dragAudition = pointer.getDragAudition();
    const auto toPlot = juce::AffineTransform::translation (plotArea.getX(), plotArea.getY());
    g.setColour (auditionLabelColour.withAlpha ((juce::uint8) 38));
    g.fillPath (dragAudition.responsePath, toPlot);
    g.setColour (auditionLabelColour.withAlpha ((juce::uint8) 204));
    g.strokePath (dragAudition.responsePath,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), toPlot);

    // Just above the 0 dB peak of the response; deliberately not clamped to the plot.
    const float width = (float) dragAudition.labelWidth;
    const float x = frequencyToX (axis, dragAudition.frequencyHz, plotArea.getWidth()) + plotArea.getX() - width * 0.5f;
    // The label is 16 px high and ends 6 px above the 0 dB line: with that line at y = 100 the box
    // covers 78 to 94.
    const float y = plotArea.getY() + dbToY (axis, 0.0f, plotArea.getHeight()) - 16.0f - 6.0f;
    g.setColour (backgroundColour.withAlpha ((juce::uint8) 191));
    g.fillRoundedRectangle (x, y, width, 16.0f, 3.0f);
    g.setColour (auditionLabelColour);
    g.setFont (auditionDrawFont());
    // The text origin is cut to whole pixels while the box behind it keeps its fractional
    // position.
    g.drawText (dragAudition.labelText, juce::Rectangle<float> (std::trunc (x), std::trunc (y), width, 16.0f),
                juce::Justification::centred, true);
}

void SpectrumAnalyzer::drawHoveredBand (juce::Graphics& g) const
{
    const int hoveredBand = pointer.getHoveredBand();
    if (! bandHints || hoveredBand < 0 || hoveredBand >= (int) frequencyBands.size() || pointer.getBandAudition().band >= 0)
        return;

    const auto& band = frequencyBands[(size_t) hoveredBand];
    // Only the part of the band on the visible axis is tinted. A band wholly outside it ends up
    // with lo at or above hi and is skipped.
    const float lo = juce::jmax (axis.minHz, band.fromHz);
    const float hi = juce::jmin (axis.maxHz, band.toHz);
    if (lo >= hi)
        return;

    const float xa = frequencyToX (axis, lo, plotArea.getWidth());
    const float xb = frequencyToX (axis, hi, plotArea.getWidth());
    g.setColour (currentPalette.accent.withAlpha ((juce::uint8) 46));
    // The strip lies at a fixed 3 to 19 px from the component's top, not the plot's. The same
    // numbers appear in the strip's hit test and in its partial repaint, so all three must change
    // together.
    g.fillRect (xa + plotArea.getX(), 3.0f, xb - xa, 16.0f);
}

void SpectrumAnalyzer::drawBandAudition (juce::Graphics& g) const
{
    const auto& audition = pointer.getBandAudition();
    // The negated comparison rejects an empty or reversed range and also NaN limits.
    if (audition.band < 0 || ! (audition.lowHz < audition.highHz))
        return;

    const bool activeBandNotch = audition.notch;
    const float lo = juce::jlimit (axis.minHz, axis.maxHz, audition.lowHz);
    const float hi = juce::jlimit (axis.minHz, axis.maxHz, audition.highHz);
    // A band entirely off the axis has both limits clamped to the same edge, which leaves nothing
    // to draw.
    if (! (lo < hi))
        return;

    const float x1 = frequencyToPlotX (lo);
    const float x2 = frequencyToPlotX (hi);
    const auto c = activeBandNotch ? notchColour : currentPalette.accent;

    // Both gradient points share x = 0, so the colour changes only vertically, from transparent at
    // the top of the plot to faint at the bottom.
    g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 0), 0.0f, plotArea.getY(),
                                             c.withAlpha ((juce::uint8) 38), 0.0f, plotArea.getBottom(), false));
    g.fillRect (x1, plotArea.getY(), x2 - x1, plotArea.getHeight());

    g.setColour (c.withAlpha ((juce::uint8) 153));
    auto edge = [&] (float x)
    {
        if (activeBandNotch)
        {
            // Dashed edges tell a rejected band from a passed one in shape as well as in colour.
            const float dashes[] = { 4.0f, 3.0f };
            g.drawDashedLine (juce::Line<float> (x, plotArea.getY(), x, plotArea.getBottom()), dashes, 2, 1.0f);
        }
        else
        {
            g.fillRect (std::trunc (x), plotArea.getY(), 1.0f, plotArea.getHeight());
        }
    };

    // An edge line is drawn only where the band really ends inside the axis. A band cut off by the
    // axis gets no line at the plot's border, which would look like a band limit.
    if (lo > axis.minHz)
        edge (x1);
    if (hi < axis.maxHz)
        edge (x2);
}

// The crosshair is always drawn; the dots and the text box follow only when the tooltip is on. The
// box is placed last so that it covers the lines and dots.
void SpectrumAnalyzer::drawHoverReadout (juce::Graphics& g) const
{
    const auto& hover = pointer.getHover();
    const auto& curves = live.getCurves();
    const float px = plotArea.getX();
    const float py = plotArea.getY();
    const float pw = plotArea.getWidth();
    const float ph = plotArea.getHeight();

    g.setColour (currentPalette.textDim.withAlpha ((juce::uint8) 102));
    g.fillRect (std::trunc (hover.x), py, 1.0f, ph);
    // In split mode one level corresponds to a height in each half, so the line is drawn twice. In
    // a 400 px plot, a level halfway up the range gives lines at 100 and 300 px below the top.
    if (splitSpectrum)
    {
        g.fillRect (px, std::trunc (py + dbToY (axis, hover.levelDb, ph * 0.5f)), pw, 1.0f);
        g.fillRect (px, std::trunc (py + ph * 0.5f + dbToY (axis, hover.levelDb, ph * 0.5f)), pw, 1.0f);
    }
    else
    {
        g.fillRect (px, std::trunc (hover.y), pw, 1.0f);
    }

    if (! showTooltip)
        return;

    // The bin is chosen from numBins, but a curve may hold fewer values or none, so its size is
    // checked before each read.
    const int bin = nearestBin (hover.frequencyHz, numBins);
    const float h = splitSpectrum ? ph * 0.5f : ph;

    // The dot sits at the pointer's x but takes its height from the nearest bin, so between two
    // bins it can lie slightly off the drawn curve.
    if (primaryVisible && bin < (int) curves.primarySpectrum.size())
        drawMarkerDot (g, hover.x, py + dbToY (axis, curves.primarySpectrum[(size_t) bin], h), primaryColour);
    if (secondaryVisible && bin < (int) curves.secondarySpectrum.size())
        drawMarkerDot (g, hover.x, (splitSpectrum ? py + h : py) + dbToY (axis, curves.secondarySpectrum[(size_t) bin], h), secondaryColour);

    const juce::String lines[] = { SpectrumReadout::hoverFrequencyText (hover.frequencyHz),
                                   SpectrumReadout::levelText (hover.levelDb),
                                   frequencyToNoteName (hover.frequencyHz) };

    const auto font = Typography::makeFont (14.0f * Typography::textScale);
    const float lineHeight = std::ceil (font.getHeight());
    int widest = 0;
    for (const auto& line : lines)
        widest = juce::jmax (widest, Typography::textWidth (font, line));

    const float boxWidth = (float) juce::jmax (widest + 20, 146);
    // This equals the box width less 10 px on each side. A widest line of 100 px gives a 146 px
    // box and 126 px for text; 140 px gives 160 and 140. The minimum keeps the box from changing
    // size with short texts.
    const float textWidth = widest + 20 < 147 ? 126.0f : (float) widest;
    // Three rows, each with 4 px of spacing, plus 7 px above and below: 3 * 4 + 14 = 26.
    const float boxHeight = 3.0f * lineHeight + 26.0f;
    const auto origin = SpectrumReadout::hoverBoxOrigin ({ hover.x, hover.y }, boxWidth, boxHeight, plotArea);
    drawReadoutBox (g, { origin.x, origin.y, boxWidth, boxHeight });

    g.setFont (font);
    const juce::Colour colours[] = { currentPalette.text, currentPalette.text, currentPalette.primaryTrace };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (colours[i]);
        g.drawText (lines[i], juce::Rectangle<float> (std::trunc (origin.x) + 10.0f, std::trunc (origin.y) + 7.0f + (float) i * (lineHeight + 4.0f),
                                                      textWidth, lineHeight + 4.0f),
                    juce::Justification::centredLeft, true);
    }
}

// Without a curve or a valid analysis setup the result is 0 dB, so the measurement can still be
// drawn before any data arrives.
float SpectrumAnalyzer::measuredLevelAt (const std::vector<float>& curve, float hz) const noexcept
{
    if (curve.empty() || numBins < 2 || fftSize <= 0 || ! (sampleRate > 0.0))
        return 0.0f;

    // The curve's own length is passed rather than numBins, so the bin is picked for the vector
    // that is indexed next.
    const int bin = nearestBin (hz, (int) curve.size());
    return curve[(size_t) bin];
}

void SpectrumAnalyzer::drawMeasurement (juce::Graphics& g) const
{
    const auto& measurement = pointer.getMeasurement();
    const auto& curves = live.getCurves();
    const float px = plotArea.getX();
    const float py = plotArea.getY();
    const float pw = plotArea.getWidth();
    const float ph = plotArea.getHeight();

    // The drag may leave the plot, because the gesture state stores the raw pointer position.
    // Clamping here keeps both ends, and the frequencies read from them, on the axis.
    const float xs = juce::jlimit (px, px + pw, measurement.start.x);
    const float xe = juce::jlimit (px, px + pw, measurement.current.x);
    const float fs = xToFrequency (axis, xs - px, pw);
    const float fe = xToFrequency (axis, xe - px, pw);

    // The curve was chosen when the button went down, so dragging into the other half of a split
    // plot does not switch it.
    const auto& curve = measurement.onSecondary ? curves.secondarySpectrum : curves.primarySpectrum;
    const float ls = measuredLevelAt (curve, fs);
    const float le = measuredLevelAt (curve, fe);

    float top = py;
    float h = ph;
    if (splitSpectrum)
    {
        h = ph * 0.5f;
        if (measurement.onSecondary)
            top = py + h;
    }

    // Only the drawn height is clamped to the half. The readout below still gets the unclamped
    // levels ls and le.
    const float ys = top + juce::jlimit (0.0f, h, dbToY (axis, ls, h));
    const float ye = top + juce::jlimit (0.0f, h, dbToY (axis, le, h));

    g.setColour (currentPalette.text.withAlpha ((juce::uint8) 115));
    g.fillRect (std::trunc (xs), py, 1.0f, ph);
    g.fillRect (std::trunc (xe), py, 1.0f, ph);

    // The dashes form the two legs of a right triangle, the frequency step at the start level and
    // the level step at the end frequency; the solid line is its long side.
    const float dashes[] = { 3.0f, 3.0f };
    g.setColour (currentPalette.text.withAlpha ((juce::uint8) 89));
    g.drawDashedLine ({ xs, ys, xe, ys }, dashes, 2, 1.0f);
    g.drawDashedLine ({ xe, ys, xe, ye }, dashes, 2, 1.0f);

    const auto trace = measurement.onSecondary ? secondaryColour : primaryColour;
    g.setColour (trace.withAlpha ((juce::uint8) 230));
    g.drawLine (xs, ys, xe, ye, 1.5f);

    for (const auto& point : { juce::Point<float> (xs, ys), juce::Point<float> (xe, ye) })
    {
        const juce::Rectangle<float> dot (point.x - 3.5f, point.y - 3.5f, 7.0f, 7.0f);
        g.setColour (trace);
        g.fillEllipse (dot);
        g.setColour (currentPalette.background);
        g.drawEllipse (dot, 1.0f);
    }

    const auto texts = SpectrumReadout::measurementTexts (fs, ls, fe, le);
    const auto font = Typography::makeFont (14.0f * Typography::textScale);
    const float lineHeight = std::ceil (font.getHeight());
    int widest = 0;
    for (const auto& t : texts)
        widest = juce::jmax (widest, Typography::textWidth (font, t));

    const float boxWidth = (float) (widest + 20);
    // Four rows with 4 px of spacing each, plus 7 px above and below: 4 * 4 + 14 = 30.
    const float boxHeight = 4.0f * lineHeight + 30.0f;
    const auto origin = SpectrumReadout::measurementBoxOrigin (xs, xe, measurement.current.y, boxWidth, boxHeight, plotArea);
    drawReadoutBox (g, { origin.x, origin.y, boxWidth, boxHeight });

    g.setFont (font);
    // The order must match the four measurement texts; the third takes the colour of the measured
    // trace.
    const juce::Colour colours[] = { currentPalette.text, currentPalette.text, trace, currentPalette.textDim };
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours[i]);
        g.drawText (texts[(size_t) i],
                    juce::Rectangle<float> (std::trunc (origin.x) + 10.0f, std::trunc (origin.y) + 7.0f + (float) i * (lineHeight + 4.0f),
                                            std::trunc (boxWidth - 20.0f), lineHeight + 4.0f),
                    juce::Justification::centredLeft, true);
    }
}

void SpectrumAnalyzer::drawHoveredKey (juce::Graphics& g) const
{
    const auto& hover = pointer.getHover();
    const auto strip = getKeyboardStrip();
    const float f = hover.frequencyHz;
    // A missing strip, an empty axis or a pointer frequency off the axis leaves nothing to mark.
    if (strip.isEmpty() || ! (axis.maxHz > axis.minHz) || f < axis.minHz || f > axis.maxHz)
        return;

    // The keyboard holds notes 0..127 only: beyond them there is no key to light (clamping
    // would light G9 or C-1, far from the pointer), just the pointer's line.
    const int n = juce::roundToInt (12.0 * std::log2 (juce::jmax ((double) f, 1.0e-6) / 440.0) + 69.0);
    if (n >= 0 && n <= 127)
    {
        // The pointer's frequency is rounded to the nearest semitone: 450 Hz is about 69.39 and
        // gives note 69. A black key is drawn 0.68 of a semitone wide around its note, while a
        // white key runs between its own edge frequencies.
        const bool black = isBlackKey (n);
        const double lower = black ? noteToFrequency (n - 0.34) : keyLowerEdgeHz (n);
        const double upper = black ? noteToFrequency (n + 0.34) : keyUpperEdgeHz (n);

        const float x1 = frequencyToPlotX ((float) lower);
        // On a wide frequency range a key can shrink below a pixel, so it is kept at least 2 px
        // wide.
        const float width = juce::jmax (2.0f, frequencyToPlotX ((float) upper) - x1);
        const float height = black ? 0.62f * 16.0f : 16.0f;

        g.setColour (currentPalette.accent.withAlpha ((juce::uint8) 140));
        // Keys at the ends of the axis can reach past the strip; the intersection trims them.
        g.fillRect (juce::Rectangle<float> (x1, strip.getY(), width, height).getIntersection (strip));
    }

    // Drawn after the key so that it stays visible on top, and also when the note has no key.
    g.setColour (currentPalette.accent);
    g.fillRect ((float) juce::roundToInt (frequencyToPlotX (f)), strip.getY(), 1.0f, strip.getHeight());
}
