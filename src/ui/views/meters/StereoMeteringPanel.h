#pragma once

#include "ui/common/HintManager.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/meters/OctaveCorrelation.h"
#include "ui/views/meters/PersistenceImage.h"
#include "ui/views/meters/PhaseCorrelation.h"
#include "ui/views/meters/PolarHistogram.h"

/** How the goniometer shows the stereo image; stored in the settings as 0 and 1. */
enum class GoniometerMode : int
{
    lissajous = 0,
    polar = 1
};

/** 1 is Polar; every other number reads as Lissajous. */
constexpr GoniometerMode goniometerModeFromInt (int mode) noexcept
{
    return mode == 1 ? GoniometerMode::polar : GoniometerMode::lissajous;
}

/** The metering column beside the main view: a goniometer (Lissajous dots with fading trails, or a
    polar histogram of the stereo angle), the phase correlation and the correlation per octave of
    the live signal, analysed on every tick that brought samples while the panel is visible.

    Message thread only, apart from the base's pushSamples. */
class StereoMeteringPanel : public AudioVisualizerBase
{
public:
    StereoMeteringPanel();
    ~StereoMeteringPanel() override;

    /** A change clears the polar bins and the picture; the correlations stay. */
    void setGoniometerMode (GoniometerMode mode);
    GoniometerMode getGoniometerMode() const noexcept { return goniometerMode; }

    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    /** (Re)makes the Lissajous picture for the current square and render scale, keeping the trails. */
    void rebuildPersistenceImage();

    const std::array<float, PolarHistogram::numBins>& getPolarBins() const noexcept { return polar.getBins(); }
    const PersistenceImage& getPersistenceImage() const noexcept { return persistence; }
    float getCorrelation() const noexcept { return correlation.getValue(); }
    const std::array<float, OctaveCorrelation::numBands>& getOctaveCorrelation() const noexcept { return octaves.getValues(); }

    juce::Rectangle<int> getGoniometerArea() const noexcept { return goniometerArea; }
    juce::Rectangle<int> getCorrelationArea() const noexcept { return correlationArea; }
    juce::Rectangle<int> getOctaveArea() const noexcept { return octaveArea; }
    juce::Rectangle<int> getGoniometerSquare() const noexcept { return goniometerSquare; }

    //============================================================================== Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;

    //============================================================================== AudioVisualizerBase
    void render (juce::Graphics& g) override;
    void processNewSamples (int count) override;

private:
    OctaveCorrelation octaves;
    GoniometerMode goniometerMode = GoniometerMode::lissajous;
    PolarHistogram polar;
    PersistenceImage persistence;
    juce::Rectangle<int> goniometerSquare;
    PhaseCorrelation correlation;
    juce::Rectangle<int> goniometerArea, correlationArea, octaveArea;
    float cachedRenderScale = 0.0f;

    HintManager* hintManager = nullptr;
    HintSubscription hoverHint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoMeteringPanel)
};
