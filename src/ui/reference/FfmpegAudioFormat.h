#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads the audio of MP4 (".m4a") and Windows Media (".wma", ".wm", ".asf", ".wmv") files through
    FFmpeg's demuxers and audio decoders, for which JUCE has no reader on Linux. One instance serves
    one container family, so the demuxer follows the file's extension and FFmpeg never guesses a
    format from the bytes. Reading only; creating writers is not supported.

    Any thread; each reader it creates belongs to one thread at a time. */
class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    enum class Container
    {
        mp4,
        windowsMedia
    };

    explicit FfmpegAudioFormat (Container container);
    ~FfmpegAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** Takes the stream; on failure it is deleted when deleteStreamIfOpeningFails is set. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    Container container;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioFormat)
};
