/*
 * Chooses the demuxer for one container family and hands the stream to FfmpegAudioReader, which
 * does the decoding. The family passed to the constructor fixes the format name, the file
 * extensions and the demuxer together.
 */
#include "ui/reference/FfmpegAudioFormat.h"

#include "ui/reference/FfmpegAudioReader.h"

namespace
{
juce::String nameOfFormat (FfmpegAudioFormat::Container container)
{
    return container == FfmpegAudioFormat::Container::mp4 ? "MPEG-4 audio file" : "Windows Media audio file";
}

juce::StringArray getExtensions (FfmpegAudioFormat::Container container)
{
    if (container == FfmpegAudioFormat::Container::mp4)
        return { ".m4a" };
    return { ".wma", ".wm", ".asf", ".wmv" };
}
} // namespace

FfmpegAudioFormat::FfmpegAudioFormat (Container c)
    : juce::AudioFormat (nameOfFormat (c), getExtensions (c)), container (c)
{
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    // On success the reader owns the stream, and the caller owns the reader.
    auto reader = FfmpegAudioReader::open (sourceStream, container == Container::mp4 ? FfmpegAudioReader::Demuxer::mp4
                                                                                      : FfmpegAudioReader::Demuxer::asf);
    if (reader != nullptr)
        return reader.release();

    // A failed open has let go of the stream without deleting it, so deleting it here happens
    // once; otherwise it stays with the caller.
    if (deleteStreamIfOpeningFails)
        delete sourceStream;
    return nullptr;
}
