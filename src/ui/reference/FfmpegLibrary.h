#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

// The FFmpeg functions the reader calls, each through a pointer of its own type.
#define ORVANTIS_FFMPEG_FUNCTIONS(X)                                                            \
    X (av_find_best_stream) X (av_find_input_format) X (av_frame_alloc) X (av_frame_free)       \
    X (av_free) X (av_freep) X (av_log_set_callback) X (av_log_set_level) X (av_malloc)         \
    X (av_packet_alloc) X (av_packet_free) X (av_packet_unref) X (av_read_frame)                \
    X (av_rescale_q) X (av_sample_fmt_is_planar) X (avcodec_alloc_context3)                     \
    X (avcodec_free_context) X (avcodec_open2) X (avcodec_parameters_to_context)               \
    X (avcodec_receive_frame) X (avcodec_send_packet) X (avformat_alloc_context)               \
    X (avformat_close_input) X (avformat_open_input) X (avio_alloc_context) X (avio_context_free)

/** Debian's FFmpeg libraries, opened the first time a reference file needs them rather than
    when the program starts: loading them and the hundred libraries they depend on costs tens of
    milliseconds before the window could show. The major versions are those of the headers built
    against, so the structures the reader touches have the layout it was compiled for. Opened once
    and kept for the life of the process. Any thread. */
class FfmpegLibrary
{
public:
    /** The libraries, loaded on the first call; isLoaded() tells whether every function was found. */
    static const FfmpegLibrary& get();

    bool isLoaded() const noexcept { return loaded; }

#define ORVANTIS_FFMPEG_POINTER(name) decltype (&::name) name = nullptr;
    ORVANTIS_FFMPEG_FUNCTIONS (ORVANTIS_FFMPEG_POINTER)
#undef ORVANTIS_FFMPEG_POINTER

private:
    FfmpegLibrary();

    bool loaded = false;
};
