#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** The audio formats reference files are read with, and the checks a reader's header must pass
    before anything is allocated from it.

    Any thread; a manager and the readers it makes belong to one thread at a time. */
namespace ReferenceAudioFormats
{
    /** Rates a reference file may have; crafted headers outside them are refused. */
    inline constexpr double minSampleRate = 1000.0;
    inline constexpr double maxSampleRate = 768000.0;
    /** The longest file accepted, in seconds. */
    inline constexpr double maxDurationSeconds = 24.0 * 3600.0;
    /** More channels than this is no reference track; JUCE's WAV and AIFF readers also stall on
        frames wider than their scratch buffer, which a bound on channels and bit depth rules out. */
    inline constexpr int maxChannels = 256;
    inline constexpr int maxBitsPerSample = 64;

    /** WAV, AIFF, FLAC, Ogg Vorbis and MP3 through JUCE; MP4 and Windows Media through FFmpeg. */
    void registerFormats (juce::AudioFormatManager& manager);

    /** How far a reader's length is checked against the file's bytes. */
    enum class Length
    {
        fromHeader,          // only the cheap checks: for a file whose length is already known
        countDecodedFrames   // a FLAC file is decoded once to count the frames it holds
    };

    /** A reader of the first format claiming the file's extension that can read it, opened on a
        regular file only (a FIFO, device or folder gives null without blocking). An uncompressed
        reader's length is cut to the frames its file holds after the start of the audio data, and
        with countDecodedFrames a FLAC reader's to the frames that decode; null when its header
        claims samples and the file holds none of them. */
    std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& manager, const juce::File& file,
                                                         Length length = Length::fromHeader);

    enum class HeaderCheck
    {
        ok,
        noAudio,      // rate 0 or less, no sample, or no channel
        unsupported   // a rate, length, width or depth outside what is accepted, or not finite
    };

    HeaderCheck checkHeader (const juce::AudioFormatReader& reader) noexcept;
}
