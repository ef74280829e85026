#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/FftEngine.h"
#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/look/ThemePalette.h"
#include "ui/common/HintManager.h"
#include "ui/look/ToggleButton.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/CurveDrawOrder.h"
#include "ui/views/FrequencyAxis.h"
#include "ui/views/spectrum/ISpectrumControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"
#include "ui/views/spectrum/ReferenceLine.h"
#include "ui/views/spectrum/SpectrumCurveBuilder.h"

/** The central view: the live and ghost spectra of the processor's audio, analysed every hop with
    an FftEngine and painted as curves over a cached frequency grid.

    Audio arrives through the two sinks on the audio thread (only the FIFOs' producer side is
    touched there); everything else, every setter of the seven interfaces included, runs on the
    message thread. */
class SpectrumAnalyzer : public AudioVisualizerBase,
                         public IGhostDataSink,
                         public ISpectrumControls,
                         public ISpectrumDisplaySettings
{
public:
    SpectrumAnalyzer();
    ~SpectrumAnalyzer() override;

    // The guide-line operations share names with Component's. isEnabled and setEnabled stay
    // reachable here; setColour (int, Colour) on an analyser is the guide line's, while JUCE's
    // own colour ids are still set through a juce::Component reference.
    using juce::Component::isEnabled;
    using juce::Component::setEnabled;

    //============================================================================== Component
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //============================================================================== sinks
    /** Audio thread. */
    void pushGhostSamples (const juce::AudioBuffer<float>& ghost) override;

    //============================================================================== AudioVisualizerBase
    void render (juce::Graphics& g) override;
    void processNewSamples (int count) override;
    void sampleRateChanged() override;

    //============================================================================== ISpectrumControls
    void setPrimaryVisible (bool visible) override;
    void setSecondaryVisible (bool visible) override;
    void setGhostVisible (bool visible) override;
    void setFrozen (bool shouldBeFrozen) override { frozen = shouldBeFrozen; }
    bool isFrozen() const override { return frozen; }
    void setChannelMode (int mode) override;
    void setGhostSourceAvailable (bool available) override;
    void setPeakHold (bool on) override;
    bool isPeakHold() const override { return peakHold; }
    void setAudition (bool enabled, float frequencyHz, float q, bool notch) override;

    //============================================================================== IRangeSettings
    void setDbRange (float minDb, float maxDb) override;
    void setFrequencyRange (float minHz, float maxHz) override;
    float getMinDb() const override { return axis.minDb; }
    float getMaxDb() const override { return axis.maxDb; }
    float getMinFrequency() const override { return axis.minHz; }
    float getMaxFrequency() const override { return requestedMaxHz; }
    void setFollowNyquist (bool follow) override;
    bool getFollowNyquist() const override { return followNyquist; }
    float getEffectiveMaxFrequency() const override { return axis.maxHz; }

    //============================================================================== ISpectrumDisplaySettings
    void setFillMode (int mode) override;
    int getFillMode() const override { return fillMode; }
    void setHighDpi (bool on) override;
    void setShowTooltip (bool show) override;
    bool getShowTooltip() const override { return showTooltip; }
    void setInterpolation (bool on) override { interpolation = on; }
    bool getInterpolation() const override { return interpolation; }
    void setCurveSimplify (bool on) override;
    bool getCurveSimplify() const override { return curveSimplify; }
    void setBrightness (float b) override;
    float getBrightness() const override { return brightness; }
    void setFrequencyScale (int scale) override;
    int getFrequencyScale() const override { return axis.scaleMode; }
    void setSplitSpectrum (bool on) override;
    bool isSplitSpectrum() const override { return splitSpectrum; }

    //============================================================================== IColorSettings
    void setPrimaryColour (juce::Colour c) override;
    void setSecondaryColour (juce::Colour c) override;
    void setReferencePrimaryColour (juce::Colour c) override;
    void setReferenceSecondaryColour (juce::Colour c) override;
    juce::Colour getPrimaryColour() const override { return primaryColour; }
    juce::Colour getSecondaryColour() const override { return secondaryColour; }
    juce::Colour getReferencePrimaryColour() const override { return referencePrimaryColour; }
    juce::Colour getReferenceSecondaryColour() const override { return referenceSecondaryColour; }

    //============================================================================== IFftSettings
    void setFftOrder (int order) override;
    int getFftOrder() const override { return fftOrder; }
    void setOverlapFactor (int factor) override;
    int getOverlapFactor() const override { return overlapFactor; }
    void setSmoothingMode (int mode) override;
    int getSmoothingMode() const override { return smoothingMode; }
    void setCurveDecay (float decay) override;
    float getCurveDecay() const override { return curveDecay; }
    void setSlopeDb (float dbPerOctave) override;
    float getSlopeDb() const override { return slopeDb; }

    //============================================================================== IReferenceLineSettings
    int getReferenceLineCount() const override { return referenceLines.getCount(); }
    void setReferenceLineCount (int count) override;
    int addReferenceLine() override;
    void removeReferenceLine (int index) override;
    void setSlope (int index, float dbPerOctave) override;
    float getSlope (int index) const override { return referenceLines.getSlope (index); }
    void setEnabled (int index, bool enabled) override;
    bool isEnabled (int index) const override { return referenceLines.isEnabled (index); }
    void setAnchorDb (int index, float db) override;
    float getAnchorDb (int index) const override { return referenceLines.getAnchorDb (index); }
    void setColour (int index, juce::Colour colour) override;
    juce::Colour getColour (int index) const override { return referenceLines.getColour (index); }
    void setLabel (int index, const juce::String& label) override;
    juce::String getLabel (int index) const override { return referenceLines.getLabel (index); }

    //============================================================================== owner's operations
    /** Copies the theme colours (then the user's stored trace colours), rebuilds the grid and
        repaints. Called on every theme change. */
    void refreshColours();
    /** Sets the "FS" switch without calling onFullscreenToggle. */
    void setFullscreenButtonState (bool on);
    /** Ends a band audition, if one runs, and tells the owner. */
    void clearAudition();
    void setBandHints (bool on);
    void setPianoKeyboard (bool on);
    /** Brightens the ghost curves while the user listens to the reference. */
    void setListeningToGhost (bool listening);
    /** The processor's sink lock: the FIFOs are reset under it so that no delivery can overlap
        a reset. Null (the default) is for an analyser that is not registered as a sink. */
    void setSinkLock (juce::SpinLock* lock) noexcept { sinkLock = lock; }
    /** The editor's hint service, for the hover hints (null: none are posted). */
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }
    /** Clears the spectra, the display curves and the peak hold. */
    void resetAnalysis();

    /** Index of the first frequency band holding hz, or -1. */
    int bandIndexAt (float hz) const noexcept { return findFrequencyBand (hz); }
    /** The piano strip under the plot while it is shown, else empty. */
    juce::Rectangle<float> getKeyboardStrip() const noexcept;
    /** The plot and the piano strip, rounded: what hover and measurement changes repaint. */
    juce::Rectangle<int> getInteractiveBounds() const noexcept;

    enum class Curve { primary, secondary };
    /** y in component coordinates of a curve's display level at plot-relative x. */
    float curveYAt (float x, Curve curve) const noexcept;
    /** Which curve a point in the plot refers to. */
    bool isNearerSecondary (juce::Point<float> p) const noexcept;

    //============================================================================== callbacks
    std::function<void (bool enabled, float frequencyHz, float q)> onDragAudition;
    std::function<void (bool enabled, float frequencyHz, float q, bool notch)> onAuditionChanged;
    std::function<void (bool on)> onFullscreenToggle;
    std::function<void()> onDbRangeChanged;

    CurveDrawOrder curveDrawOrder;

    //============================================================================== gesture state
    struct HoverState
    {
        bool active = false;
        float x = 0.0f, y = 0.0f;
        float frequencyHz = 0.0f;
        float levelDb = 0.0f;  // not clamped to the range
    };

    struct LevelMeasurement
    {
        bool active = false;
        bool dragged = false;
        bool onSecondary = false;
        juce::Point<float> start, current;
    };

    struct DragAudition
    {
        bool active = false;
        float frequencyHz = 1000.0f;
        float q = 4.0f;
        juce::Path responsePath;
        juce::String labelText;
        int labelWidth = 0;
    };

    //============================================================================== for tests and benchmarks
    /** One signal's two analysed channels with their curves and peak hold. */
    struct CurveSet
    {
        std::vector<float> primarySpectrum, secondarySpectrum;  // newest frames, dB per bin
        std::vector<float> primaryDisplay, secondaryDisplay;    // the curves as drawn
        std::vector<float> primaryPeak, secondaryPeak;          // infinite peak hold
        juce::Path primaryPath, secondaryPath, primaryPeakPath, secondaryPeakPath;
        int hopCounter = 0;
        // Samples in the history since it last started afresh (zeros, or a join after dropped
        // samples), up to the FFT size: a frame is analysed only once its whole window holds
        // them, so no window carries the step of that start.
        int windowFill = 0;
        bool snapOnNextFrame = true;

        void reset (int numBins, float floorDb);
        void clearPaths();
        /** Raises the held peaks to the newest frames; true when any value rose. */
        bool updatePeaks (int count);
        void noteSamples (int count, int fftSize) noexcept { windowFill = std::min (fftSize, windowFill + count); }
    };

    const CurveSet& getLiveCurves() const noexcept { return live; }
    const CurveSet& getGhostCurves() const noexcept { return ghost; }
    const FrequencyAxis& getAxis() const noexcept { return axis; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins; }
    int getHopSize() const noexcept { return hopSize; }
    int getSamplesToSkip() const noexcept { return samplesToSkip; }
    float getLowFrequencyLevel() const noexcept { return lowFrequencyLevel; }
    bool isGhostShown() const noexcept { return ghostShown; }
    bool isCurveLayerDirty() const noexcept { return curveLayerDirty; }
    /** Live frames analysed since construction. */
    juce::int64 getFramesAnalysed() const noexcept { return framesAnalysed; }
    const juce::Image& getGridImage() const noexcept { return gridImage; }
    const juce::Image& getCurveLayer() const noexcept { return curveLayer; }
    const std::vector<float>& getBinPositions() const noexcept { return binX; }
    float glideFactor() const noexcept;
    const HoverState& getHover() const noexcept { return hover; }
    const LevelMeasurement& getMeasurement() const noexcept { return measurement; }
    const DragAudition& getDragAudition() const noexcept { return dragAudition; }
    int getHoverZone() const noexcept { return hoverZone; }
    int getHoveredBand() const noexcept { return hoveredBand; }
    int getActiveBand() const noexcept { return activeBand; }
    bool isActiveBandKept() const noexcept { return activeBandKeep; }

private:
    //============================================================================== analysis
    int analyseHistory (const SampleFifo& source, CurveSet& set, int count);
    bool updateDisplayCurves (float width, float height, bool newFrame, bool force);
    bool updateGhostCurves (float width, float height, bool newFrame, bool force);
    bool glideAndBuild (CurveSet& set, float width, float height, bool newFrame, bool force, bool snapped);
    void updateLowFrequencyLevel();
    void buildCurvePath (juce::Path& out, const std::vector<float>& levels, float width, float height,
                         bool closed, float yOffset);
    void rebuildBinPositions();
    void rebuildCurvePaths();
    void rebuildPeakPaths (CurveSet& set, float width, float height);
    void resetFifos();
    void setEngineFloor();
    /** Applies one setting to the live and the ghost engine alike. */
    template <typename Setting>
    void configureEngines (Setting&& setting) { setting (fftEngine); setting (ghostEngine); }
    int historyLength() const noexcept { return fftSize + fifoCapacity; }

    //============================================================================== settings helpers
    void updateFrequencyRange();
    void updateGhostShown();
    void markDirtyAndRepaint();
    void rebuildGridPathsAndRepaint();

    //============================================================================== grid
    void rebuildGridImage();
    void drawBandNames (juce::Graphics& g) const;
    void drawFrequencyGrid (juce::Graphics& g) const;
    void drawDbGrid (juce::Graphics& g, float top, float h, std::vector<juce::Rectangle<float>>& labelBoxes) const;
    void drawPianoKeyboard (juce::Graphics& g) const;
    float frequencyToPlotX (float hz) const noexcept;
    float curveHeight() const noexcept { return splitSpectrum ? plotArea.getHeight() * 0.5f : plotArea.getHeight(); }
    float keyboardHeight() const noexcept { return pianoKeyboard ? 16.0f : 0.0f; }

    //============================================================================== rendering
    void drawGlow (juce::Graphics& g) const;
    void drawCurves (juce::Graphics& g);
    void redrawCurveLayer (float scale);
    void drawCurveLayerContents (juce::Graphics& g);
    void drawGhostCurves (juce::Graphics& g);
    void drawPeakCurves (juce::Graphics& g);
    void drawCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour);
    void fillCurveGradient (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float b, float boost);
    const juce::Image& getGradientStrip (juce::Colour colour, float b, float boost, int height);
    void drawReferenceLines (juce::Graphics& g, float top);
    void drawReferenceLegend (juce::Graphics& g);
    float referenceLineFrequency (float t) const noexcept;
    float referenceLineLevel (const ReferenceLine& line, float hz) const noexcept;
    void renderOverlays (juce::Graphics& g);
    void drawDragAudition (juce::Graphics& g);
    void drawHoveredBand (juce::Graphics& g) const;
    void drawBandAudition (juce::Graphics& g) const;
    void drawHoverReadout (juce::Graphics& g) const;
    void drawMeasurement (juce::Graphics& g) const;
    void drawHoveredKey (juce::Graphics& g) const;
    float measuredLevelAt (const std::vector<float>& curve, float hz) const noexcept;

    //============================================================================== pointer
    bool isInPlot (juce::Point<float> p) const noexcept;
    bool isInBandStrip (juce::Point<float> p) const noexcept;
    void updateHover (juce::Point<float> p);
    void updateAuditionLabel();
    void startBandAudition (int band, bool keep, bool notch);
    void updateDragAudition (juce::Point<float> p);

public:
    /** The pixel-exact stroke used for every curve and guide line: whole device pixels, built
        from one-device-pixel passes when thicker than one. */
    static void strokeSnappedPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                   const juce::AffineTransform& transform, float thickness);

    /** How strokeSnappedPath draws a line of a thickness and alpha at a device scale: one stroke
        of the snapped thickness (passes 1), or passes overlapping one-device-pixel strokes,
        each of passAlpha (n shifted right and n - 1 shifted down for n device pixels). */
    struct SnappedStroke
    {
        float thickness;
        int devicePixels;
        int passes;
        float passAlpha;
    };
    static SnappedStroke snapStroke (float thickness, float scale, float alpha) noexcept;

    /** The level labels written for a level band from top over h pixels, leaving out those that
        would overlap a box already taken (which the new boxes join). */
    struct PlacedLabel
    {
        AxisLabel label;
        juce::Rectangle<float> box;
    };
    static std::vector<PlacedLabel> placeDbLabels (const FrequencyAxis& axis, float top, float h,
                                                   std::vector<juce::Rectangle<float>>& taken);

private:
    //============================================================================== members
    juce::SpinLock* sinkLock = nullptr;
    ToggleButton fullscreenButton { "FS", currentPalette.accent, 14.0f };

    // FFT and hop
    int fftOrder = 13;
    int fftSize = 8192;
    int fifoCapacity = 16384;
    int numBins = 4097;
    int overlapFactor = 4;
    int hopSize = 2048;
    FftEngine fftEngine;
    // The ghost has an engine of its own, set up alike: the "TRN" split averages over frames,
    // and one average over both signals would show the reference's tones in the live curves.
    FftEngine ghostEngine;
    int samplesToSkip = 0;
    std::vector<float> frameWindow0, frameWindow1;  // one contiguous window per frame
    juce::int64 framesAnalysed = 0;

    CurveSet live, ghost;
    SampleFifo ghostFifo { 131072, 1 };
    SpectrumCurveBuilder curveBuilder;

    // Layer caches
    juce::Image gridImage, curveLayer;
    bool gridOpaque = false;        // the grid carries the plain skin fill
    juce::Colour gridBackground;    // the fill it carries
    bool curveLayerDirty = true;
    bool curveLayerAtDeviceScale = false;
    struct GradientStrip
    {
        juce::Image image;
        juce::Colour colour;
        float brightnessKey = -1.0f;
        juce::uint32 lastUse = 0;
    };
    std::array<GradientStrip, 2> gradientStrips;
    juce::uint32 gradientClock = 0;
    float renderScale = 0.0f;
    juce::Point<float> pixelOffset;

    // Geometry and axis
    juce::Rectangle<float> plotArea;
    FrequencyAxis axis;
    float requestedMinHz = 20.0f;
    float requestedMaxHz = 20000.0f;
    bool followNyquist = true;
    std::vector<float> binX;

    // Colours
    juce::Colour primaryColour, secondaryColour, referencePrimaryColour, referenceSecondaryColour;
    juce::Colour backgroundColour, gridColour, labelColour, markerColour, auditionLabelColour;

    // Visibility
    bool primaryVisible = true;
    bool secondaryVisible = true;
    bool ghostVisible = false;
    bool ghostSourceAvailable = false;
    bool ghostShown = false;
    bool frozen = false;
    bool listeningToGhost = false;
    bool peakHold = false;

    // Display settings
    float slopeDb = 0.0f;
    int fillMode = 0;
    bool highDpi = true;
    bool showTooltip = true;
    bool interpolation = false;
    bool curveSimplify = false;
    float brightness = 1.0f;
    bool splitSpectrum = false;
    int smoothingMode = 0;
    float curveDecay = 0.95f;
    int channelMode = 0;
    float lowFrequencyLevel = 0.0f;

    // Band and keyboard state
    bool bandHints = true;
    bool pianoKeyboard = false;
    int hoveredBand = -1;
    int activeBand = -1;
    float activeBandLowHz = 0.0f;
    float activeBandHighHz = 0.0f;
    bool activeBandKeep = false;
    bool activeBandNotch = false;

    ReferenceLineSet referenceLines;

    // Pointer gestures
    HoverState hover;
    int hoverZone = 0;  // 0 outside, 1 band-name strip, 2 plot
    HintManager* hintManager = nullptr;
    HintSubscription hintSubscription;
    LevelMeasurement measurement;
    DragAudition dragAudition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
