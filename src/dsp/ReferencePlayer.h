#pragma once

// PLACEHOLDER: holds no clip and renders nothing, until the reference player is built.

#include <memory>

#include "dsp/ReferenceClip.h"

class ReferencePlayer
{
public:
    void prepare (double) {}
    void setClip (std::unique_ptr<ReferenceClip>) {}
    void clear() {}
    bool hasClip() const noexcept { return false; }
    /** Audio thread. Returns true when it rendered a clip into the first two channels. */
    bool render (juce::AudioBuffer<float>&, int) noexcept { return false; }
};
