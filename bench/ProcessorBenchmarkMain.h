#pragma once

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "../tests/support/TemporaryHome.h"
#include "services/SettingsStore.h"

/** The body of main for a benchmark that builds the processor: a fresh home, an update check
    already done today and no usage-statistics consent, so the processor reads no real settings
    and starts no network request. */
inline int runProcessorBenchmarks (int argc, char** argv)
{
    orvantis::test::TemporaryHome home;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        setLastUpdateCheckDate (juce::Time::getCurrentTime().formatted ("%Y-%m-%d"));
        setAnalyticsConsent (false);

        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
