/*
 * Generates planar test audio, writes it to real files in a temporary folder and waits for the
 * asynchronous loader to hand back what it read. A test usually makes a signal, encodes it with
 * writeWithJuce or encodeWithFfmpeg, starts a load and then polls with waitForResult or
 * waitForClip. toneAmplitude can then measure how strong a tone is in a channel of samples. Both
 * writers take the length from channel 0, so the audio needs at least one channel and equal
 * lengths in all of them. They report failure through their return value, which the caller has to
 * check.
 */
#pragma once

// Audio fixtures the reference tests write for themselves: JUCE's writers for WAV, AIFF, FLAC and
// Ogg Vorbis, FFmpeg's encoders for MP3, AAC in MP4 and WMA in ASF, and a loader poll.

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

// FFmpeg's headers declare plain C functions without a C++ guard. Without this block the linker
// would look for mangled names and fail.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "processor/ILufsSource.h"
#include "support/SignalGenerators.h"
#include "ui/reference/ReferenceFileLoader.h"

namespace orvantis::test
{

/** The mix's loudness as the processor would report it. */
struct FakeMixLoudness : ILufsSource
{
    // The one reading a test can change. It starts at -100, a level for which computeMatchOffset
    // gives no offset.
    float integrated = -100.0f;

    float getMomentaryLufs() const override { return -100.0f; }
    float getShortTermLufs() const override { return -100.0f; }
    float getIntegratedLufs() const override { return integrated; }
    float getPeakDb() const override { return -100.0f; }
    float getPsr() const override { return 0.0f; }
    float getCrestDb() const override { return 0.0f; }
    float getHeadroomDb() const override { return 0.0f; }
    float getLoudnessRange() const override { return -100.0f; }
    float getMaxMomentaryLufs() const override { return -100.0f; }
    float getMaxShortTermLufs() const override { return -100.0f; }
    float getMaxPeakDb() const override { return -100.0f; }
    float getPlr() const override { return 0.0f; }
    float getDcOffsetDb() const override { return -100.0f; }
    float getRmsDb() const override { return -100.0f; }
    float getLongTermRmsDb() const override { return -100.0f; }
    float getMaxMomentaryRmsDb() const override { return -100.0f; }
    float getMaxRmsDb() const override { return -100.0f; }
    // Reports zero entries and leaves the caller's buffer untouched.
    int getShortTermHistory (float*, int) const override { return 0; }
    void requestReset() override {}
};

/** Planar audio: one vector per channel. */
using Planar = std::vector<std::vector<float>>;

inline Planar makeSine (double fs, double seconds, double hz, float amplitude, int channels = 2)
{
    // Rounded, not truncated, so a product that lands just below a whole number doesn't lose a
    // sample.
    const auto n = (size_t) std::llround (fs * seconds);
    Planar audio ((size_t) channels, std::vector<float> (n));
    for (size_t i = 0; i < n; ++i)
        for (auto& ch : audio)
            ch[i] = sineSample (hz, fs, (double) i, amplitude);
    return audio;
}

/** Pink-ish noise (Paul Kellett's economy filter), independent per channel. */
inline Planar makePinkNoise (double fs, double seconds, float gain, int channels = 2, int seed = 5)
{
    const auto n = (size_t) std::llround (fs * seconds);
    Planar audio ((size_t) channels, std::vector<float> (n));
    // One seeded generator serves the channels in turn, so equal arguments give equal audio. The
    // filter memory is cleared before each channel so that none starts with the tail of the one
    // before.
    PinkNoise noise (PinkNoise::Filter::economy, seed);
    for (auto& ch : audio)
    {
        noise.clearFilter();
        for (auto& sample : ch)
            sample = gain * noise.next();
    }
    return audio;
}

/** A temporary folder for one test, removed with the object. */
struct FixtureFolder
{
    // Supplies an unused path and creates nothing there. It must stay declared before folder,
    // which is initialised from it.
    juce::TemporaryFile holder;
    juce::File folder;

    FixtureFolder() : folder (holder.getFile())
    {
        folder.createDirectory();
    }

    // Runs before holder is destroyed. The delete has to be recursive because a plain one fails on
    // a folder that still holds files.
    ~FixtureFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
};

/** Writes the audio with the JUCE format whose extension the file has. */
inline bool writeWithJuce (const juce::File& file, const Planar& audio, double fs, int bits = 24, int quality = 0)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")                        format = std::make_unique<juce::WavAudioFormat>();
    else if (ext == ".aiff" || ext == ".aif") format = std::make_unique<juce::AiffAudioFormat>();
    else if (ext == ".flac")                  format = std::make_unique<juce::FlacAudioFormat>();
    else if (ext == ".ogg")                   format = std::make_unique<juce::OggVorbisAudioFormat>();
    else                                      return false;

    // FileOutputStream opens an existing file at its end, so without the delete a second write
    // would be appended to the old audio.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    // The writer takes over the stream only when creation succeeds. On failure, for example with a
    // bit depth the format doesn't offer, the unique_ptr still owns the stream and closes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), fs, (unsigned int) audio.size(),
                                                                              bits, {}, quality));
    if (writer == nullptr)
        return false;
    // The writer now deletes the stream; keeping it here as well would delete it twice.
    stream.release();

    std::vector<const float*> channels;
    for (const auto& ch : audio)
        channels.push_back (ch.data());
    // The writer is destroyed on return, which completes the header and closes the file, so the
    // caller can open it straight away.
    return writer->writeFromFloatArrays (channels.data(), (int) channels.size(), (int) audio[0].size());
}

/** Encodes the audio with an FFmpeg encoder into a container ("mp3", "ipod", "asf"). */
inline bool encodeWithFfmpeg (const juce::File& file, const char* muxer, const char* encoderName, const Planar& audio, int fs)
{
    // This setting is global to the process and stays in force after the call.
    av_log_set_level (AV_LOG_QUIET);
    const auto path = file.getFullPathName();
    file.deleteFile();

    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2 (&output, nullptr, muxer, path.toRawUTF8()) < 0 || output == nullptr)
        return false;

    // A failure at any step leaves the later pointers null and ok false. The encoding is then
    // skipped and control still reaches the single cleanup at the end.
    const AVCodec* codec = avcodec_find_encoder_by_name (encoderName);
    AVStream* stream = codec != nullptr ? avformat_new_stream (output, nullptr) : nullptr;
    AVCodecContext* context = stream != nullptr ? avcodec_alloc_context3 (codec) : nullptr;
    bool ok = context != nullptr;

    const int channels = (int) audio.size();
    if (ok)
    {
        context->sample_rate = fs;
        av_channel_layout_default (&context->ch_layout, channels);
        // Takes the first sample format the encoder lists; the fill loop below converts to
        // whichever one that is.
        context->sample_fmt = codec->sample_fmts[0];
        context->bit_rate = 160000;
        context->time_base = AVRational { 1, fs };
        // Containers such as MP4 keep the codec's setup data in the file header. The encoder must
        // know this before it is opened.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

        // The order matters: opening the encoder fills in its frame size and setup data, the
        // stream copies those parameters, and the container header is written from the stream.
        ok = avcodec_open2 (context, codec, nullptr) >= 0 && avcodec_parameters_from_context (stream->codecpar, context) >= 0
             && avio_open (&output->pb, path.toRawUTF8(), AVIO_FLAG_WRITE) >= 0;
        stream->time_base = AVRational { 1, fs };
        ok = ok && avformat_write_header (output, nullptr) >= 0;
    }

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // An encoder that accepts frames of any length reports 0, so 1024 is used for it.
    const int frameSize = ok && context->frame_size > 0 ? context->frame_size : 1024;

    // Takes packets until the encoder wants more input or, after the flush, has no more to give.
    // Writing the header may change the stream's time base, hence the rescale: at 48 kHz, 24000
    // becomes 500 in a 1/1000 base. The write takes over the packet's data and leaves it blank for
    // the next round.
    auto drain = [&] {
        while (avcodec_receive_packet (context, packet) == 0)
        {
            av_packet_rescale_ts (packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame (output, packet);
        }
    };

    const auto total = (juce::int64) audio[0].size();
    // Every frame is full length, with silence after the end of the audio: 48000 samples in frames
    // of 1152 take 42 frames, the last with 384 zeros.
    for (juce::int64 start = 0; ok && start < total; start += frameSize)
    {
        // The buffer is sized from these fields, so they come first. They are set on each pass
        // because the unref below clears them.
        frame->nb_samples = frameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = fs;
        av_channel_layout_copy (&frame->ch_layout, &context->ch_layout);
        ok = av_frame_get_buffer (frame, 0) >= 0;
        if (! ok)
            break;

        const bool planar = av_sample_fmt_is_planar (context->sample_fmt) != 0;
        for (int i = 0; i < frameSize; ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto at = start + i;
                const float v = at < total ? audio[(size_t) ch][(size_t) at] : 0.0f;
                auto* plane = frame->extended_data[planar ? ch : 0];
                // Planar formats have one plane per channel. Packed ones interleave in plane 0, so
                // sample 10 of the right channel in stereo sits at 10 * 2 + 1 = 21.
                const size_t index = planar ? (size_t) i : (size_t) (i * channels + ch);
                const auto format = context->sample_fmt;
                // For 16 bits, 1.0 scales to 32768, one more than the type holds, so it is limited
                // to 32767. A format not handled here clears ok, which keeps the frame from being
                // sent and ends the loop.
                if (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT)
                    reinterpret_cast<float*> (plane)[index] = v;
                else if (format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16)
                    reinterpret_cast<int16_t*> (plane)[index] = (int16_t) juce::jlimit (-32768.0f, 32767.0f, v * 32768.0f);
                else if (format == AV_SAMPLE_FMT_S32P || format == AV_SAMPLE_FMT_S32)
                    reinterpret_cast<int32_t*> (plane)[index] = (int32_t) ((double) v * 2147483647.0);
                else
                    ok = false;
            }
        }

        // Counted in samples, which matches the encoder's time base of 1/fs.
        frame->pts = start;
        ok = ok && avcodec_send_frame (context, frame) >= 0;
        av_frame_unref (frame);
        drain();
    }

    if (ok)
    {
        // Encoders hold back some audio. A null frame tells this one that the input is over, and
        // the drain collects the rest before the trailer closes the container.
        avcodec_send_frame (context, nullptr);
        drain();
        ok = av_write_trailer (output) >= 0;
    }

    // The free calls accept null, so this also serves a run that failed early. The file is closed
    // before the format context that points to it is freed.
    av_frame_free (&frame);
    av_packet_free (&packet);
    avcodec_free_context (&context);
    if (output->pb != nullptr)
        avio_closep (&output->pb);
    avformat_free_context (output);
    return ok;
}

/** Polls the loader until a result is ready (false after the deadline, which no passing run nears). */
inline bool waitForResult (ReferenceFileLoader& loader, ReferenceLoadResult& result, double seconds = 60.0)
{
    // The steady clock is unaffected by changes to the system time, so the wait can't be cut short
    // or stretched.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (loader.takeResult (result))
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return false;
}

// Polls like waitForResult, but for the decoded clip, which then belongs to the caller. The
// pointer is null if the deadline passes first.
inline std::unique_ptr<ReferenceClip> waitForClip (ReferenceFileLoader& loader, double seconds = 60.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (auto clip = loader.takeClip())
            return clip;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return {};
}

/** The level of a sine at a frequency in a channel (single-bin DFT amplitude). */
inline double toneAmplitude (const float* x, int n, double hz, double fs)
{
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i)
    {
        // A Hann window fades both ends to zero, so a tone that doesn't fit a whole number of
        // cycles leaks little into other frequencies. It needs n of at least 2.
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * i / fs;
        re += w * x[i] * std::cos (phase);
        im += w * x[i] * std::sin (phase);
    }
    // Combining both sums makes the result independent of the tone's phase. The window averages
    // 0.5, so a sine of amplitude A gives a magnitude near A * 0.5n / 2, and this scaling returns
    // A.
    return 2.0 * std::sqrt (re * re + im * im) / (0.5 * n);
}

} // namespace orvantis::test
