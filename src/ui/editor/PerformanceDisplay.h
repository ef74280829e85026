#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/ProcessCpuSampler.h"

class OrvantisAudioProcessor;

/** A small translucent read-out of how long the processor's blocks take, the DSP load and the
    program's CPU use. It samples on a 100 ms timer that runs only while it is visible; a click
    resets the block figures. Message thread only. */
class PerformanceDisplay : public juce::Component,
                           private juce::Timer
{
public:
    PerformanceDisplay();
    ~PerformanceDisplay() override;

    /** The processor whose load figures show; null shows "No processor". */
    void setProcessor (OrvantisAudioProcessor* p) noexcept { processor = p; }

    /** Tests replace the clocks the CPU figure is measured with. */
    void setClockSources (CpuClockSources sources) { clocks = std::move (sources); }

    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** One 100 ms tick: a CPU sample, and a repaint when a shown figure changed. */
    void timerCallback() override;

    const ProcessCpuSampler& getSampler() const noexcept { return sampler; }
    const juce::String& getLastSummary() const noexcept { return lastSummary; }

    /** Read-out colours: green below the first threshold, yellow below the second, else red. */
    static juce::Colour colourForLevel (double value, double yellowFrom, double redFrom) noexcept;

private:
    juce::String makeSummary() const;

    OrvantisAudioProcessor* processor = nullptr;
    ProcessCpuSampler sampler;
    CpuClockSources clocks = CpuClockSources::system();
    juce::String lastSummary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceDisplay)
};
