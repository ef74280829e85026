// The analyser's background grid: plot geometry, band names, frequency and level lines with their
// labels, the optional piano strip and the plot frame, drawn once into a device-resolution image
// and reused on every frame until the geometry, the scale or a setting changes.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"
#include "ui/views/CachedLayer.h"

namespace
{
constexpr float keyboardStripHeight = 16.0f;
constexpr float blackKeyHeightShare = 0.62f;
const juce::Colour keyboardWhite (0xff8da492);
const juce::Colour keyboardSeparator (0x66091209);
const juce::Colour keyboardBlack (0xff0f1d15);

juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
}

int midiNoteAt (double hz, bool roundUp)
{
    const double note = 12.0 * std::log2 (juce::jmax (hz, 1.0e-6) / 440.0) + 69.0;
    return roundUp ? (int) std::ceil (note) + 1 : (int) std::floor (note) - 1;
}
} // namespace

float SpectrumAnalyzer::frequencyToPlotX (float hz) const noexcept
{
    const float clamped = juce::jlimit (axis.minHz, axis.maxHz, hz);
    return frequencyToX (axis, clamped, plotArea.getWidth()) + plotArea.getX();
}

void SpectrumAnalyzer::setBandHints (bool on)
{
    bandHints = on;
    rebuildGridImage();
    repaint();
}

void SpectrumAnalyzer::setPianoKeyboard (bool on)
{
    if (on == pianoKeyboard)
        return;

    pianoKeyboard = on;
    rebuildGridImage();  // the plot height changes
    rebuildCurvePaths();
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::rebuildGridImage()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    plotArea = { 40.0f, 24.0f, (float) getWidth() - 62.0f, (float) getHeight() - keyboardHeight() - 50.0f };
    renderScale = CachedLayer::renderScaleOf (*this);
    pixelOffset = getPixelPhase (*this);

    const float s = renderScale;
    const int imageWidth = juce::jmax (1, (int) std::ceil ((float) getWidth() * s + pixelOffset.x));
    const int imageHeight = juce::jmax (1, (int) std::ceil ((float) getHeight() * s + pixelOffset.y));
    gridOpaque = ! SkinBackground::getInstance().hasPicture();
    gridBackground = currentPalette.background;
    gridImage = gridOpaque ? juce::Image (juce::Image::RGB, imageWidth, imageHeight, false, juce::NativeImageType())
                           : CachedLayer::makeNativeImage (imageWidth, imageHeight);
    {
        juce::Graphics g (gridImage);
        if (gridOpaque)
            g.fillAll (gridBackground);  // what the skin would paint without a picture

        g.addTransform (CachedLayer::layerTransform (s, pixelOffset));

        if (bandHints)
            drawBandNames (g);

        drawFrequencyGrid (g);

        g.setFont (Typography::makeLightFont (12.0f));
        std::vector<juce::Rectangle<float>> labelBoxes;
        if (splitSpectrum)
        {
            const float half = plotArea.getHeight() * 0.5f;
            drawDbGrid (g, plotArea.getY(), half, labelBoxes);
            drawDbGrid (g, plotArea.getY() + half, half, labelBoxes);
            g.setColour (gridColour);
            g.fillRect (plotArea.getX(), std::trunc (plotArea.getY() + half), plotArea.getWidth(), 1.0f);
        }
        else
        {
            drawDbGrid (g, plotArea.getY(), plotArea.getHeight(), labelBoxes);
        }

        if (pianoKeyboard && plotArea.getWidth() > 0.0f && axis.minHz < axis.maxHz)
            drawPianoKeyboard (g);

        g.setColour (currentPalette.plotFrame);
        g.drawRect (juce::Rectangle<float> (plotArea.getX() - 0.5f, plotArea.getY() - 0.5f,
                                            juce::jmax (0.0f, plotArea.getWidth() + 1.0f),
                                            juce::jmax (0.0f, plotArea.getHeight() + 1.0f)), 1.0f);
    }

    rebuildBinPositions();
}

void SpectrumAnalyzer::drawBandNames (juce::Graphics& g) const
{
    const float px = plotArea.getX();
    const float pw = plotArea.getWidth();
    g.setFont (Typography::makeBoldFont (12.0f));

    for (int i = 0; i < (int) frequencyBands.size(); ++i)
    {
        const auto& band = frequencyBands[(size_t) i];
        const float lo = juce::jmax (axis.minHz, band.fromHz);
        const float hi = juce::jmin (axis.maxHz, band.toHz);
        if (lo >= hi)
            continue;

        const float xa = frequencyToX (axis, lo, pw) + px;
        const float xb = frequencyToX (axis, hi, pw) + px;

        if (i == activeBand)
        {
            // The band being auditioned is bracketed where it does not touch the axis ends.
            g.setColour (currentPalette.accent);
            if (lo > axis.minHz)
                g.fillRect (std::trunc (xa), 3.0f, 1.0f, 16.0f);
            if (hi < axis.maxHz)
                g.fillRect (std::trunc (xb), 3.0f, 1.0f, 16.0f);
        }

        g.setColour (labelColour);
        g.drawText (band.name, juce::Rectangle<int> ((int) xa, 3, (int) (xb - xa), 16), juce::Justification::centred, false);

        if (i != activeBand && axis.minHz < band.toHz && band.toHz < axis.maxHz)
        {
            g.setColour (gridColour);
            g.fillRect (std::trunc (frequencyToX (axis, band.toHz, pw) + px), 3.0f, 1.0f, 16.0f);
        }
    }

    g.setColour (gridColour);
    g.fillRect (px, 19.0f, pw, 1.0f);
}

void SpectrumAnalyzer::drawFrequencyGrid (juce::Graphics& g) const
{
    const float px = plotArea.getX();
    const float py = plotArea.getY();
    const float pw = plotArea.getWidth();
    const float ph = plotArea.getHeight();

    g.setColour (scaledAlpha (gridColour, 0.72f));
    for (const float hz : frequencyGridLines (axis))
        g.fillRect (std::trunc (frequencyToX (axis, hz, pw) + px), py, 1.0f, ph);

    // Labelled frequencies get a stronger line and their text under the plot (and the piano strip).
    g.setFont (Typography::makeLightFont (12.0f));
    const float labelTop = keyboardHeight() + std::trunc (plotArea.getBottom()) + 6.0f;

    for (const auto& entry : visibleFrequencyLabels (axis))
    {
        const float x = frequencyToX (axis, entry.value, pw) + px;
        g.setColour (gridColour);
        g.fillRect (std::trunc (x), py, 1.0f, ph);
        g.setColour (currentPalette.scaleLabel);
        g.drawText (entry.text, juce::Rectangle<float> (std::trunc (x) - 15.0f, labelTop, 30.0f, 16.0f),
                    juce::Justification::centredTop, true);
    }
}

void SpectrumAnalyzer::drawDbGrid (juce::Graphics& g, float top, float h, std::vector<juce::Rectangle<float>>& labelBoxes) const
{
    const float px = plotArea.getX();
    const float pw = plotArea.getWidth();

    g.setColour (scaledAlpha (gridColour, 0.45f));
    for (int e = -125; e <= 5; e += 10)
        if (axis.minDb <= (float) e && (float) e <= axis.maxDb)
            g.fillRect (px, std::trunc (top + dbToY (axis, (float) e, h)), pw, 1.0f);

    const auto labels = visibleDbLabels (axis);
    for (const auto& entry : labels)
    {
        g.setColour (gridColour);
        g.fillRect (px, std::trunc (top + dbToY (axis, entry.value, h)), pw, 1.0f);
    }

    g.setColour (currentPalette.scaleLabel);
    for (const auto& placed : placeDbLabels (axis, top, h, labelBoxes))
        g.drawText (placed.label.text, placed.box, juce::Justification::centredRight, true);
}

std::vector<SpectrumAnalyzer::PlacedLabel> SpectrumAnalyzer::placeDbLabels (const FrequencyAxis& axis, float top, float h,
                                                                            std::vector<juce::Rectangle<float>>& taken)
{
    // A label that would overlap one already written is left out (its line stays), so that the
    // close steps near 0 dB stay legible on a short plot or a half of a split one. The round
    // tens go first: they are the ones to keep.
    std::vector<PlacedLabel> placed;
    const auto labels = visibleDbLabels (axis);

    for (const bool roundTens : { true, false })
    {
        for (const auto& entry : labels)
        {
            if ((std::fmod (entry.value, 10.0f) == 0.0f) != roundTens)
                continue;

            const juce::Rectangle<float> box (6.0f, std::trunc (top + dbToY (axis, entry.value, h)) - 7.0f, 26.0f, 14.0f);
            if (std::any_of (taken.begin(), taken.end(), [&] (const auto& other) { return other.intersects (box); }))
                continue;

            taken.push_back (box);
            placed.push_back ({ entry, box });
        }
    }

    return placed;
}

void SpectrumAnalyzer::drawPianoKeyboard (juce::Graphics& g) const
{
    const auto strip = getKeyboardStrip();
    const float px = plotArea.getX();
    const float pw = plotArea.getWidth();
    auto xOf = [&] (double hz) { return frequencyToX (axis, juce::jlimit (axis.minHz, axis.maxHz, (float) hz), pw); };

    g.setColour (keyboardWhite);
    g.fillRect (strip);

    const int first = juce::jlimit (0, 127, midiNoteAt (axis.minHz, false));
    const int last = juce::jlimit (0, 127, midiNoteAt (axis.maxHz, true));

    g.setColour (keyboardSeparator);
    for (int n = first; n <= last; ++n)
    {
        if (isBlackKey (n))
            continue;

        const double upper = keyUpperEdgeHz (n);
        if (! (axis.minHz < upper && upper < axis.maxHz))
            continue;

        // Keys narrower than this would turn the strip into a grey smear of separators.
        if (xOf (upper) - xOf (keyLowerEdgeHz (n)) < 2.5f)
            continue;

        g.fillRect ((float) juce::roundToInt (xOf (upper) + px), strip.getY(), 1.0f, keyboardStripHeight);
    }

    g.setColour (keyboardBlack);
    for (int n = first; n <= last; ++n)
    {
        if (! isBlackKey (n))
            continue;

        const double lo = noteToFrequency (n - 0.34);
        const double hi = noteToFrequency (n + 0.34);
        if (! (lo < axis.maxHz && hi > axis.minHz))
            continue;

        const float x1 = xOf (lo) + px;
        const float x2 = xOf (hi) + px;
        g.fillRect (x1, strip.getY(), juce::jmax (1.0f, x2 - x1), keyboardStripHeight * blackKeyHeightShare);
    }

    const float spaceBelowBlackKeys = keyboardStripHeight - keyboardStripHeight * blackKeyHeightShare;
    if (spaceBelowBlackKeys < 5.0f)
        return;

    const float labelHeight = juce::jmin (spaceBelowBlackKeys + 3.0f, keyboardStripHeight);
    g.setFont (Typography::makeFont (juce::jmin (labelHeight, 10.0f * Typography::textScale)));

    for (int n = first; n <= last; ++n)
    {
        if (n % 12 != 0)
            continue;

        const double lo = keyLowerEdgeHz (n);
        const double hi = keyUpperEdgeHz (n);
        if (! (lo < axis.maxHz && hi > axis.minHz))
            continue;

        const float x1 = xOf (lo) + px;
        const float x2 = xOf (hi) + px;
        if (x2 - x1 < 13.0f)
            continue;

        g.drawText ("C" + juce::String (n / 12 - 1),
                    juce::Rectangle<float> (x1, strip.getY() + keyboardStripHeight - labelHeight, x2 - x1, labelHeight),
                    juce::Justification::centred, false);
    }
}
