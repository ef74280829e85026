#pragma once

#include <memory>

#include "dsp/IChannelModeStrategy.h"

/** What the two analysed signals of a stereo input are. The numbers are the ones stored in the
    display state and passed across the host-facing interfaces. */
enum class ChannelMode : int
{
    midSide = 0,         // "M/S": mid and side
    leftRight = 1,       // "L/R": left and right
    tonalTransient = 2,  // "TRN": the mid split into its tonal and transient parts
    monoSum = 3          // "L+R": the mid alone
};

/** The mode a stored or host-given number stands for; unknown numbers are mid/side. */
ChannelMode toChannelMode (int stored) noexcept;

/** True for the modes whose two signals are both taken from the mid. */
inline bool analysesMidOnly (ChannelMode mode) noexcept
{
    return mode == ChannelMode::tonalTransient || mode == ChannelMode::monoSum;
}

/** The audio path's strategy for a mode. Message thread (it allocates). */
std::unique_ptr<IChannelModeStrategy> makeChannelModeStrategy (ChannelMode mode);
