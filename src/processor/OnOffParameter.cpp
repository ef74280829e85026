/*
 * Gives the host the switch state itself, never an in-between value.
 */
#include "processor/OnOffParameter.h"

float OnOffParameter::getValue() const
{
    return get() ? 1.0f : 0.0f;
}
