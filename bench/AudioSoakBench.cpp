// The processor's audio callback paced like a sound card's (512-sample blocks at 48 kHz) while a
// second thread does what the message thread does to the processor meanwhile: the views drain
// their FIFOs, the meters read the loudness, the editor registers and removes sinks and the host
// saves and restores the state. tools/soak-audio.sh runs it for minutes beside a loaded machine.
//
// Reported per run: the processor's own block-time histogram ("<=x ms" counters, wall time, so
// preemption by the scheduler shows there), the worst wall and thread-CPU time of one block (a
// worst CPU time far below the worst wall time is the scheduler's, not our work), involuntary
// context switches, and two things that would make the callback wait: allocations and minor
// page faults on the audio thread after its first block. Either being non-zero is an error.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <time.h>

#include "dsp/SampleFifo.h"
#include "processor/OrvantisAudioProcessor.h"

#include "ProcessorBenchmarkMain.h"

#include "AllocationCounter.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** A view's side of the audio road: the FIFO the audio thread fills. */
    struct FifoSink : IAudioDataSink
    {
        SampleFifo fifo { 1 << 15, 1 << 13 };
        void pushSamples (const juce::AudioBuffer<float>& block) override { fifo.pushBuffer (block); }
        void setSampleRate (double) override {}
        void setTransportInfo (double, bool, double, double) override {}
    };

    /** What the message thread does to a running processor, in a loop until told to stop. */
    void messageThreadWork (OrvantisAudioProcessor& processor, FifoSink& sink, std::atomic<bool>& stop)
    {
        FifoSink visitor;
        juce::MemoryBlock state;
        int round = 0;
        while (! stop.load())
        {
            sink.fifo.drainToHistory();
            benchmark::DoNotOptimize (processor.getMomentaryLufs() + processor.getPeakDb());

            if (round % 4 == 0)
            {
                processor.addAudioSink (&visitor, SinkKind::dryInput);
                processor.removeAudioSink (&visitor);
            }
            if (round % 50 == 0)
            {
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
            ++round;
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
    }

    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
    }

    rusage threadUsage()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage;
    }

    void BM_PacedAudioCallback (benchmark::State& state)
    {
        OrvantisAudioProcessor processor;
        FifoSink sink;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setAuditionFilter1 (true, 1000.0f, 2.0f);
        processor.addAudioSink (&sink, SinkKind::dryInput);

        juce::AudioBuffer<float> source (2, blockSize * 64), buffer (2, blockSize);
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        juce::MidiBuffer midi;

        // The first block may still touch memory for the first time; everything after it must not.
        processor.processBlock (buffer, midi);
        processor.loadStats.clear();

        std::atomic<bool> stop { false };
        std::thread messageThread ([&] { messageThreadWork (processor, sink, stop); });

        const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
        auto deadline = std::chrono::steady_clock::now();
        int offset = 0;
        double worstCpuMs = 0.0;
        long faults = 0, involuntarySwitches = 0;
        benchAllocations::count = 0;
        benchAllocations::onlyThread = &benchAllocations::threadTag;

        for (auto _ : state)
        {
            deadline += period;
            std::this_thread::sleep_until (deadline);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, offset, blockSize);
            offset = (offset + blockSize) % source.getNumSamples();

            const auto before = threadUsage();
            const double cpuBefore = threadCpuMs();
            benchAllocations::counting = true;
            processor.processBlock (buffer, midi);
            benchAllocations::counting = false;
            worstCpuMs = std::max (worstCpuMs, threadCpuMs() - cpuBefore);
            const auto after = threadUsage();
            faults += after.ru_minflt - before.ru_minflt;
            involuntarySwitches += after.ru_nivcsw - before.ru_nivcsw;
        }

        benchAllocations::onlyThread = nullptr;
        stop = true;
        messageThread.join();
        processor.removeAudioSink (&sink);

        const auto& stats = processor.loadStats;
        for (int k = 0; k < ProcessingLoadStats::histogramBuckets; ++k)
            if (const auto n = stats.histogram[(size_t) k].load(); n > 0)
                state.counters[k < ProcessingLoadStats::histogramBuckets - 1
                                   ? "<=" + juce::String (ProcessingLoadStats::getBucketUpperMs (k), 4).toStdString() + "ms"
                                   : std::string (">128ms")] = (double) n;
        state.counters["worst wall ms"] = stats.peakMs.load();
        state.counters["worst cpu ms"] = worstCpuMs;
        state.counters["involuntary switches"] = (double) involuntarySwitches;
        state.counters["allocations"] = (double) benchAllocations::count.load();
        state.counters["minor faults"] = (double) faults;
        if (benchAllocations::count.load() > 0)
            state.SkipWithError ("the audio callback allocated");
        else if (faults > 0)
            state.SkipWithError ("the audio callback touched memory for the first time");
    }
}

BENCHMARK (BM_PacedAudioCallback)->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    return runProcessorBenchmarks (argc, argv);
}
