/*
 * Turns a stored number into a channel mode, and a mode into a newly allocated strategy that the
 * caller owns.
 */
#include "dsp/ChannelMode.h"

#include "dsp/LRStereoStrategy.h"
#include "dsp/MidSideStrategy.h"
#include "dsp/MonoSumStrategy.h"
#include "dsp/TonalTransientStrategy.h"

ChannelMode toChannelMode (int stored) noexcept
{
    switch (stored)
    {
        case 1:  return ChannelMode::leftRight;
        case 2:  return ChannelMode::tonalTransient;
        case 3:  return ChannelMode::monoSum;
        default: return ChannelMode::midSide;
    }
}

std::unique_ptr<IChannelModeStrategy> makeChannelModeStrategy (ChannelMode mode)
{
    switch (mode)
    {
        case ChannelMode::leftRight:      return std::make_unique<LRStereoStrategy>();
        case ChannelMode::tonalTransient: return std::make_unique<TonalTransientStrategy>();
        case ChannelMode::monoSum:        return std::make_unique<MonoSumStrategy>();
        // Leaves the switch for the return below, which also serves a value cast from outside the
        // enumeration, so the result is never null.
        case ChannelMode::midSide:        break;
    }

    return std::make_unique<MidSideStrategy>();
}
