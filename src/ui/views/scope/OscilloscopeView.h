#pragma once

// STAND-IN until the oscilloscope is built: an audio and ghost sink that stores its clamped
// controls and paints its background only, with the members the editor touches.

#include <algorithm>
#include <cmath>

#include "ui/common/HintManager.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/scope/IOscilloscopeControls.h"

/** The waveform view. Message thread, except the sinks (audio thread). */
class OscilloscopeView : public AudioVisualizerBase,
                         public IGhostDataSink,
                         public IOscilloscopeControls
{
public:
    OscilloscopeView() : AudioVisualizerBase (8192, 8192) { refreshColours(); }

    /** Audio thread. */
    void pushGhostSamples (const juce::AudioBuffer<float>& block) override { ghostFifo.pushBuffer (block); }

    void render (juce::Graphics& g) override { paintSkinBackground (g, *this); }
    void processNewSamples (int) override {}

    void setPrimaryVisible (bool v) override        { primaryVisible = v; needsFullRedraw = true; }
    void setSecondaryVisible (bool v) override      { secondaryVisible = v; needsFullRedraw = true; }
    void setGhostVisible (bool v) override          { ghostVisible = v; needsFullRedraw = true; }
    void setFrozen (bool f) override                { frozen = f; }
    bool isFrozen() const override                  { return frozen; }
    void setChannelMode (int m) override            { channelMode = (m >= 1 && m <= 3) ? m : 0; }
    void setGhostSourceAvailable (bool a) override  { ghostSourceAvailable = a; }

    void setVerticalScale (float f) override        { verticalScale = std::isfinite (f) ? juce::jlimit (0.1f, 5.0f, f) : verticalScale; }
    void setTimeDivision (int i) override           { timeDivisionIndex = juce::jlimit (0, 7, i); }
    void setSyncMode (int m) override               { syncMode = m == 1 ? 1 : 0; }
    int getSyncMode() const override                { return syncMode; }
    void setFreeWindowIndex (int i) override        { freeWindowIndex = juce::jlimit (0, 5, i); }
    void setTimeOffset (double b) override
    {
        timeOffsetBeats = std::isfinite (b) ? b - 32.0 * std::floor (b / 32.0) : 0.0;
        if (timeOffsetBeats >= 32.0)
            timeOffsetBeats = 0.0;
    }
    double getTimeOffset() const override           { return timeOffsetBeats; }
    void setBpm (double b) override                 { bpm = std::isfinite (b) ? std::max (20.0, b) : bpm; }
    void setSpectralColoring (bool on) override     { spectralColoring = on; }
    bool isSpectralColoring() const override        { return spectralColoring; }
    void setSplitView (bool on) override            { splitView = on; }
    bool isSplitView() const override               { return splitView; }
    void setDbCursorEnabled (bool on) override      { dbCursorEnabled = on; }
    bool isDbCursorEnabled() const override         { return dbCursorEnabled; }
    void setDisplayBrightness (float b) override    { displayBrightness = std::isfinite (b) ? juce::jlimit (0.0f, 2.0f, b) : displayBrightness; }
    float getDisplayBrightness() const override     { return displayBrightness; }

    /** Copies the theme colours and repaints. */
    void refreshColours()
    {
        backgroundColour = currentPalette.background;
        needsFullRedraw = true;
        repaint();
    }

    double bpm = 120.0;
    int timeDivisionIndex = 2;
    int syncMode = 0;
    int freeWindowIndex = 1;
    double timeOffsetBeats = 0.0;
    float verticalScale = 0.75f;
    bool spectralColoring = false;
    bool splitView = false;
    bool dbCursorEnabled = true;
    float displayBrightness = 1.0f;
    int channelMode = 0;
    bool frozen = false;
    bool primaryVisible = true;
    bool secondaryVisible = true;
    bool ghostVisible = false;
    bool ghostSourceAvailable = false;
    juce::Colour primaryColour, secondaryColour, referencePrimaryColour, referenceSecondaryColour;
    juce::Colour backgroundColour;
    bool needsFullRedraw = true;
    HintManager* hintManager = nullptr;

private:
    SampleFifo ghostFifo { 8192, 8192 };
};
