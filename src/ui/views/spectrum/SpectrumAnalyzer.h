#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/ChannelMode.h"
#include "dsp/FftEngine.h"
#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/common/HintManager.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/ToggleButton.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/CurveDrawOrder.h"
#include "ui/views/FrequencyAxis.h"
#include "ui/views/spectrum/CurveBands.h"
#include "ui/views/spectrum/ISpectrumControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"
#include "ui/views/spectrum/ReferenceLine.h"
#include "ui/views/spectrum/SpectrumChannel.h"
#include "ui/views/spectrum/SpectrumCurveBuilder.h"
#include "ui/views/spectrum/SpectrumGridLayer.h"
#include "ui/views/spectrum/SpectrumPointerState.h"

/** The central view: the live and ghost spectra of the processor's audio, analysed every hop with
    an FftEngine and painted as curves over a cached frequency grid.

    It is composed of parts that each hold one idea: two analysis channels (live and ghost), the
    cached grid layer, the pointer-gesture state and the free stroke and label helpers; this class
    holds the settings, wires the parts together and paints the curves and overlays.

    Audio arrives through the two sinks on the audio thread (only the FIFOs' producer side is
    touched there); everything else, every setter of the seven interfaces included, runs on the
    message thread. */
class SpectrumAnalyzer : public AudioVisualizerBase,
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

    //============================================================================== AudioVisualizerBase
    void render (juce::Graphics& g) override;
    void processNewSamples (int count) override;
    void sampleRateChanged() override;
    bool analysisChangedPicture (int count) override;
    void repaintChangedPicture() override;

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
    bool isGhostVisible() const noexcept { return ghostVisible; }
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
    int getFillMode() const override { return (int) fillMode; }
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
    int getFrequencyScale() const override { return (int) axis.scaleMode; }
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
    int getSmoothingMode() const override { return (int) smoothingMode; }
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

    //============================================================================== parts
    using CurveSet = SpectrumChannel::CurveSet;
    using HoverState = SpectrumPointerState::HoverState;
    using LevelMeasurement = SpectrumPointerState::LevelMeasurement;
    using DragAudition = SpectrumPointerState::DragAudition;

    /** The analysis of the live signal and of the ghost. */
    const SpectrumChannel& getLiveChannel() const noexcept { return live; }
    const SpectrumChannel& getGhostChannel() const noexcept { return ghost; }
    /** The cached grid. */
    const SpectrumGridLayer& getGridLayer() const noexcept { return grid; }
    /** The pointer gestures' state. */
    const SpectrumPointerState& getPointer() const noexcept { return pointer; }

    //============================================================================== geometry and state
    const FrequencyAxis& getAxis() const noexcept { return axis; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    bool isGhostShown() const noexcept { return ghostShown; }
    /** The smoothed level of the lowest bins, 0..1, which drives the glow. */
    float getLowFrequencyLevel() const noexcept { return lowFrequencyLevel; }
    /** The share of the way to the newest frame that the shown curves move per tick. */
    float glideFactor() const noexcept;
    /** The cached curve layer (null while the curves are drawn straight to the screen). */
    const juce::Image& getCurveLayer() const noexcept { return curveLayer; }
    bool isCurveLayerDirty() const noexcept { return curveLayerDirty; }

private:
    //============================================================================== analysis

    bool updateDisplayCurves (float width, float height, bool newFrame, bool force);
    bool updateGhostCurves (float width, float height, bool newFrame, bool force);
    SpectrumChannel::Layout curveLayout (float width, float height) const;
    void updateLowFrequencyLevel();
    /** Counts the n newest live samples towards the silence when both channels are exactly 0. */
    void noteSilence (int n) noexcept;
    /** The whole window is digital silence and the curves, paths and glow rest at the floor, so
        analysing more silence would change nothing that shows. */
    bool isSettledInSilence() const noexcept;
    void rebuildBinPositions();
    /** The bin nearest to hz among the first count, never bin 0. */
    int nearestBin (float hz, int count) const noexcept;
    void rebuildCurvePaths();
    void rebuildPeakPaths (float width, float height);
    void rebuildGhostPeakPaths (float width, float height);
    void setEngineFloor();
    /** Applies one setting to the live and the ghost engine alike. */
    template <typename Setting>
    void configureEngines (Setting&& setting) { setting (live.getEngine()); setting (ghost.getEngine()); }
    int historyLength() const noexcept { return fftSize + fifoCapacity; }

    //============================================================================== settings helpers
    void updateFrequencyRange();
    void updateGhostShown();
    void markDirtyAndRepaint();
    void rebuildGridPathsAndRepaint();

    //============================================================================== grid
    void rebuildGridImage();
    float frequencyToPlotX (float hz) const noexcept;
    float curveHeight() const noexcept { return splitSpectrum ? plotArea.getHeight() * 0.5f : plotArea.getHeight(); }
    float keyboardHeight() const noexcept { return pianoKeyboard ? SpectrumGridLayer::keyboardStripHeight : 0.0f; }

    //============================================================================== rendering
    void drawGlow (juce::Graphics& g) const;
    void drawCurves (juce::Graphics& g);
    void redrawCurveLayer (float scale);
    void drawCurveLayerContents (juce::Graphics& g);
    void drawGhostCurves (juce::Graphics& g);
    void drawPeakCurves (juce::Graphics& g);
    void drawCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, bool secondary);
    juce::Rectangle<int> curveStrokeClip (bool secondary) const noexcept;
    void fillCurveGradient (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float b, float boost);
    const juce::Image& getGradientStrip (juce::Colour colour, float b, float boost, int height);
    void drawReferenceLines (juce::Graphics& g, float top);
    void drawReferenceLegend (juce::Graphics& g);
    float referenceLineFrequency (float t) const noexcept;
    float referenceLineLevel (const ReferenceLine& line, float hz) const noexcept;
    void renderOverlays (juce::Graphics& g);
    /** Where the curves and the glow that a paint would draw now lie. */
    CurveBands currentCurveBands() const;
    void drawDragAudition (juce::Graphics& g);
    void drawHoveredBand (juce::Graphics& g) const;
    void drawBandAudition (juce::Graphics& g) const;
    void drawHoverReadout (juce::Graphics& g) const;
    void drawMeasurement (juce::Graphics& g) const;
    void drawHoveredKey (juce::Graphics& g) const;
    float measuredLevelAt (const std::vector<float>& curve, float hz) const noexcept;

    //============================================================================== pointer
    /** What the pointer gestures see of this view and make it do. */
    class PointerHost final : public SpectrumPointerState::Host
    {
    public:
        explicit PointerHost (SpectrumAnalyzer& analyser) noexcept : owner (analyser) {}

        juce::Rectangle<float> plotBounds() const override { return owner.plotArea; }
        const FrequencyAxis& plotAxis() const override { return owner.axis; }
        bool bandNamesShown() const override { return owner.bandHints; }
        bool plotIsSplit() const override { return owner.splitSpectrum; }
        bool anyLiveCurveShown() const override { return owner.primaryVisible || owner.secondaryVisible; }
        bool pointsAtSecondary (juce::Point<float> p) const override { return owner.isNearerSecondary (p); }

        void repaintInteractiveArea() override { owner.repaint (owner.getInteractiveBounds()); }
        void repaintBandStrip() override;
        void repaintWholeView() override { owner.repaint(); }
        void hoverZoneChanged (SpectrumPointerState::HoverZone zone) override;
        void bandAuditionChanged (const SpectrumPointerState::BandAudition& audition) override;
        void dragAuditionChanged (bool enabled, float frequencyHz, float q) override;
        void clearCurves() override { owner.resetAnalysis(); }
        void zoomLevelRange (float minDb, float maxDb) override;

    private:
        SpectrumAnalyzer& owner;
    };

    //============================================================================== members
    ToggleButton fullscreenButton { "FS", currentPalette.accent, 14.0f };

    // FFT and hop
    int fftOrder = 13;
    int fftSize = 8192;
    int fifoCapacity = 16384;
    int numBins = 4097;
    int overlapFactor = 4;
    int hopSize = 2048;
    int samplesToSkip = 0;
    int silentSamples = 0;  // digital silence at the end of the live history, up to the FFT size

    SpectrumChannel live { fifo };
    SpectrumChannel ghost { *ghostFifo };
    SpectrumCurveBuilder curveBuilder;

    // Layer caches
    SpectrumGridLayer grid;
    juce::Image curveLayer;
    bool curveLayerDirty = true;
    bool curvesMoved = false;  // since the last tick's repaint decision
    CurveBands paintedCurves;  // where the curves on screen lie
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
    FillMode fillMode = FillMode::none;
    bool highDpi = true;
    bool showTooltip = true;
    bool interpolation = false;
    bool curveSimplify = false;
    float brightness = 1.0f;
    bool splitSpectrum = false;
    SmoothingMode smoothingMode = SmoothingMode::none;
    float curveDecay = 0.95f;
    ChannelMode channelMode = ChannelMode::midSide;
    float lowFrequencyLevel = 0.0f;
    static constexpr float glowFallPerFrame = 0.05f;
    static constexpr float glowVisibleStep = 0.002f;

    // Band and keyboard state
    bool bandHints = true;
    bool pianoKeyboard = false;

    ReferenceLineSet referenceLines;

    // Pointer gestures
    PointerHost pointerHost { *this };
    SpectrumPointerState pointer { pointerHost };
    HintManager* hintManager = nullptr;
    HintSubscription hintSubscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
