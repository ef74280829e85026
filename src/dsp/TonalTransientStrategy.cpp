#include "dsp/TonalTransientStrategy.h"

#include <cmath>

void TonalTransientStrategy::process (const juce::dsp::ProcessContextReplacing<float>& context,
                                      bool primaryEnabled, bool secondaryEnabled,
                                      PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                                      float fastCoefficient, float slowCoefficient,
                                      float& fastEnvelope, float& slowEnvelope) noexcept
{
    auto& block = context.getOutputBlock();
    if (block.getNumChannels() < 2)
        return;

    // A non-finite envelope would stay non-finite for ever and silence the output.
    if (! std::isfinite (fastEnvelope))
        fastEnvelope = 0.0f;
    if (! std::isfinite (slowEnvelope))
        slowEnvelope = 0.0f;

    primaryPartRamp.setTargetValue (primaryEnabled ? 1.0f : 0.0f);
    secondaryPartRamp.setTargetValue (secondaryEnabled ? 1.0f : 0.0f);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    float fast = fastEnvelope, slow = slowEnvelope;

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const float x = std::abs (left[i] + right[i]) * 0.5f;
        fast += (x - fast) * fastCoefficient;
        slow += (x - slow) * slowCoefficient;

        // How much of the fast envelope the slow one has not caught up with yet: 1 at an onset,
        // falling towards 0 while a sound holds.
        float transient = 0.0f;
        if (fast > 1.0e-9f)
        {
            const float rise = (fast - slow) / fast;
            transient = rise < 0.0f ? 0.0f : std::min (rise, 1.0f);
        }

        const float transientGain = primaryPartRamp.getNextValue();
        const float tonalGain = secondaryPartRamp.getNextValue();
        const float g = (1.0f - transient) * tonalGain + transient * transientGain;
        left[i] *= g;
        right[i] *= g;
    }

    fastEnvelope = fast;
    slowEnvelope = slow;
}
