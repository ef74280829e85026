/*
 * Constructs a processor and checks that it exposes exactly thirteen parameters.
 */
#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"

TEST (Processor, ConstructsWithThirteenParameters)
{
    OrvantisAudioProcessor p;
    EXPECT_EQ (p.getParameters().size(), 13);
}
