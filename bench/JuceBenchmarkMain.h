#pragma once

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The body of a benchmark program's main. JUCE lives on main's stack: as a function-local static
    it would be shut down at exit after JUCE's own statics were gone, and free their storage twice. */
inline int runJuceBenchmarks (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
