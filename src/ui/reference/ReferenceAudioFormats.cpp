#include "ui/reference/ReferenceAudioFormats.h"

#include <cmath>

#include "ui/reference/FfmpegAudioFormat.h"
#include "ui/reference/RegularFileInputStream.h"

namespace ReferenceAudioFormats
{
void registerFormats (juce::AudioFormatManager& manager)
{
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat (new juce::MP3AudioFormat(), false);
    manager.registerFormat (new FfmpegAudioFormat (FfmpegAudioFormat::Container::mp4), false);
    manager.registerFormat (new FfmpegAudioFormat (FfmpegAudioFormat::Container::windowsMedia), false);
}

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& manager, const juce::File& file)
{
    for (auto* format : manager)
    {
        if (! format->canHandleFile (file))
            continue;

        auto stream = RegularFileInputStream::open (file);
        if (stream == nullptr)
            return {};

        if (auto* reader = format->createReaderFor (stream.release(), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }

    return {};
}

HeaderCheck checkHeader (const juce::AudioFormatReader& reader) noexcept
{
    const double rate = reader.sampleRate;
    if (! std::isfinite (rate))
        return HeaderCheck::unsupported;

    if (rate <= 0.0 || reader.lengthInSamples < 1 || reader.numChannels == 0)
        return HeaderCheck::noAudio;

    if (rate < minSampleRate || rate > maxSampleRate
        || (double) reader.lengthInSamples / rate > maxDurationSeconds
        || reader.numChannels > (unsigned int) maxChannels
        || reader.bitsPerSample > (unsigned int) maxBitsPerSample)
        return HeaderCheck::unsupported;

    return HeaderCheck::ok;
}
} // namespace ReferenceAudioFormats
