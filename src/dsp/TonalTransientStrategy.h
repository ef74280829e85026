#pragma once

#include "dsp/IChannelModeStrategy.h"

/** "TRN": splits the signal by how far a fast envelope of the mid rises above a slow one. The
    primary switch passes the transient part, the secondary the tonal part, each faded in or out
    over the chain's 10 ms part ramps. */
class TonalTransientStrategy final : public IChannelModeStrategy
{
public:
    ~TonalTransientStrategy() override = default;

    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  bool primaryEnabled, bool secondaryEnabled,
                  PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                  float fastCoefficient, float slowCoefficient,
                  float& fastEnvelope, float& slowEnvelope) noexcept override;
};
