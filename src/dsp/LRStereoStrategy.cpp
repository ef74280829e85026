/*
 * Silences the left or right channel in place when its switch is off, at once and without a ramp;
 * blocks with fewer than two channels pass unchanged.
 */
#include "dsp/LRStereoStrategy.h"

void LRStereoStrategy::process (const juce::dsp::ProcessContextReplacing<float>& context,
                                bool primaryEnabled, bool secondaryEnabled,
                                PartRamp&, PartRamp&, float, float, float&, float&) noexcept
{
    auto& block = context.getOutputBlock();
    if (block.getNumChannels() < 2)
        return;

    if (! primaryEnabled)
        block.getSingleChannelBlock (0).clear();

    if (! secondaryEnabled)
        block.getSingleChannelBlock (1).clear();
}
