/*
 * Turns the newest audio samples into spectrogram rows and paints them with axes, legend and hover
 * read-out. processNewSamples asks the analysis how many rows are due, has the FIFO histories
 * analysed once per shown half and writes the result into that half's row image; painting draws
 * those images without any analysis. Bounds, render scale and pixel phase are set in layoutPlots
 * and shared by drawing and hover lookup. Settings that change what a column stands for drop the
 * rows written under the old setting, while a new colour scheme recolours them.
 */
#include "ui/views/waterfall/WaterfallView.h"

#include <cmath>

#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/CachedLayer.h"
#include "ui/views/waterfall/WaterfallAxes.h"

namespace
{
// Room around the plot: the time axis on the left, the legend above, the frequency labels below.
constexpr int plotLeft = 40, plotTop = 24, plotRightMargin = 22, plotBottomMargin = 26;
// Vertical space between the halves; layoutPlots takes it out of the live half's share.
constexpr int splitGap = 4;
} // namespace

// The table is built for jet here because colourScheme already starts at 0, so setColourScheme (0)
// would return early and build nothing.
WaterfallView::WaterfallView()
    : AudioVisualizerBase (fifoCapacity, 4096, { fifoCapacity, 4096 }),
      colourTable (buildColourLut (WaterfallColourScheme::jet))
{
    // The colours come before prepareForOrder, whose clearHistory fills both images with
    // backgroundColour.
    backgroundColour = currentPalette.background;
    labelColour = currentPalette.textDim;
    gridColour = currentPalette.grid.withAlpha ((juce::uint8) 128);
    // An opaque component promises JUCE to cover its whole area, so render has to begin with a
    // full background.
    setOpaque (true);

    // The whole preparation runs here: the order starts at its default, so a setFftOrder with
    // it would change nothing and leave the FIFOs, histories and warm-up unset.
    prepareForOrder (analysis.getFftOrder());
}

WaterfallView::~WaterfallView()
{
    // Stopped while this class's members still exist; by the time the base destructor runs they
    // are gone.
    stopTimer();
}

//==============================================================================
void WaterfallView::setFftOrder (int order)
{
    // Clamped before the comparison, so that asking for 20 while 13 is active counts as no change
    // and keeps the rows.
    const int o = juce::jlimit (11, 13, order);
    if (o != analysis.getFftOrder())
        prepareForOrder (o);
}

void WaterfallView::prepareForOrder (int order)
{
    // The analysis goes first: getFftSize must already give the new size when the sample histories
    // are sized from it.
    analysis.prepare (order);
    const int size = analysis.getFftSize();
    setHistorySize (size);
    resetFifos (fifoCapacity);
    clearHistory();
}

void WaterfallView::setRowsPerSecond (int rows)
{
    analysis.setRowsPerSecond (rows);
}

void WaterfallView::setColourScheme (int scheme)
{
    // Brought into range before the comparison, so an out-of-range index that lands on the active
    // scheme leaves the images alone.
    const int s = (int) toWaterfallColourScheme (scheme);
    if (s == colourScheme)
        return;

    colourScheme = s;
    // The new table has to be ready before the two recolour calls, which read it.
    colourTable = buildColourLut (toWaterfallColourScheme (s));
    mainPlot.recolour (colourTable, backgroundColour);
    refPlot.recolour (colourTable, backgroundColour);
    repaint();
}

void WaterfallView::setFollowNyquist (bool follow)
{
    if (follow == analysis.getFollowNyquist())
        return;

    analysis.setFollowNyquist (follow);
    // The frequency range depends on this flag, so old columns would stand at the wrong place on
    // the new axis.
    clearHistory();
}

void WaterfallView::setGhostVisible (bool visible)
{
    ghostVisible = visible;
    updateSplit();
}

void WaterfallView::setGhostSourceAvailable (bool available)
{
    ghostSourceAvailable = available;
    updateSplit();
}

void WaterfallView::updateSplit()
{
    // Both conditions are needed. Making the ghost visible without a source leaves split at false,
    // equal to splitActive, and the rows survive.
    const bool split = ghostVisible && ghostSourceAvailable;
    if (split == splitActive)
        return;

    // Set before layoutPlots, which reads it to decide whether the plot is divided. The clear
    // afterwards lets both halves start empty together.
    splitActive = split;
    layoutPlots();
    clearHistory();
}

void WaterfallView::setChannelMode (int mode)
{
    // No range check or comparison is made here; the return value decides whether the rows are
    // dropped.
    if (analysis.setChannelMode (mode))
        clearHistory();
}

void WaterfallView::setReassignment (bool on)
{
    if (on == analysis.reassignEnabled)
        return;

    analysis.reassignEnabled = on;
    clearHistory();
}

void WaterfallView::setBrightness (float newBrightness) noexcept
{
    // NaN fails both comparisons inside jlimit and would pass through as the gain, so it is caught
    // first. Infinity is ignored too, not clamped to 2.
    if (std::isfinite (newBrightness))
        brightness = juce::jlimit (0.0f, 2.0f, newBrightness);
}

void WaterfallView::clearHistory()
{
    // Empties the row images alone: the FIFOs, sample histories and warm-up stay as they are.
    mainPlot.clear (backgroundColour);
    refPlot.clear (backgroundColour);
    repaint();
}

void WaterfallView::refreshColours()
{
    backgroundColour = currentPalette.background;
    labelColour = currentPalette.textDim;
    gridColour = currentPalette.grid.withAlpha ((juce::uint8) 128);
    clearHistory();
}

//==============================================================================
void WaterfallView::sampleRateChanged()
{
    // The new rate goes to the analysis first; the rows are then dropped because their columns
    // belong to the old rate.
    analysis.setSampleRate (sampleRate);
    clearHistory();
}

void WaterfallView::processNewSamples (int count)
{
    // Frozen or hidden, the ghost is dropped as it comes; the live history keeps filling, so a
    // row written after a pause still shows the newest samples.
    if (frozen || ! isVisible())
    {
        // Returning before takeRowsDue keeps paused samples out of the row count, so resuming
        // brings no burst of overdue rows.
        discardGhostFifo();
        return;
    }

    // Drained even when no row turns out to be due, so that the ghost history is up to date when
    // it is analysed.
    drainGhostFifo();

    // However many rows are due, one analysis per half serves them all.
    const int rows = analysis.takeRowsDue (count);
    if (rows == 0)
        return;

    // layoutPlots gives both halves the same width, so this column count fits the reference half
    // too.
    const int columns = mainPlot.getWidth();
    analysis.analyseFrame (analysis.main, fifo.getHistory (0), fifo.getHistory (1), fifo.getHistoryWritePos(), columns);
    if (splitActive)
        analysis.analyseFrame (analysis.ghost, ghostFifo->getHistory (0), ghostFifo->getHistory (1),
                               ghostFifo->getHistoryWritePos(), columns);

    // With three rows due, the same columns are written three times, and both halves advance by
    // the same number of rows.
    for (int i = 0; i < rows; ++i)
    {
        pushRow (mainPlot, analysis.main.columns);
        if (splitActive)
            pushRow (refPlot, analysis.ghost.columns);
    }
}

void WaterfallView::pushRow (PlotImage& plot, const std::vector<float>& columns)
{
    // Brightness takes effect as the row is written. The dB range is read from the same axis that
    // the legend uses.
    const auto& axis = analysis.getAxis();
    plot.pushRow (columns, renderScale, brightness, axis.minDb, axis.maxDb, colourTable);
}

//==============================================================================
void WaterfallView::resized()
{
    layoutPlots();
    updateFrequencyRange();
}

void WaterfallView::layoutPlots()
{
    // Both values are kept because render compares them with the current ones to notice when the
    // layout is out of date.
    renderScale = CachedLayer::renderScaleOf (*this);
    pixelPhase = getPixelPhase (*this);

    // The margins can exceed a small component: a width of 50 gives 50 - 40 - 22 = -12, which
    // becomes 0.
    plotBounds = { plotLeft, plotTop, juce::jmax (0, getWidth() - plotLeft - plotRightMargin),
                   juce::jmax (0, getHeight() - plotTop - plotBottomMargin) };

    juce::Rectangle<int> mainBounds = plotBounds, refBounds;
    if (splitActive)
    {
        // The REF half takes the smaller share; a gap keeps the two pictures apart.
        const int h = plotBounds.getHeight();
        // A height of 301 gives refHeight 297 / 2 = 148 and rest 153, so the live half gets 149
        // and the gap 4. At a height of 3 both halves end up at 0, not below it.
        const int refHeight = juce::jmin (h, juce::jmax (0, (h - splitGap) / 2));
        const int rest = h - refHeight;
        mainBounds = { plotBounds.getX(), plotBounds.getY(), plotBounds.getWidth(), rest - juce::jmin (splitGap, rest) };
        refBounds = { plotBounds.getX(), plotBounds.getY() + rest, plotBounds.getWidth(), refHeight };
    }

    // Without a split refBounds is still empty here, and render tests splitActive and the image
    // before drawing the REF half.
    mainPlot.allocate (mainBounds, renderScale, pixelPhase, backgroundColour);
    refPlot.allocate (refBounds, renderScale, pixelPhase, backgroundColour);
}

//==============================================================================
void WaterfallView::render (juce::Graphics& g)
{
    paintSkinBackground (g, *this);

    // Scale and pixel offset can change without a resize, for instance when the window moves to
    // another display, so each paint checks them before drawing the images.
    const bool scaleMoved = CachedLayer::renderScaleChanged (*this, renderScale);
    const bool phaseMoved = CachedLayer::pixelOffsetChanged (*this, pixelPhase);
    if (scaleMoved || phaseMoved)
        layoutPlots();

    drawPlotImage (g, mainPlot);

    if (splitActive && refPlot.image.isValid())
    {
        drawPlotImage (g, refPlot);
        g.setColour (currentPalette.referencePrimaryTrace);
        g.setFont (WaterfallAxes::scaledFont (12.0f));
        g.drawText ("REF", juce::Rectangle<int> (refPlot.bounds.getX() + 4, refPlot.bounds.getY() + 2, 40, 14),
                    juce::Justification::centredLeft, false);
    }

    const bool hasPlot = plotBounds.getWidth() > 0 && plotBounds.getHeight() > 0;
    if (hasPlot)
        drawFrequencyGrid (g);
    drawTimeAxis (g);
    if (hasPlot)
        drawLegend (g);
    // Drawn last so that the read-out lies over the plots, grid and legend.
    if (hovering)
        drawHoverReadout (g);
}

void WaterfallView::drawPlotImage (juce::Graphics& g, const PlotImage& plot) const
{
    plot.draw (g, renderScale, pixelPhase);
}

void WaterfallView::drawFrequencyGrid (juce::Graphics& g) const
{
    WaterfallAxes::drawFrequencyGrid (g, analysis.getAxis(), plotBounds, gridColour, labelColour);
}

void WaterfallView::drawTimeAxis (juce::Graphics& g) const
{
    WaterfallAxes::drawTimeAxis (g, mainPlot.bounds, getRowsPerSecond(), true, gridColour, labelColour);
    if (splitActive)
        WaterfallAxes::drawTimeAxis (g, refPlot.bounds, getRowsPerSecond(), false, gridColour, labelColour);
}

void WaterfallView::drawLegend (juce::Graphics& g) const
{
    // Uses the current brightness, the one the next row will be written with.
    WaterfallAxes::drawLegend (g, plotBounds, analysis.getAxis(), colourTable, brightness, gridColour, labelColour);
}

void WaterfallView::drawHoverReadout (juce::Graphics& g) const
{
    const auto probe = probeAt (hoverPosition);
    const auto half = probe.inReferenceHalf ? refPlot.bounds : mainPlot.bounds;
    // Calling an empty std::function throws, so it is tested first. Unset gives ! (false), which
    // shows the box; a callback returning false gives ! (true), which hides it.
    const bool showBox = ! (shouldShowTooltip && ! shouldShowTooltip());
    WaterfallReadout::draw (g, probe, hoverPosition, plotBounds, half, showBox);
}

WaterfallView::HoverProbe WaterfallView::probeAt (juce::Point<float> p) const
{
    // Carries the scale and phase that the images were laid out with, so the lookup matches the
    // pixels on screen.
    const WaterfallReadout::ProbeContext context { analysis.getAxis(), renderScale, pixelPhase, getRowsPerSecond() };

    if (mainPlot.bounds.toFloat().contains (p))
        return WaterfallReadout::probeHalf (mainPlot, false, p, context);
    if (splitActive && refPlot.bounds.toFloat().contains (p))
        return WaterfallReadout::probeHalf (refPlot, true, p, context);
    // Reached outside the plot and also in the gap between the halves, which lies within
    // plotBounds but in neither image.
    return {};
}

//==============================================================================
void WaterfallView::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool inside = plotBounds.toFloat().contains (p);

    // The first move out of the plot still goes on, because one more repaint has to erase the
    // read-out.
    if (! inside && ! hovering)
        return;

    hovering = inside;
    hoverPosition = p;
    repaint();
}

void WaterfallView::mouseExit (const juce::MouseEvent&)
{
    // Covers the pointer leaving the component straight from the plot, when no mouseMove outside
    // the plot has ended the hover.
    if (! hovering)
        return;

    hovering = false;
    repaint();
}
