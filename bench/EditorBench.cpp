// The editor's own costs: building the whole editor (every view, bar and panel, the settings
// reads and the sink registrations) followed by its first paint at 1100 x 600, and one idle tick
// of its 200 ms timer (the polls and the display-state capture it writes into the processor).
// The settings file lives in a temporary home, so a run never touches the user's settings.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <juce_events/juce_events.h>

#include "processor/OrvantisAudioProcessor.h"
#include "ui/editor/OrvantisAudioProcessorEditor.h"

namespace
{
struct PreparedProcessor
{
    PreparedProcessor()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    OrvantisAudioProcessor processor;
};

std::unique_ptr<OrvantisAudioProcessorEditor> makeEditor (OrvantisAudioProcessor& p)
{
    return std::unique_ptr<OrvantisAudioProcessorEditor> (dynamic_cast<OrvantisAudioProcessorEditor*> (p.createEditor()));
}

void BM_ConstructAndFirstPaint (benchmark::State& state)
{
    PreparedProcessor prepared;
    juce::Image target (juce::Image::ARGB, 1100, 600, true);

    for (auto _ : state)
    {
        auto editor = makeEditor (prepared.processor);
        {
            juce::Graphics g (target);
            editor->paintEntireComponent (g, false);
        }
        benchmark::DoNotOptimize (target.getPixelAt (550, 300));

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void BM_IdleTick (benchmark::State& state)
{
    PreparedProcessor prepared;
    auto editor = makeEditor (prepared.processor);
    editor->pollState();

    for (auto _ : state)
        editor->pollState();

    benchmark::DoNotOptimize (prepared.processor.displayState.getNumProperties());
}
} // namespace

BENCHMARK (BM_ConstructAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleTick)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    std::string home = (std::filesystem::temp_directory_path() / "orvantis-bench-XXXXXX").string();
    if (::mkdtemp (home.data()) == nullptr)
        return 1;
    ::setenv ("HOME", home.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (std::filesystem::path (home) / ".config").c_str(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
