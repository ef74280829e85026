#pragma once

// STAND-IN until the loudness meter panel is built: it stores its clamped scale, target and unit
// and paints its background only, with the members the editor touches.

#include <cmath>
#include <functional>

#include "processor/ILufsSource.h"
#include "ui/common/HintManager.h"
#include "ui/look/SkinBackground.h"
#include "ui/views/AudioVisualizerBase.h"

/** The loudness meter's unit. */
enum class LoudnessUnit : int
{
    lufs = 0,
    lu = 1,
    dbfs = 2
};

/** The loudness meter panel; it polls the processor's readings. Message thread, except the sink. */
class LufsMeterPanel : public AudioVisualizerBase
{
public:
    explicit LufsMeterPanel (ILufsSource& lufsSource) : AudioVisualizerBase (8192, 1024), source (lufsSource) {}

    void render (juce::Graphics& g) override { paintSkinBackground (g, *this); }
    void processNewSamples (int) override {}

    /** The scale always spans at least 6 units. */
    void setScaleRange (float minimum, float maximum)
    {
        const float newMin = std::isfinite (minimum) ? juce::jlimit (-60.0f, 6.0f, minimum) : -15.0f;
        float newMax = std::isfinite (maximum) ? maximum : 2.0f;
        newMax = newMax < newMin + 6.0f ? newMin + 6.0f : juce::jmin (newMax, 12.0f);
        scaleMin = newMin;
        scaleMax = newMax;
    }

    void setTarget (float lufs)  { target = std::isfinite (lufs) ? juce::jlimit (-40.0f, 0.0f, lufs) : -7.0f; }
    void setUnit (int newUnit)   { unit = (LoudnessUnit) juce::jlimit (0, 2, newUnit); }
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    std::function<void (LoudnessUnit)> onUnitChanged;
    std::function<void (float)> onTargetChanged;

    ILufsSource& source;
    float scaleMin = -15.0f, scaleMax = 2.0f;
    float target = -7.0f;
    LoudnessUnit unit = LoudnessUnit::lufs;
    HintManager* hintManager = nullptr;
};
