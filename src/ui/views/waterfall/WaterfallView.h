#pragma once

// STAND-IN until the waterfall is built: an audio and ghost sink that stores its clamped settings
// and paints its background only, with the members the editor and the display-state binder touch.

#include <cmath>
#include <functional>

#include "ui/common/HintManager.h"
#include "ui/look/SkinBackground.h"
#include "ui/views/AudioVisualizerBase.h"

/** The scrolling spectrogram. Message thread, except the sinks (audio thread). */
class WaterfallView : public AudioVisualizerBase,
                      public IGhostDataSink
{
public:
    WaterfallView() : AudioVisualizerBase (16384, 4096) {}

    /** Audio thread. */
    void pushGhostSamples (const juce::AudioBuffer<float>& block) override { ghostFifo.pushBuffer (block); }

    void render (juce::Graphics& g) override { paintSkinBackground (g, *this); }
    void processNewSamples (int) override {}

    void setFftOrder (int order)
    {
        fftOrder = juce::jlimit (11, 13, order);
        fftSize = 1 << fftOrder;
    }
    void setRowsPerSecond (int rows)       { rowsPerSecond = juce::jlimit (1, 1000, rows); }
    void setColourScheme (int scheme)      { colourScheme = juce::jlimit (0, 3, scheme); }
    void setFollowNyquist (bool follow)    { followNyquist = follow; }
    void setGhostVisible (bool visible)    { ghostVisible = visible; splitActive = ghostVisible && ghostSourceAvailable; }
    void setGhostSourceAvailable (bool a)  { ghostSourceAvailable = a; splitActive = ghostVisible && ghostSourceAvailable; }
    void setChannelMode (int mode)         { channelMode = (mode >= 1 && mode <= 3) ? mode : 0; }
    void setReassignment (bool on)         { reassignEnabled = on; }
    void setFrozen (bool f)                { frozen = f; }
    void setBrightness (float b)           { brightness = std::isfinite (b) ? juce::jlimit (0.0f, 2.0f, b) : brightness; }
    void clearHistory()                    { ++historyClears; repaint(); }
    void refreshColours()                  { clearHistory(); }

    /** Asked before the hover read-out is drawn; unset means shown. */
    std::function<bool()> shouldShowTooltip;

    int fftOrder = 12;
    int fftSize = 4096;
    int rowsPerSecond = 120;
    int channelMode = 0;
    bool reassignEnabled = true;
    bool splitActive = false;
    bool ghostVisible = false;
    bool ghostSourceAvailable = false;
    bool followNyquist = true;
    int colourScheme = 0;
    float brightness = 1.0f;
    bool frozen = false;
    int historyClears = 0;
    HintManager* hintManager = nullptr;

private:
    SampleFifo ghostFifo { 16384, 4096 };
};
