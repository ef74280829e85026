/*
 * Splits each stereo sample pair into mid and side, mutes a disabled part and recombines in place,
 * without state between calls.
 */
#include "dsp/MidSideStrategy.h"

void MidSideStrategy::process (const juce::dsp::ProcessContextReplacing<float>& context,
                               bool primaryEnabled, bool secondaryEnabled,
                               PartRamp&, PartRamp&, float, float, float&, float&) noexcept
{
    auto& block = context.getOutputBlock();
    // A mono block passes unchanged, even with both switches off.
    if (block.getNumChannels() < 2)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    // Halving here gives unity gain after recombining: L 0.8, R 0.2 make mid 0.5, side 0.3, then
    // 0.8 and 0.2 again.
    const float midGain = primaryEnabled ? 0.5f : 0.0f;
    const float sideGain = secondaryEnabled ? 0.5f : 0.0f;

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const float mid = (left[i] + right[i]) * midGain;
        const float side = (left[i] - right[i]) * sideGain;
        left[i] = mid + side;
        right[i] = mid - side;
    }
}
