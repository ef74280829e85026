#include "state/ParameterRepair.h"

#include <cmath>

namespace ParameterRepair
{

void restoreNonFiniteParametersToDefault (juce::AudioProcessorValueTreeState& parameters)
{
    // JUCE parses "nan" and "inf" as numbers and its range clamps let NaN through; a project
    // file must never be able to put NaN into the audio path.
    for (auto* param : parameters.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
        if (withId == nullptr)
            continue;

        auto* raw = parameters.getRawParameterValue (withId->getParameterID());
        if (raw == nullptr || (std::isfinite (raw->load()) && std::isfinite (param->getValue())))
            continue;

        param->setValueNotifyingHost (param->getDefaultValue());
    }
}

} // namespace ParameterRepair
