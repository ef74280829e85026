// Test entry point: every run gets a fresh HOME so that no test reads or writes the real user's
// settings, and JUCE's message manager exists for timers, broadcasters and components.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include "support/TemporaryHome.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    orvantis::test::TemporaryHome home;  // must outlive JUCE: it removes the folder last
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
