// The analyser's side of its background grid: the plot geometry, and the settings that redraw the
// cached grid layer.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <cmath>

#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/views/CachedLayer.h"

// Frequencies beyond the axis land on the plot's nearest edge. The result includes the plot's left
// offset.
float SpectrumAnalyzer::frequencyToPlotX (float hz) const noexcept
{
    const float clamped = juce::jlimit (axis.minHz, axis.maxHz, hz);
    return frequencyToX (axis, clamped, plotArea.getWidth()) + plotArea.getX();
}

void SpectrumAnalyzer::setBandHints (bool on)
{
    // The band names lie in the margin above the plot, so its area does not change and the curve
    // paths can stay.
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
    // Has to follow the grid rebuild, which sets the new plot area and bin positions.
    rebuildCurvePaths();
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::rebuildGridImage()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // Leaves margins of 40 left, 22 right, 24 above and 26 below, plus the keyboard: 800 by 400
    // without a keyboard gives a plot of 738 by 350.
    plotArea = { 40.0f, 24.0f, (float) getWidth() - 62.0f, (float) getHeight() - keyboardHeight() - 50.0f };
    renderScale = CachedLayer::renderScaleOf (*this);
    pixelOffset = getPixelPhase (*this);

    SpectrumGridLayer::Settings settings;
    settings.width = getWidth();
    settings.height = getHeight();
    settings.plotArea = plotArea;
    settings.axis = axis;
    settings.bandHints = bandHints;
    settings.pianoKeyboard = pianoKeyboard;
    settings.splitSpectrum = splitSpectrum;
    settings.activeBand = pointer.getBandAudition().band;
    settings.gridColour = gridColour;
    settings.labelColour = labelColour;
    settings.scale = renderScale;
    settings.pixelOffset = pixelOffset;
    settings.opaque = ! SkinBackground::getInstance().hasPicture();
    settings.background = currentPalette.background;
    grid.rebuild (settings);

    // Comes after the plot area is set, so the positions match the new width.
    rebuildBinPositions();
}
