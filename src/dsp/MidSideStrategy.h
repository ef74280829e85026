#pragma once

#include "dsp/IChannelModeStrategy.h"

/** "M/S": the primary switch passes the mid (L + R) / 2, the secondary the side (L - R) / 2.
    Needs two channels; the switch is hard. */
class MidSideStrategy final : public IChannelModeStrategy
{
public:
    ~MidSideStrategy() override = default;

    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  bool primaryEnabled, bool secondaryEnabled,
                  PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                  float fastCoefficient, float slowCoefficient,
                  float& fastEnvelope, float& slowEnvelope) noexcept override;
};
