#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/ReferenceClip.h"

/** Plays the reference track's decoded loop region on the audio thread, endlessly, with an
    equal-power seam where the loop joins, 10 ms fades when the clip changes and a 50 ms ramp
    towards the trim level.

    Clips cross between the threads without locks: the message thread publishes one through a
    pending slot; the audio thread hands clips it no longer plays back through a retire slot
    (or, while that is occupied, keeps them in one of four parking places), and the message
    thread frees them. No clip is ever freed on the audio thread. */
class ReferencePlayer
{
public:
    ReferencePlayer() = default;
    /** Frees every clip the player still holds. Only while no render can run. */
    ~ReferencePlayer();

    /** Called while no block is processed. Non-positive rates fall back to 44.1 kHz; the ramp
        lengths follow the rate passed in. */
    void prepare (double sampleRate);

    /** Message thread: frees the retired clip, publishes the new clip's facts and hands it over
        (null stands for no clip). A clip published before the audio thread took the previous
        one replaces it, and the older one is freed here. */
    void setClip (std::unique_ptr<ReferenceClip> clip);

    /** Message thread: forgets the clip at once for the published facts; the audio thread
        retires what it plays at its next render. */
    void clear();

    /** Message thread: frees the clip waiting in the retire slot (the reference strip does this
        on each of its timer ticks). */
    void freeRetired();

    /** Message thread: playback level in dB (user trim plus loudness match); -100 or less is
        silence. Non-finite values are ignored. */
    void setTrimDb (float dB) noexcept;
    float getTrimDb() const noexcept { return trimDb.load (std::memory_order_relaxed); }

    /** Any thread: facts of the last published clip; may be a block late on the audio thread. */
    bool hasClip() const noexcept { return clipPresent.load (std::memory_order_relaxed); }
    int getClipLength() const noexcept { return clipLength.load (std::memory_order_relaxed); }
    float getClipLoudness() const noexcept { return clipLoudness.load (std::memory_order_relaxed); }

    /** Message thread: the play position in the source file, in seconds; a block late at most. */
    double getPositionSeconds() const noexcept;
    /** Message thread: the published position in samples within the clip. */
    int getPositionSamples() const noexcept { return positionSamples.load (std::memory_order_relaxed); }

    /** Audio thread. Returns true when numSamples of the reference were written to channels 0
        and 1; false (writing nothing) without a clip or a fitting buffer. */
    bool render (juce::AudioBuffer<float>& out, int numSamples) noexcept;

    static constexpr int numParkingPlaces = 4;

private:
    void retire (ReferenceClip* clip) noexcept;
    static bool isPlayable (const ReferenceClip* clip) noexcept;
    void moveOneParkedClipToRetireSlot() noexcept;
    void takeClearRequest() noexcept;
    void takePendingClip() noexcept;
    void skipUnplayableClip() noexcept;
    void startNextClip() noexcept;
    void renderCurrentClip (juce::AudioBuffer<float>& out, int n) noexcept;
    float trimGain() const noexcept;
    bool fadedOut() const noexcept;

    std::atomic<ReferenceClip*> pendingClip { nullptr };
    std::atomic<bool> clearRequested { false };
    std::atomic<ReferenceClip*> retiredClip { nullptr };
    std::atomic<float> trimDb { 0.0f };
    std::atomic<bool> clipPresent { false };
    std::atomic<int> clipLength { 0 };
    std::atomic<float> clipLoudness { -100.0f };
    std::atomic<int> positionSamples { 0 };
    std::atomic<double> clipStartSeconds { 0.0 };

    // Audio thread only.
    ReferenceClip* currentClip = nullptr;
    ReferenceClip* nextClip = nullptr;
    std::array<ReferenceClip*, numParkingPlaces> parked {};
    int playPosition = 0;
    bool switching = false;

    // Written by prepare on whichever thread prepares the processor, read by the message thread.
    std::atomic<double> sampleRate { 44100.0 };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeRamp, levelRamp;

    JUCE_DECLARE_NON_COPYABLE (ReferencePlayer)
};
