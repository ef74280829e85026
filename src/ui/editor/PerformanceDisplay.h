#pragma once

// STAND-IN until the performance read-out is built: a hidden box that only knows its processor.

#include <juce_gui_basics/juce_gui_basics.h>

class OrvantisAudioProcessor;

/** The processing-load read-out in the editor's top-left corner; nothing shows it. Message thread. */
class PerformanceDisplay : public juce::Component
{
public:
    PerformanceDisplay() { setVisible (false); }

    void setProcessor (OrvantisAudioProcessor* p) noexcept { processor = p; }
    OrvantisAudioProcessor* getProcessor() const noexcept { return processor; }

private:
    OrvantisAudioProcessor* processor = nullptr;
};
