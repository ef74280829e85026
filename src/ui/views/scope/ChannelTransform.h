#pragma once

/** Turns one stereo sample pair into the two traces of a channel mode: 0 mid and side, 1 left
    and right, 2 transient and tonal, 3 the mono mean twice. Any thread; no state but the
    followers the caller owns. */
namespace ChannelTransform
{
/** The envelope followers of the transient/tonal split: a fast one (about 1 ms at 48 kHz) and
    a slow one (about 70 ms), whose gap marks the transient share. */
struct Followers
{
    float fast = 0.0f;
    float slow = 0.0f;

    void reset() noexcept { fast = slow = 0.0f; }
};

/** out1 feeds trace 1 and out2 trace 2. The followers move only in mode 2. A non-finite sample
    counts as silence, so it can neither reach a trace nor stick in the followers. */
void split (Followers& followers, int channelMode, float left, float right, float& out1, float& out2) noexcept;
} // namespace ChannelTransform
