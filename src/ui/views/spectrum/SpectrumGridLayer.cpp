// The analyser's background grid: band names, frequency and level lines with their labels, the
// optional piano strip and the plot frame.

#include "ui/views/spectrum/SpectrumGridLayer.h"

#include <algorithm>
#include <cmath>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/CachedLayer.h"
#include "ui/views/spectrum/SpectrumDrawing.h"

namespace
{
// Share of the strip's height that a black key covers; the rest below it is left for the key
// names.
constexpr float blackKeyHeightShare = 0.62f;
const juce::Colour keyboardWhite (0xff8da492);
const juce::Colour keyboardSeparator (0x66091209);
const juce::Colour keyboardBlack (0xff0f1d15);

juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    // Capped before the cast, because a value above 255 would wrap round to a faint colour. An
    // alpha of 128 at 0.72 becomes 92.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
}

// Converts to MIDI notes, 12 to the octave with 440 Hz at 69, and goes one note further outwards
// so that keys cut by the axis ends are included. 20 Hz is about 15.49: 14 when rounding down, 17
// when rounding up. The lower bound on hz keeps the logarithm finite at zero.
int midiNoteAt (double hz, bool roundUp)
{
    const double note = 12.0 * std::log2 (juce::jmax (hz, 1.0e-6) / 440.0) + 69.0;
    return roundUp ? (int) std::ceil (note) + 1 : (int) std::floor (note) - 1;
}
} // namespace

bool SpectrumGridLayer::needsRebuildFor (bool opaqueBackdrop, juce::Colour fill) const noexcept
{
    // The fill colour matters only for an opaque layer, as a transparent one does not contain it.
    return image.isNull() || opaqueBackdrop != opaque || (opaque && background != fill);
}

void SpectrumGridLayer::rebuild (const Settings& s)
{
    // Remembered for needsRebuildFor, which compares later requests with what this image was made
    // for.
    opaque = s.opaque;
    background = s.background;

    // Rounded up with the pixel offset included, so the last partly covered column still fits: 333
    // wide at scale 1.5 with offset 0.25 is 499.75, hence 500. The minimum of 1 keeps the image
    // valid for an empty size.
    const int imageWidth = juce::jmax (1, (int) std::ceil ((float) s.width * s.scale + s.pixelOffset.x));
    const int imageHeight = juce::jmax (1, (int) std::ceil ((float) s.height * s.scale + s.pixelOffset.y));
    // The opaque image is created uncleared, which is fine only because the fill below covers
    // every pixel.
    image = opaque ? juce::Image (juce::Image::RGB, imageWidth, imageHeight, false, juce::NativeImageType())
                   : CachedLayer::makeNativeImage (imageWidth, imageHeight);

    juce::Graphics g (image);
    if (opaque)
        g.fillAll (background);  // what the skin would paint without a picture

    // From here on coordinates are those of the component; the transform brings in scale and pixel
    // offset.
    g.addTransform (CachedLayer::layerTransform (s.scale, s.pixelOffset));

    if (s.bandHints)
        drawBandNames (g, s);

    drawFrequencyGrid (g, s);

    // Set here for the level labels, because drawDbGrid chooses no font itself.
    g.setFont (Typography::makeLightFont (12.0f));
    if (s.splitSpectrum)
    {
        // Shared by both halves, so a label at the top of the lower half also gives way to one at
        // the bottom of the upper half, which is placed first.
        std::vector<juce::Rectangle<float>> labelBoxes;
        const float half = s.plotArea.getHeight() * 0.5f;
        drawDbGrid (g, s, s.plotArea.getY(), half, &labelBoxes);
        drawDbGrid (g, s, s.plotArea.getY() + half, half, &labelBoxes);
        g.setColour (s.gridColour);
        g.fillRect (s.plotArea.getX(), std::trunc (s.plotArea.getY() + half), s.plotArea.getWidth(), 1.0f);
    }
    else
    {
        drawDbGrid (g, s, s.plotArea.getY(), s.plotArea.getHeight(), nullptr);
    }

    // The keyboard clamps frequencies between the axis ends, which needs them in ascending order.
    if (s.pianoKeyboard && s.plotArea.getWidth() > 0.0f && s.axis.minHz < s.axis.maxHz)
        drawPianoKeyboard (g, s);

    g.setColour (currentPalette.plotFrame);
    g.drawRect (juce::Rectangle<float> (s.plotArea.getX() - 0.5f, s.plotArea.getY() - 0.5f,
                                        juce::jmax (0.0f, s.plotArea.getWidth() + 1.0f),
                                        juce::jmax (0.0f, s.plotArea.getHeight() + 1.0f)), 1.0f);
}

void SpectrumGridLayer::drawBandNames (juce::Graphics& g, const Settings& s)
{
    const float px = s.plotArea.getX();
    const float pw = s.plotArea.getWidth();
    g.setFont (Typography::makeBoldFont (12.0f));

    for (int i = 0; i < (int) frequencyBands.size(); ++i)
    {
        const auto& band = frequencyBands[(size_t) i];
        // Only the part of the band within the axis is used, so its name is centred in what is
        // visible; a band wholly outside ends with lo not below hi and is skipped.
        const float lo = juce::jmax (s.axis.minHz, band.fromHz);
        const float hi = juce::jmin (s.axis.maxHz, band.toHz);
        if (lo >= hi)
            continue;

        const float xa = frequencyToX (s.axis, lo, pw) + px;
        const float xb = frequencyToX (s.axis, hi, pw) + px;

        if (i == s.activeBand)
        {
            // The band being auditioned is bracketed where it does not touch the axis ends.
            g.setColour (currentPalette.accent);
            if (lo > s.axis.minHz)
                g.fillRect (std::trunc (xa), 3.0f, 1.0f, 16.0f);
            if (hi < s.axis.maxHz)
                g.fillRect (std::trunc (xb), 3.0f, 1.0f, 16.0f);
        }

        g.setColour (s.labelColour);
        g.drawText (band.name, juce::Rectangle<int> ((int) xa, 3, (int) (xb - xa), 16), juce::Justification::centred, false);

        // Each band draws only its upper edge, which also separates it from a band that starts
        // there. The audited band goes without, having its own brackets, and an edge on or beyond
        // the axis end gets no line.
        if (i != s.activeBand && s.axis.minHz < band.toHz && band.toHz < s.axis.maxHz)
        {
            g.setColour (s.gridColour);
            g.fillRect (std::trunc (frequencyToX (s.axis, band.toHz, pw) + px), 3.0f, 1.0f, 16.0f);
        }
    }

    g.setColour (s.gridColour);
    g.fillRect (px, 19.0f, pw, 1.0f);
}

void SpectrumGridLayer::drawFrequencyGrid (juce::Graphics& g, const Settings& s)
{
    const float px = s.plotArea.getX();
    const float py = s.plotArea.getY();
    const float pw = s.plotArea.getWidth();
    const float ph = s.plotArea.getHeight();

    // The fainter lines go first, so that a labelled frequency's stronger line lies on top where
    // both share a position.
    g.setColour (scaledAlpha (s.gridColour, 0.72f));
    for (const float hz : frequencyGridLines (s.axis))
        g.fillRect (std::trunc (frequencyToX (s.axis, hz, pw) + px), py, 1.0f, ph);

    // Labelled frequencies get a stronger line and their text under the plot (and the piano strip).
    g.setFont (Typography::makeLightFont (12.0f));
    // The piano strip adjoins the plot's bottom edge, so the text moves down by its height.
    const float labelTop = (s.pianoKeyboard ? keyboardStripHeight : 0.0f) + std::trunc (s.plotArea.getBottom()) + 6.0f;

    for (const auto& entry : visibleFrequencyLabels (s.axis))
    {
        const float x = frequencyToX (s.axis, entry.value, pw) + px;
        g.setColour (s.gridColour);
        g.fillRect (std::trunc (x), py, 1.0f, ph);
        g.setColour (currentPalette.scaleLabel);
        // The box is centred on the truncated line position: at x 100.7 it runs from 85 to 115.
        g.drawText (entry.text, juce::Rectangle<float> (std::trunc (x) - 15.0f, labelTop, 30.0f, 16.0f),
                    juce::Justification::centredTop, true);
    }
}

void SpectrumGridLayer::drawDbGrid (juce::Graphics& g, const Settings& s, float top, float h,
                                    std::vector<juce::Rectangle<float>>* splitLabelBoxes)
{
    const float px = s.plotArea.getX();
    const float pw = s.plotArea.getWidth();

    g.setColour (scaledAlpha (s.gridColour, 0.45f));
    // These weaker lines fall halfway between the round tens. An axis from -90 to 3 dB shows -85
    // up to -5; the line at 5 is left out.
    for (int e = -125; e <= 5; e += 10)
        if (s.axis.minDb <= (float) e && (float) e <= s.axis.maxDb)
            g.fillRect (px, std::trunc (top + dbToY (s.axis, (float) e, h)), pw, 1.0f);

    // The lines have their own loop over all visible labels, since the placed list can be shorter
    // on a split plot.
    const auto labels = visibleDbLabels (s.axis);
    for (const auto& entry : labels)
    {
        g.setColour (s.gridColour);
        g.fillRect (px, std::trunc (top + dbToY (s.axis, entry.value, h)), pw, 1.0f);
    }

    g.setColour (currentPalette.scaleLabel);
    // The single view writes every label; the halves of a split plot leave out those that
    // would overlap.
    const auto placed = splitLabelBoxes != nullptr ? SpectrumDrawing::placeDbLabels (s.axis, top, h, *splitLabelBoxes)
                                                   : SpectrumDrawing::placeDbLabels (s.axis, top, h);
    for (const auto& label : placed)
        g.drawText (label.label.text, label.box, juce::Justification::centredRight, true);
}

void SpectrumGridLayer::drawPianoKeyboard (juce::Graphics& g, const Settings& s)
{
    const juce::Rectangle<float> strip (s.plotArea.getX(), s.plotArea.getBottom(), s.plotArea.getWidth(), keyboardStripHeight);
    const float px = s.plotArea.getX();
    const float pw = s.plotArea.getWidth();
    // Keys reaching past the axis are cut off at the plot's edge, and their widths below are those
    // of the visible part.
    auto xOf = [&] (double hz) { return frequencyToX (s.axis, juce::jlimit (s.axis.minHz, s.axis.maxHz, (float) hz), pw); };

    g.setColour (keyboardWhite);
    // The white keys are one filled strip; only the separators divide it.
    g.fillRect (strip);

    const int first = juce::jlimit (0, 127, midiNoteAt (s.axis.minHz, false));
    const int last = juce::jlimit (0, 127, midiNoteAt (s.axis.maxHz, true));

    g.setColour (keyboardSeparator);
    for (int n = first; n <= last; ++n)
    {
        if (isBlackKey (n))
            continue;

        const double upper = keyUpperEdgeHz (n);
        // A separator on or outside an axis end would merely double the plot's edge.
        if (! (s.axis.minHz < upper && upper < s.axis.maxHz))
            continue;

        // Keys narrower than this would turn the strip into a grey smear of separators.
        if (xOf (upper) - xOf (keyLowerEdgeHz (n)) < 2.5f)
            continue;

        g.fillRect ((float) juce::roundToInt (xOf (upper) + px), strip.getY(), 1.0f, keyboardStripHeight);
    }

    // Drawn after the separators, so the black keys cover any that run beneath them.
    g.setColour (keyboardBlack);
    for (int n = first; n <= last; ++n)
    {
        if (! isBlackKey (n))
            continue;

        // A black key spans 0.68 of a semitone around its pitch: note 61 reaches from 60.66 to
        // 61.34.
        const double lo = noteToFrequency (n - 0.34);
        const double hi = noteToFrequency (n + 0.34);
        if (! (lo < s.axis.maxHz && hi > s.axis.minHz))
            continue;

        const float x1 = xOf (lo) + px;
        const float x2 = xOf (hi) + px;
        // At least one pixel wide, so black keys stay visible on a wide axis or when cut at its
        // end.
        g.fillRect (x1, strip.getY(), juce::jmax (1.0f, x2 - x1), keyboardStripHeight * blackKeyHeightShare);
    }

    // With a share of 0.62 this is 0.38 of the strip: a height of 20 leaves 7.6 for names, while
    // 12 leaves 4.56 and the names are omitted.
    const float spaceBelowBlackKeys = keyboardStripHeight - keyboardStripHeight * blackKeyHeightShare;
    if (spaceBelowBlackKeys < 5.0f)
        return;

    // The text box may reach up to 3 pixels into the black keys' height, but not beyond the strip.
    const float labelHeight = juce::jmin (spaceBelowBlackKeys + 3.0f, keyboardStripHeight);
    g.setFont (Typography::makeFont (juce::jmin (labelHeight, 10.0f * Typography::textScale)));

    for (int n = first; n <= last; ++n)
    {
        // Only the Cs are named, being the multiples of 12.
        if (n % 12 != 0)
            continue;

        const double lo = keyLowerEdgeHz (n);
        const double hi = keyUpperEdgeHz (n);
        if (! (lo < s.axis.maxHz && hi > s.axis.minHz))
            continue;

        const float x1 = xOf (lo) + px;
        const float x2 = xOf (hi) + px;
        // Measured on the visible part, so a C cut short by the axis end loses its name as well.
        if (x2 - x1 < 13.0f)
            continue;

        // The octave number is the note divided by 12, less 1: note 60 reads C4 and note 0 reads
        // C-1.
        g.drawText ("C" + juce::String (n / 12 - 1),
                    juce::Rectangle<float> (x1, strip.getY() + keyboardStripHeight - labelHeight, x2 - x1, labelHeight),
                    juce::Justification::centred, false);
    }
}
