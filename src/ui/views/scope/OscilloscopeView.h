#pragma once

#include <atomic>
#include <vector>

#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/common/HintManager.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/scope/ScopeGestures.h"
#include "ui/views/scope/ScopeTimebase.h"
#include "ui/views/scope/ScopeTraceBuffer.h"
#include "ui/views/scope/ScopeTraceLayer.h"

/** The editor's waveform view: the two traces of the live signal in the current channel mode
    (and, fainter, those of the ghost) over a window that follows the host's tempo and bar
    position (HOST) or runs freely (FREE), optionally coloured by spectral centroid, in one lane
    or two, zoomable in time, with a level read-out and a start offset against the beat.

    The parts: ScopeTraceBuffer fills the traces, ScopeTraceLayer keeps them drawn, ScopeGrid and
    ScopeOverlays paint around them and ScopeGestures holds the zoom and the drags.

    Audio thread: pushSamples, pushGhostSamples and setTransportInfo only. Everything else runs on
    the message thread. */
class OscilloscopeView : public AudioVisualizerBase,
                         public IOscilloscopeControls
{
public:
    static constexpr int fifoCapacity = 8192;
    static constexpr int historySize = 1 << 20;

    OscilloscopeView();
    ~OscilloscopeView() override;

    //============================================================================== sinks
    /** Audio thread: the four values are kept as atomics for the next tick. */
    void setTransportInfo (double ppqAtBlockEnd, bool playing, double loopLengthBeats, double loopStartBeats) override;

    //============================================================================== IVisualizerControls
    void setPrimaryVisible (bool visible) override;
    void setSecondaryVisible (bool visible) override;
    void setGhostVisible (bool visible) override;
    void setFrozen (bool shouldBeFrozen) override { frozen = shouldBeFrozen; }
    bool isFrozen() const override { return frozen; }
    void setChannelMode (int mode) override;
    void setGhostSourceAvailable (bool available) override;

    //============================================================================== IOscilloscopeControls
    void setVerticalScale (float scale) override;
    void setTimeDivision (int index) override;
    void setSyncMode (int mode) override;
    int getSyncMode() const override { return syncMode; }
    void setFreeWindowIndex (int index) override;
    float getWindowLengthMs() const override { return windowLengthMs; }
    void setTimeOffset (double beats) override;
    double getTimeOffset() const override { return timeOffsetBeats; }
    void setBpm (double newBpm) override;
    void setSpectralColoring (bool on) override;
    bool isSpectralColoring() const override { return spectralColoring; }
    void setSplitView (bool on) override;
    bool isSplitView() const override { return splitView; }
    void setDbCursorEnabled (bool on) override;
    bool isDbCursorEnabled() const override { return dbCursorEnabled; }
    void setDisplayBrightness (float brightness) override;
    float getDisplayBrightness() const override { return displayBrightness; }

    //============================================================================== AudioVisualizerBase
    void render (juce::Graphics& g) override;
    void processNewSamples (int count) override;
    void sampleRateChanged() override;

    //============================================================================== Component
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    //============================================================================== owner's operations
    /** Copies the theme's colours (not the trace colours), rebuilds the grid and repaints. */
    void refreshColours();
    /** The analyser's four trace colours; redraws the traces. */
    void setTraceColours (juce::Colour primary, juce::Colour secondary, juce::Colour refPrimary, juce::Colour refSecondary);
    /** The trace kinds (0 ghost, 1 primary, 2 secondary) bottom first; redraws the traces. */
    void setTraceOrder (std::vector<int> order);
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    void updateWindowLength();
    void clearTraces();
    void loadTraceDrawOrder();
    void rebuildGridImage();
    void drawNewSegments (int from, int to);
    void clearTraceColumns (int from, int to);
    void clearOutsideLoop();
    void updateHint (bool altDown);

    //============================================================================== set through the two setters above; read when drawing
    juce::Colour primaryColour, secondaryColour, referencePrimaryColour, referenceSecondaryColour;
    std::vector<int> traceOrder { 0, 1, 2 };
    bool needsFullRedraw = true;
    int framesSinceOffsetMove = 0;  // renders since a drag last shifted the trace image
    HintManager* hintManager = nullptr;

    //============================================================================== for tests and benchmarks
    const ScopeTraceBuffer& getTraces() const noexcept { return traces; }
    const ScopeTraceLayer& getTraceLayer() const noexcept { return traceLayer; }
    const ScopeGestures& getGestures() const noexcept { return gestures; }
    juce::Rectangle<float> getPlotBounds() const noexcept { return plotBounds; }
    const juce::Image& getGridImage() const noexcept { return gridImage; }
    float getVerticalScale() const noexcept { return verticalScale; }
    int getTimeDivision() const noexcept { return timeDivisionIndex; }
    int getFreeWindowIndex() const noexcept { return freeWindowIndex; }
    double getBpm() const noexcept { return bpm; }
    int getChannelMode() const noexcept { return channelMode; }
    bool isCursorVisible() const noexcept { return cursorVisible; }
    const HintSubscription& getHintSubscription() const noexcept { return hintSubscription; }
    /** The badge text shown now (empty when hidden). */
    juce::String getOffsetBadgeText() const;

private:
    class LayerCanvas;

    bool isHostMode() const noexcept { return ScopeTimebase::toSyncMode (syncMode) == ScopeTimebase::SyncMode::host; }
    bool isGhostShown() const noexcept { return ghostVisible && ghostSourceAvailable; }
    ScopeTraceBuffer::Timing currentTiming() const noexcept;
    ScopeTraceBuffer::Transport readTransport() const noexcept;
    ScopeTraceLayer::Style currentStyle() const noexcept;
    void redrawTraceLayer();
    /** The cached grid; around the plot only when the trace layer covers the plot opaquely. */
    void drawGrid (juce::Graphics& g, bool plotCovered);
    void markForRedraw();
    void viewMoved();
    void updateCursorPosition (juce::Point<float> p);
    void applyGesture (const ScopeGestures::Outcome& outcome);

    double bpm = 120.0;
    int timeDivisionIndex = 2;
    int syncMode = 0;
    int freeWindowIndex = 1;
    float windowLengthMs = 500.0f;
    double timeOffsetBeats = 0.0;
    float verticalScale = 0.75f;
    bool spectralColoring = false;
    bool splitView = false;
    bool dbCursorEnabled = true;
    bool cursorVisible = false;
    juce::Point<float> cursorPosition;
    float displayBrightness = 1.0f;
    int channelMode = 0;
    bool frozen = false;
    bool primaryVisible = true;
    bool secondaryVisible = true;
    bool ghostVisible = false;
    bool ghostSourceAvailable = false;
    bool mouseOver = false;

    juce::Colour ghostBaseColour, backgroundColour, gridColour, labelColour;

    ScopeTraceBuffer traces;
    ScopeTraceLayer traceLayer;
    ScopeGestures gestures;

    juce::Image gridImage;
    bool gridOpaque = false;       // the grid carries the plain skin fill
    juce::Colour gridBackground;   // the fill it carries
    juce::Rectangle<float> plotBounds;
    float renderScale = 0.0f;
    juce::Point<float> pixelPhase;

    // Written by the audio thread once per block; a tick may combine two blocks' values, which
    // the jump tolerance absorbs.
    std::atomic<double> ppqPosition { 0.0 };
    std::atomic<bool> isPlaying { false };
    std::atomic<double> loopLengthBeats { 0.0 };
    std::atomic<double> loopStartBeats { 0.0 };

    HintSubscription hintSubscription;
    juce::MouseCursor draggingHand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeView)
};
