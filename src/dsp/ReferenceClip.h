#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The decoded loop region of the reference track, resampled to the host rate. Made on the
    loader's thread, owned by the reference strip until it is handed to the player, which frees
    it (on the message thread) together with its buffer. */
struct ReferenceClip
{
    // Virtual so that a clip built as a derived type (instrumented clips in tests) is freed whole
    // through the pointer the player keeps.
    virtual ~ReferenceClip() = default;

    juce::AudioBuffer<float> buffer;     // two channels at the host sample rate
    double startSeconds = 0.0;           // the region's start in the source file
    double sourceSampleRate = 0.0;
    float loudnessLufs = -100.0f;        // -100 when not measured
};
