/*
 * Leaves the block untouched while the primary switch is on, and otherwise silences all its
 * channels in place.
 */
#include "dsp/MonoSumStrategy.h"

void MonoSumStrategy::process (const juce::dsp::ProcessContextReplacing<float>& context,
                               bool primaryEnabled, bool,
                               PartRamp&, PartRamp&, float, float, float&, float&) noexcept
{
    if (! primaryEnabled)
        context.getOutputBlock().clear();
}
