// The reference loader's jobs end to end on its own thread: analysing a file (overview and
// loudness in one pass) and decoding a 20 s loop region resampled to the host's rate.

#include "JuceBenchmarkMain.h"

#include <cmath>
#include <thread>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "ui/reference/ReferenceFileLoader.h"

namespace
{
// Writes a stereo 16-bit file at 44.1 kHz, a tone plus noise, and returns its path. The name
// depends on the extension alone, so each call replaces the previous fixture of that format.
juce::File writeFixture (const juce::String& extension, double seconds)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvantis-bench-ref" + extension);
    // A FileOutputStream opens an existing file at its end, so a leftover fixture would be
    // appended to rather than replaced.
    file.deleteFile();
    const int fs = 44100;
    const int n = (int) (seconds * fs);
    juce::AudioBuffer<float> audio (2, n);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            audio.setSample (ch, i, 0.3f * (float) std::sin (0.05 * i) + 0.1f * (random.nextFloat() - 0.5f));

    std::unique_ptr<juce::AudioFormat> format;
    if (extension == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();

    auto* stream = new juce::FileOutputStream (file);
    // The writer owns the stream; its destructor completes the file as this function returns,
    // before the caller can load it.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream, fs, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, n);
    return file;
}

void BM_AnalyseFile (benchmark::State& state, const char* extension)
{
    const double seconds = (double) state.range (0);
    const auto file = writeFixture (extension, seconds);
    ReferenceFileLoader loader;
    ReferenceLoadResult result;

    for (auto _ : state)
    {
        // The time covers the hand-over to the loader's thread and back; yielding leaves the core
        // to that thread while this one polls.
        loader.requestLoad (file.getFullPathName());
        while (! loader.takeResult (result))
            std::this_thread::yield();
        benchmark::DoNotOptimize (result.loudness);
    }

    state.counters["audio_s_per_s"] = benchmark::Counter (seconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    file.deleteFile();
}

void BM_DecodeRegion (benchmark::State& state)
{
    const auto file = writeFixture (".wav", 60.0);
    ReferenceFileLoader loader;
    ReferenceLoadResult result;
    // The file is loaded before timing starts, so the loop measures region decoding without the
    // analysis.
    loader.requestLoad (file.getFullPathName());
    while (! loader.takeResult (result))
        std::this_thread::yield();

    const double hostRate = (double) state.range (0);
    for (auto _ : state)
    {
        // The region lies inside the 60 s fixture: 20 s is 882000 source frames, or 960000 at 48
        // kHz.
        loader.requestRegion (10.0, 30.0, hostRate);
        std::unique_ptr<ReferenceClip> clip;
        while ((clip = loader.takeClip()) == nullptr)
            std::this_thread::yield();
        benchmark::DoNotOptimize (clip->buffer.getNumSamples());
    }

    file.deleteFile();
}
} // namespace

// Wall time is what counts, since the work runs on another thread while this one only polls.
BENCHMARK_CAPTURE (BM_AnalyseFile, wav, ".wav")->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (BM_AnalyseFile, flac, ".flac")->Arg (60)->Unit (benchmark::kMillisecond)->UseRealTime();
// 44100 equals the fixture's own rate, a baseline for the two that need resampling.
BENCHMARK (BM_DecodeRegion)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
