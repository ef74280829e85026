#pragma once

#include "dsp/IChannelModeStrategy.h"

/** "L/R": the primary switch passes the left channel, the secondary the right. Hard switch. */
class LRStereoStrategy final : public IChannelModeStrategy
{
public:
    ~LRStereoStrategy() override = default;

    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  bool primaryEnabled, bool secondaryEnabled,
                  PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                  float fastCoefficient, float slowCoefficient,
                  float& fastEnvelope, float& slowEnvelope) noexcept override;
};
