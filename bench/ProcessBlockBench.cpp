// The whole audio road of the processor on 512-sample stereo blocks at 48 kHz: sinks (none
// registered), the DSP chain with one audition filter on, the channel-mode strategy and the
// loudness meter. "realTimeFraction" is the processing time over the audio time it covers.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "processor/OrvantisAudioProcessor.h"

#include "ProcessorBenchmarkMain.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void processBlock (benchmark::State& state)
    {
        OrvantisAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setChannelMode ((int) state.range (0));
        processor.setAuditionFilter1 (true, 1000.0f, 2.0f);

        // Fresh noise every block keeps the filters and meters away from denormals and silence.
        juce::AudioBuffer<float> source (2, blockSize * 64);
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int offset = 0;

        for (auto _ : state)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, offset, blockSize);
            offset = (offset + blockSize) % source.getNumSamples();

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["realTimeFraction"] = benchmark::Counter (blockSize / sampleRate,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.SetLabel (juce::StringArray { "M/S", "L/R", "TRN", "L+R" }[(int) state.range (0)].toStdString());
    }
}

BENCHMARK (processBlock)->DenseRange (0, 3);

int main (int argc, char** argv)
{
    return runProcessorBenchmarks (argc, argv);
}
