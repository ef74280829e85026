/*
 * Turns live stereo history into a goniometer picture, a correlation value and octave
 * correlations, stacked from top to bottom. resized() fixes the three areas and the goniometer
 * square, from which the persistence image takes its size. processNewSamples() then advances the
 * analysers, and render() paints whatever values they hold. Only the goniometer display in use is
 * advanced, so a mode change clears both and neither comes back with an old picture.
 */
#include "ui/views/meters/StereoMeteringPanel.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/SkinBackground.h"
#include "ui/views/CachedLayer.h"
#include "ui/views/meters/StereoMeteringDrawing.h"

namespace
{
constexpr int titleHeight = 20;
constexpr int correlationHeight = 62;
constexpr int reserveBelowGoniometer = 158;
constexpr int minGoniometerHeight = 60;
} // namespace

StereoMeteringPanel::StereoMeteringPanel() : AudioVisualizerBase (8192, OctaveCorrelation::fftSize) {}

StereoMeteringPanel::~StereoMeteringPanel()
{
    stopTimer();
    hoverHint.reset();
}

void StereoMeteringPanel::setGoniometerMode (GoniometerMode mode)
{
    if (mode == goniometerMode)
        return;

    goniometerMode = mode;
    polar.clear();
    persistence.clear (currentPalette.background);
    repaint();
}

void StereoMeteringPanel::processNewSamples (int count)
{
    if (count <= 0 || ! isVisible())
        return;

    const auto history = StereoHistory::of (fifo);
    // Seconds covered by the new samples, so 480 samples at 48000 Hz give 0.01. The lower limit of
    // 1.0 keeps a rate of zero from dividing.
    const float dt = (float) ((double) count / juce::jmax (sampleRate, 1.0));

    if (goniometerMode == GoniometerMode::polar)
        polar.update (history, dt);
    else
        persistence.update (history, currentPalette.background, currentPalette.primaryTrace);

    correlation.update (history);
    octaves.update (history, sampleRate, dt);
}

void StereoMeteringPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // For a 200 by 400 panel, 400 - 158 leaves 242, so the width limits g to 200. The correlation
    // area then starts at 200 and the octave area at 262 with 138 left.
    const int g = h - reserveBelowGoniometer < minGoniometerHeight ? minGoniometerHeight
                                                                   : juce::jmin (w, h - reserveBelowGoniometer);

    goniometerArea = { 0, 0, w, juce::jmin (h, g) };
    correlationArea = { 0, g, w, juce::jmin (juce::jmax (h - g, 0), correlationHeight) };
    octaveArea = { 0, g + correlationHeight, w, juce::jmax (h - g - correlationHeight, 0) };

    // The side never falls below 1, even where g or the width leaves no room. With w and g both
    // 200 it is 180, centred at x = 10.
    const int d = juce::jmax (1, juce::jmin (w, g - titleHeight));
    goniometerSquare = { (w - d) / 2, titleHeight + (juce::jmax (0, juce::jmin (h, g) - titleHeight) - d) / 2, d, d };

    rebuildPersistenceImage();
}

void StereoMeteringPanel::rebuildPersistenceImage()
{
    persistence.rebuild (goniometerSquare.getWidth(), CachedLayer::renderScaleOf (*this), currentPalette.background);
}

void StereoMeteringPanel::mouseEnter (const juce::MouseEvent&)
{
    if (hintManager != nullptr)
        hoverHint = hintManager->addHint ("DRAG", "Divider resize  |  Gonio  |  Correlation / Octave", HintManager::hoverPriority);
}

void StereoMeteringPanel::mouseExit (const juce::MouseEvent&)
{
    hoverHint.reset();
}

void StereoMeteringPanel::render (juce::Graphics& g)
{
    paintSkinBackground (g, *this);

    // Must run before the image's address is handed to the drawing below, so a new scale is
    // painted in this same frame.
    if (persistence.exists() && CachedLayer::renderScaleChanged (*this, cachedRenderScale))
        rebuildPersistenceImage();

    StereoMeteringDrawing::GoniometerContent gonio;
    gonio.area = goniometerArea;
    gonio.square = goniometerSquare;
    gonio.polar = goniometerMode == GoniometerMode::polar;
    gonio.bins = &polar.getBins();
    gonio.image = &persistence.getImage();
    StereoMeteringDrawing::drawGoniometer (g, gonio);

    g.setColour (currentPalette.outline);
    g.fillRect (0, goniometerArea.getBottom(), getWidth(), 1);

    StereoMeteringDrawing::drawCorrelationMeter (g, correlationArea, correlation.getValue());

    g.setColour (currentPalette.outline);
    g.fillRect (0, correlationArea.getBottom(), getWidth(), 1);

    StereoMeteringDrawing::drawOctaveCorrelation (g, octaveArea, octaves.getValues());
}
