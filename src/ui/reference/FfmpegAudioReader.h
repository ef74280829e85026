#pragma once

#include <cstdint>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

/** A JUCE reader over FFmpeg for one audio stream of an MP4 or ASF container. FFmpeg reads the
    bytes through an I/O context of our own over the JUCE stream (it never sees a path or a URL),
    only the named demuxer is used, and only an audio decoder is ever opened. Its log is off.

    Sample positions are counted from the first decoded sample, so every read is sample-exact:
    reads that continue where the previous one ended keep decoding, a jump ahead decodes and
    drops the samples in between, and a jump back starts the stream again from its beginning.
    Samples past the end read as zeros.

    One thread at a time. */
class FfmpegAudioReader : public juce::AudioFormatReader
{
public:
    enum class Demuxer
    {
        mp4,
        asf
    };

    /** Null when the stream holds no decodable audio stream; the caller still owns the stream then.
        On success the reader owns it. */
    static std::unique_ptr<FfmpegAudioReader> open (juce::InputStream* stream, Demuxer demuxer);

    ~FfmpegAudioReader() override;

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** The channel count the container may declare at most; more is treated as unreadable. */
    static constexpr int maxChannels = 64;

private:
    FfmpegAudioReader (juce::InputStream* stream, Demuxer demuxer);

    bool openDemuxerAndDecoder();
    void closeDemuxerAndDecoder() noexcept;
    bool learnStreamFormat();
    /** Decodes the next frame into `frame`; false at the end of the stream or on a hard error. */
    bool decodeNextFrame();
    bool rewind();
    /** Drops decoded samples until the next one to hand out is `target`; false at the end. */
    bool skipTo (juce::int64 target);
    float sampleOf (int channel, int index) const noexcept;

    static int readPacket (void* opaque, unsigned char* buffer, int size);
    static int64_t seekStream (void* opaque, int64_t offset, int whence);

    Demuxer demuxer;
    AVFormatContext* formatContext = nullptr;
    AVIOContext* ioContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    bool endOfStream = false;

    /** The file position of the frame's first sample, and how many of its samples are used up. */
    juce::int64 frameStart = 0;
    int frameUsed = 0;
    int frameLength = 0;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioReader)
};
