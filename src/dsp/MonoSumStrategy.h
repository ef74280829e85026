#pragma once

#include "dsp/IChannelModeStrategy.h"

/** "L+R": the primary switch passes the whole signal; the secondary has no effect. The views sum to
    mono for their analysis, the audio path does not. */
class MonoSumStrategy final : public IChannelModeStrategy
{
public:
    ~MonoSumStrategy() override = default;

    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  bool primaryEnabled, bool secondaryEnabled,
                  PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                  float fastCoefficient, float slowCoefficient,
                  float& fastEnvelope, float& slowEnvelope) noexcept override;
};
