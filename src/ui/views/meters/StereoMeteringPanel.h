#pragma once

// STAND-IN until the stereo metering panel is built: it stores its goniometer mode and paints its
// background only, with the members the editor touches.

#include "ui/common/HintManager.h"
#include "ui/look/SkinBackground.h"
#include "ui/views/AudioVisualizerBase.h"

/** How the goniometer draws. */
enum class GoniometerMode : int
{
    lissajous = 0,
    polar = 1
};

/** Goniometer, correlation and per-octave correlation. Message thread, except the sink. */
class StereoMeteringPanel : public AudioVisualizerBase
{
public:
    StereoMeteringPanel() : AudioVisualizerBase (8192, 8192) {}

    void render (juce::Graphics& g) override { paintSkinBackground (g, *this); }
    void processNewSamples (int) override {}

    /** Any value other than 1 draws as Lissajous. */
    void setGoniometerMode (int mode) { goniometerMode = mode == 1 ? 1 : 0; }
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    int goniometerMode = 0;
    HintManager* hintManager = nullptr;
};
