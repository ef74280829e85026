#pragma once

#include <functional>

#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/waterfall/WaterfallAnalysis.h"
#include "ui/views/waterfall/WaterfallColourMap.h"
#include "ui/views/waterfall/WaterfallPlotImage.h"
#include "ui/views/waterfall/WaterfallReadout.h"

class HintManager;

/** The spectrogram view: every row one short-time spectrum of the newest samples (plain, or
    reassigned so that steady tones sit on their true frequency), every column one frequency of
    the axis, newest row on top. With a ghost signal shown the plot splits: live above, the
    reference ("REF") below, each with its own analysis and row image.

    The audio thread only pushes into the two FIFOs (pushSamples, pushGhostSamples); every other
    operation runs on the message thread. */
class WaterfallView : public AudioVisualizerBase
{
public:
    using PlotImage = WaterfallPlotImage;
    using HoverProbe = WaterfallHoverProbe;

    /** Both FIFOs hold this many frames at every FFT size, more than two frames of the largest. */
    static constexpr int fifoCapacity = 16384;

    /** Message thread. Ready to write rows once fftSize samples have arrived. */
    WaterfallView();
    ~WaterfallView() override;

    /** Asked before the read-out box is drawn; unset or true shows it, false leaves the crosshair. */
    std::function<bool()> shouldShowTooltip;

    //============================================================================== operations
    /** 11..13 (clamped): a new FFT size prepares the analysis again, restarts the warm-up and
        clears the rows; the current order changes nothing. */
    void setFftOrder (int order);
    /** 1..1000 (clamped); the rows already written keep their spacing. */
    void setRowsPerSecond (int rows);
    /** 0 "JET", 1 "FIRE", 2 "VIRID", 3 "MONO" (clamped); recolours the rows without analysis. */
    void setColourScheme (int scheme);
    void setFollowNyquist (bool follow);
    void setGhostVisible (bool visible);
    void setGhostSourceAvailable (bool available);
    /** 0 "M/S", 1 "L/R", 2 "TRN", 3 "L+R"; other values are 0. */
    void setChannelMode (int mode);
    void setReassignment (bool on);
    void setFrozen (bool shouldBeFrozen) noexcept { frozen = shouldBeFrozen; }
    /** 0..2 (clamped; non-finite values are ignored): the gain of rows written from now on. */
    void setBrightness (float newBrightness) noexcept;
    /** Empties both row images and repaints. */
    void clearHistory();
    /** Takes the theme's colours again and clears the rows. */
    void refreshColours();
    /** Kept for the editor; the view posts no hints. */
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }
    HintManager* getHintManager() const noexcept { return hintManager; }
    /** Places the plot and its halves for the current size, scale and pixel phase. */
    void layoutPlots();
    /** Takes the frequency range again from the rate, the FFT size and the follow-Nyquist flag. */
    void updateFrequencyRange() { analysis.updateFrequencyRange(); }

    //============================================================================== sinks and base
    void render (juce::Graphics& g) override;
    void processNewSamples (int count) override;
    void sampleRateChanged() override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    //============================================================================== drawing and lookup
    void drawPlotImage (juce::Graphics& g, const PlotImage& plot) const;
    void drawFrequencyGrid (juce::Graphics& g) const;
    void drawTimeAxis (juce::Graphics& g) const;
    void drawLegend (juce::Graphics& g) const;
    void drawHoverReadout (juce::Graphics& g) const;
    /** What lies under a point of the component. */
    HoverProbe probeAt (juce::Point<float> p) const;

    //============================================================================== state, for the owner and tests
    int getFftOrder() const noexcept { return analysis.getFftOrder(); }
    int getFftSize() const noexcept { return analysis.getFftSize(); }
    int getNumBins() const noexcept { return analysis.getNumBins(); }
    int getRowsPerSecond() const noexcept { return analysis.getRowsPerSecond(); }
    int getHopSize() const noexcept { return analysis.getHopSize(); }
    int getHopAccumulator() const noexcept { return analysis.getHopAccumulator(); }
    int getWarmUpRemaining() const noexcept { return analysis.getWarmUpRemaining(); }
    int getChannelMode() const noexcept { return analysis.getChannelMode(); }
    bool isReassignmentEnabled() const noexcept { return analysis.reassignEnabled; }
    bool getFollowNyquist() const noexcept { return analysis.getFollowNyquist(); }
    const FrequencyAxis& getAxis() const noexcept { return analysis.getAxis(); }
    const WaterfallAnalysis& getAnalysis() const noexcept { return analysis; }
    bool isSplitActive() const noexcept { return splitActive; }
    bool isFrozen() const noexcept { return frozen; }
    int getColourScheme() const noexcept { return colourScheme; }
    const WaterfallColourTable& getColourTable() const noexcept { return colourTable; }
    float getBrightness() const noexcept { return brightness; }
    juce::Rectangle<int> getPlotBounds() const noexcept { return plotBounds; }
    const PlotImage& getMainPlot() const noexcept { return mainPlot; }
    const PlotImage& getRefPlot() const noexcept { return refPlot; }
    float getRenderScale() const noexcept { return renderScale; }
    bool isHovering() const noexcept { return hovering; }

private:
    void prepareForOrder (int order);
    void updateSplit();
    void pushRow (PlotImage& plot, const std::vector<float>& columns);

    WaterfallAnalysis analysis;

    bool splitActive = false;
    bool ghostVisible = false;
    bool ghostSourceAvailable = false;

    juce::Rectangle<int> plotBounds;
    float renderScale = 1.0f;
    juce::Point<float> pixelPhase;
    PlotImage mainPlot, refPlot;

    int colourScheme = 0;
    WaterfallColourTable colourTable;
    float brightness = 1.0f;
    bool frozen = false;

    juce::Colour backgroundColour, labelColour, gridColour;
    HintManager* hintManager = nullptr;
    bool hovering = false;
    juce::Point<float> hoverPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaterfallView)
};
