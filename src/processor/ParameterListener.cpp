/*
 * Keeps the DSP chain in step with the parameter state. Construction registers for the forwarded
 * IDs, after which each change arrives in parameterChanged and is converted to the chain's units.
 * Registering does not report the values already held, so syncAll pushes those through the same
 * conversion.
 */
#include "processor/ParameterListener.h"

#include "state/StateIds.h"

namespace
{
    const char* const forwardedIds[] = { ParamIds::gain, ParamIds::dryWet, ParamIds::bypass,
                                         ParamIds::outputPrimaryEnable, ParamIds::outputSecondaryEnable,
                                         ParamIds::transientLength };
}

ParameterListener::ParameterListener (juce::AudioProcessorValueTreeState& state, IDSPProcessor& chain)
    : parameters (state), dsp (chain)
{
    for (auto* id : forwardedIds)
        parameters.addParameterListener (id, this);
}

// The state keeps plain pointers to its listeners, so this object must unregister while the state
// still exists. The processor declares its parameters before this listener, which gives that order
// of destruction.
ParameterListener::~ParameterListener()
{
    for (auto* id : forwardedIds)
        parameters.removeParameterListener (id, this);
}

void ParameterListener::parameterChanged (const juce::String& id, float value)
{
    // Values arrive in the parameter's own units, not normalised: a dry/wet of 35 reaches the
    // chain as 0.35, and a switch counts as on above 0.5. An unlisted ID falls through without
    // effect.
    if (id == ParamIds::gain)                       dsp.setGainDb (value);
    else if (id == ParamIds::dryWet)                dsp.setDryWet (value / 100.0f);
    else if (id == ParamIds::bypass)                dsp.setBypassed (value > 0.5f);
    else if (id == ParamIds::outputPrimaryEnable)   dsp.setPrimaryEnabled (value > 0.5f);
    else if (id == ParamIds::outputSecondaryEnable) dsp.setSecondaryEnabled (value > 0.5f);
    else if (id == ParamIds::transientLength)       dsp.setTransientLengthMs (value);
}

void ParameterListener::syncAll()
{
    for (auto* id : forwardedIds)
        if (auto* raw = parameters.getRawParameterValue (id))
            parameterChanged (id, raw->load());
}
