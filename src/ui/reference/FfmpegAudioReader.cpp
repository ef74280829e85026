/*
 * Decodes one audio stream with FFmpeg and delivers it as 32-bit float samples. open sets up the
 * demuxer and decoder and decodes a first frame to learn the format; FFmpeg fetches its bytes
 * through readPacket and seekStream. readSamples copies from the one decoded frame held at a time,
 * whose place is tracked by frameStart, frameLength and frameUsed, and asks decodeNextFrame for
 * the next. Decoding only moves forwards, so an earlier position means reopening everything
 * through rewind. Where decoding stops early, the rest of a read is filled with zeros.
 */
#include "ui/reference/FfmpegAudioReader.h"

#include <mutex>

#include "ui/reference/FfmpegLibrary.h"

namespace
{
const FfmpegLibrary& ffmpeg()
{
    return FfmpegLibrary::get();
}

constexpr int ioBufferSize = 32768;

/** FFmpeg logs to stderr by default; this program writes no log. */
void silenceFfmpegLog()
{
    // The log settings hold for the whole process and readers may be opened on several threads, so
    // they are set exactly once.
    static std::once_flag once;
    std::call_once (once, [] {
        ffmpeg().av_log_set_level (AV_LOG_QUIET);
        ffmpeg().av_log_set_callback ([] (void*, int, const char*, va_list) {});
    });
}

// Must accept the same formats as the switch in sampleOf, which turns any other format into
// silence.
bool isSupportedSampleFormat (int format) noexcept
{
    switch (format)
    {
        case AV_SAMPLE_FMT_U8:  case AV_SAMPLE_FMT_U8P:
        case AV_SAMPLE_FMT_S16: case AV_SAMPLE_FMT_S16P:
        case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_S32P:
        case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_FLTP:
        case AV_SAMPLE_FMT_DBL: case AV_SAMPLE_FMT_DBLP:
            return true;
        default:
            return false;
    }
}
} // namespace

std::unique_ptr<FfmpegAudioReader> FfmpegAudioReader::open (juce::InputStream* stream, Demuxer demuxer)
{
    if (stream == nullptr || ! ffmpeg().isLoaded())
        return {};

    silenceFfmpegLog();

    // From here the base class holds the stream and its destructor would delete it, which is why a
    // failed open clears input before the reader goes. The reader stays at one heap address, as
    // FFmpeg keeps a pointer to it for the callbacks.
    std::unique_ptr<FfmpegAudioReader> reader (new FfmpegAudioReader (stream, demuxer));
    if (reader->openDemuxerAndDecoder() && reader->learnStreamFormat())
        return reader;

    reader->input = nullptr;  // the caller keeps the stream when opening fails
    return {};
}

FfmpegAudioReader::FfmpegAudioReader (juce::InputStream* stream, Demuxer d)
    : juce::AudioFormatReader (stream, d == Demuxer::mp4 ? "MPEG-4 audio file" : "Windows Media audio file"),
      demuxer (d)
{
}

FfmpegAudioReader::~FfmpegAudioReader()
{
    // Runs before the base destructor deletes the stream, so FFmpeg is closed while its source
    // still exists.
    closeDemuxerAndDecoder();
}

//==============================================================================
bool FfmpegAudioReader::openDemuxerAndDecoder()
{
    // rewind comes here too, with the stream wherever the last read left it.
    if (! input->setPosition (0))
        return false;

    // Allocated with FFmpeg's own allocator because FFmpeg may free or replace the buffer later.
    auto* ioBuffer = static_cast<unsigned char*> (ffmpeg().av_malloc (ioBufferSize));
    if (ioBuffer == nullptr)
        return false;

    // The 0 makes the context read-only, and this comes back as the opaque pointer in both
    // callbacks.
    ioContext = ffmpeg().avio_alloc_context (ioBuffer, ioBufferSize, 0, this, &FfmpegAudioReader::readPacket, nullptr,
                                    &FfmpegAudioReader::seekStream);
    if (ioContext == nullptr)
    {
        // Without a context nothing else owns the buffer yet.
        ffmpeg().av_free (ioBuffer);
        return false;
    }

    formatContext = ffmpeg().avformat_alloc_context();
    if (formatContext == nullptr)
        return false;

    // All bytes come through this context, so no file name is passed when opening. The custom flag
    // leaves it to closeDemuxerAndDecoder to free the context.
    formatContext->pb = ioContext;
    formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Nothing a file says may make the demuxer open another file or a URL.
    formatContext->io_open = [] (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR (EPERM); };

    const auto* inputFormat = ffmpeg().av_find_input_format (demuxer == Demuxer::mp4 ? "mov" : "asf");
    if (inputFormat == nullptr || ffmpeg().avformat_open_input (&formatContext, nullptr, inputFormat, nullptr) < 0)
    {
        formatContext = nullptr;  // freed by avformat_open_input on failure
        return false;
    }

    const AVCodec* decoder = nullptr;
    streamIndex = ffmpeg().av_find_best_stream (formatContext, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || decoder == nullptr || decoder->type != AVMEDIA_TYPE_AUDIO)
        return false;

    // Tells the demuxer to drop the packets of other streams, such as cover art or video.
    for (unsigned int i = 0; i < formatContext->nb_streams; ++i)
        if ((int) i != streamIndex)
            formatContext->streams[i]->discard = AVDISCARD_ALL;

    const auto* audioStream = formatContext->streams[streamIndex];
    codecContext = ffmpeg().avcodec_alloc_context3 (decoder);
    if (codecContext == nullptr || ffmpeg().avcodec_parameters_to_context (codecContext, audioStream->codecpar) < 0)
        return false;

    // The decoder needs the unit of the packets' timestamps, which differs from stream to stream.
    codecContext->pkt_timebase = audioStream->time_base;
    if (ffmpeg().avcodec_open2 (codecContext, decoder, nullptr) < 0)
        return false;

    // One packet and one frame are reused for every decode until closing.
    packet = ffmpeg().av_packet_alloc();
    frame = ffmpeg().av_frame_alloc();
    return packet != nullptr && frame != nullptr;
}

// Also clears up after an opening that stopped halfway: the FFmpeg free functions accept null
// pointers and set what they free to null, so a second call does no harm.
void FfmpegAudioReader::closeDemuxerAndDecoder() noexcept
{
    ffmpeg().av_frame_free (&frame);
    ffmpeg().av_packet_free (&packet);
    ffmpeg().avcodec_free_context (&codecContext);
    ffmpeg().avformat_close_input (&formatContext);

    if (ioContext != nullptr)
    {
        // Freed through the context, not a remembered pointer, since FFmpeg may have replaced the
        // buffer. The format context is closed first because it still refers to this one.
        ffmpeg().av_freep (&ioContext->buffer);
        ffmpeg().avio_context_free (&ioContext);
    }

    streamIndex = -1;
}

bool FfmpegAudioReader::learnStreamFormat()
{
    // The decoder, not the container, knows the real rate and layout (implicit SBR doubles the
    // rate an AAC header declares), so the first frame decides.
    if (! decodeNextFrame())
        return false;

    const int rate = frame->sample_rate;
    const int channels = frame->ch_layout.nb_channels;
    if (rate <= 0 || channels < 1 || channels > maxChannels || ! isSupportedSampleFormat (frame->format))
        return false;

    sampleRate = rate;
    numChannels = (unsigned int) channels;
    // JUCE then expects floats in the int buffers it passes to readSamples, whatever format the
    // decoder produces.
    bitsPerSample = 32;
    usesFloatingPointData = true;

    const auto* audioStream = formatContext->streams[streamIndex];
    const AVRational perSample { 1, rate };

    if (audioStream->duration != AV_NOPTS_VALUE && audioStream->duration > 0)
    {
        // Converts stream ticks to samples: 2500 ticks of 1/1000 s at 48000 Hz give 120000.
        lengthInSamples = ffmpeg().av_rescale_q (audioStream->duration, audioStream->time_base, perSample);
    }
    else if (formatContext->duration != AV_NOPTS_VALUE && formatContext->duration > 0)
    {
        // The container's duration is in units of 1 / AV_TIME_BASE seconds, not in the stream's
        // time base.
        lengthInSamples = ffmpeg().av_rescale_q (formatContext->duration, AVRational { 1, AV_TIME_BASE }, perSample);
    }
    else
    {
        // No declared length: count it once, then start again.
        juce::int64 counted = frameLength;
        while (decodeNextFrame())
            counted += frameLength;

        lengthInSamples = counted;
        return rewind();
    }

    // A conversion that overflows gives a negative number, and the file is then refused.
    return lengthInSamples >= 0;
}

//==============================================================================
bool FfmpegAudioReader::decodeNextFrame()
{
    if (endOfStream || codecContext == nullptr)
        return false;

    bool draining = false;

    for (;;)
    {
        const int received = ffmpeg().avcodec_receive_frame (codecContext, frame);

        if (received == 0)
        {
            // An empty frame or one in an unsupported format is passed over and does not move the
            // position.
            if (frame->nb_samples <= 0 || ! isSupportedSampleFormat (frame->format))
                continue;

            frameStart += frameLength;
            frameLength = frame->nb_samples;
            frameUsed = 0;
            return true;
        }

        // Anything but a frame or a request for input ends the stream. While draining, a request
        // for input ends it too, because there are no more packets to give.
        if (received != AVERROR (EAGAIN) || draining)
        {
            endOfStream = true;
            frameStart += frameLength;
            frameLength = frameUsed = 0;
            return false;
        }

        if (ffmpeg().av_read_frame (formatContext, packet) < 0)
        {
            // A null packet tells the decoder that the input is over, so that it releases the
            // frames it still holds back.
            ffmpeg().avcodec_send_packet (codecContext, nullptr);
            draining = true;
            continue;
        }

        // A damaged packet is skipped; the decoder carries on with the next one.
        if (packet->stream_index == streamIndex)
            ffmpeg().avcodec_send_packet (codecContext, packet);

        // Each packet read holds a reference to its data, also one from another stream, and must
        // release it before the packet is reused.
        ffmpeg().av_packet_unref (packet);
    }
}

// Starts again from the first byte with a new demuxer and decoder, so that counting begins at
// sample 0. If that fails, endOfStream makes later reads give zeros.
bool FfmpegAudioReader::rewind()
{
    closeDemuxerAndDecoder();
    frameStart = 0;
    frameLength = frameUsed = 0;
    endOfStream = false;

    if (openDemuxerAndDecoder())
        return true;

    endOfStream = true;
    return false;
}

bool FfmpegAudioReader::skipTo (juce::int64 target)
{
    // Moves forwards only; the caller rewinds first if target lies behind. With frames of 1024
    // samples, target 2500 stops at the frame starting at 2048, as 3072 is past it, and frameUsed
    // becomes 452.
    while (frameStart + frameLength <= target)
        if (! decodeNextFrame())
            return false;

    frameUsed = (int) (target - frameStart);
    return true;
}

float FfmpegAudioReader::sampleOf (int channel, int index) const noexcept
{
    const int channels = frame->ch_layout.nb_channels;
    // The caller may ask for more channels than this frame has; the extra ones are silent.
    if (channel >= channels)
        return 0.0f;

    const auto* const* data = frame->extended_data;
    // Planar formats keep one array per channel. Interleaved ones keep all in the first: in
    // stereo, sample 10 of channel 1 is at 10 * 2 + 1 = 21.
    const bool planar = ffmpeg().av_sample_fmt_is_planar ((AVSampleFormat) frame->format) != 0;
    const auto* plane = planar ? data[channel] : data[0];
    const size_t at = planar ? (size_t) index : (size_t) index * (size_t) channels + (size_t) channel;

    switch (frame->format)
    {
        // Integer formats are scaled to -1 up to just below 1. Unsigned 8-bit has its zero at 128,
        // so 192 becomes 0.5, as does 16384 in 16-bit.
        case AV_SAMPLE_FMT_U8:  case AV_SAMPLE_FMT_U8P:  return ((float) plane[at] - 128.0f) / 128.0f;
        case AV_SAMPLE_FMT_S16: case AV_SAMPLE_FMT_S16P: return (float) reinterpret_cast<const int16_t*> (plane)[at] / 32768.0f;
        case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_S32P: return (float) ((double) reinterpret_cast<const int32_t*> (plane)[at] / 2147483648.0);
        case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*> (plane)[at];
        case AV_SAMPLE_FMT_DBL: case AV_SAMPLE_FMT_DBLP: return (float) reinterpret_cast<const double*> (plane)[at];
        default:                                         return 0.0f;
    }
}

bool FfmpegAudioReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    // Zeroes the part of the request past lengthInSamples and shortens numSamples to match,
    // possibly to 0 or less.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                       numSamples, lengthInSamples);
    if (numSamples <= 0)
        return true;

    auto writeZeros = [&] (int offset, int count) {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destSamples[ch] != nullptr)
                juce::FloatVectorOperations::clear (reinterpret_cast<float*> (destSamples[ch]) + offset, count);
    };

    // A read that continues where the last one stopped equals this position and needs no rewind.
    // Any earlier start decodes the file again from its beginning.
    if (startSampleInFile < frameStart + frameUsed)
        rewind();

    if (! skipTo (startSampleInFile))
    {
        // Reports success with silence, as a declared length can exceed what the decoder delivers.
        writeZeros (startOffsetInDestBuffer, numSamples);
        return true;
    }

    while (numSamples > 0)
    {
        if (frameUsed >= frameLength && ! decodeNextFrame())
        {
            writeZeros (startOffsetInDestBuffer, numSamples);
            break;
        }

        // Takes what the frame still has or what is still wanted: with 452 of 1024 used and 1000
        // wanted, 572 come from this frame and 428 from the next.
        const int n = juce::jmin (frameLength - frameUsed, numSamples);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            // JUCE passes null for channels the caller does not want.
            if (auto* dest = reinterpret_cast<float*> (destSamples[ch]))
                for (int i = 0; i < n; ++i)
                    dest[startOffsetInDestBuffer + i] = sampleOf (ch, frameUsed + i);
        }

        frameUsed += n;
        startOffsetInDestBuffer += n;
        numSamples -= n;
    }

    return true;
}

//==============================================================================
int FfmpegAudioReader::readPacket (void* opaque, unsigned char* buffer, int size)
{
    auto* stream = static_cast<FfmpegAudioReader*> (opaque)->input;
    const int got = stream->read (buffer, size);
    // FFmpeg expects an error code at the end of the data, not a count of 0.
    return got > 0 ? got : AVERROR_EOF;
}

int64_t FfmpegAudioReader::seekStream (void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<FfmpegAudioReader*> (opaque)->input;
    const auto total = stream->getTotalLength();
    // FFmpeg may add this flag to whence, and the comparisons below need the plain value.
    whence &= ~AVSEEK_FORCE;

    // This asks for the stream's size and must not move the position; a negative result means the
    // size is unknown.
    if (whence == AVSEEK_SIZE)
        return total >= 0 ? total : -1;

    juce::int64 target = -1;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = stream->getPosition() + offset;
    else if (whence == SEEK_END && total >= 0)
        target = total + offset;

    // The position right at the end is allowed. An unrecognised whence, or SEEK_END with an
    // unknown length, leaves target at -1 and is refused here.
    if (target < 0 || (total >= 0 && target > total) || ! stream->setPosition (target))
        return AVERROR (EIO);

    return target;
}
