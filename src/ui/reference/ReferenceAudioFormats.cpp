#include "ui/reference/ReferenceAudioFormats.h"

#include <cmath>

#include "io/RegularFileInputStream.h"
#include "ui/reference/FfmpegAudioFormat.h"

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
        {
            std::unique_ptr<juce::AudioFormatReader> opened (reader);
            limitToFileSize (*opened, file.getSize());
            return opened;
        }
    }

    return {};
}

void limitToFileSize (juce::AudioFormatReader& reader, juce::int64 fileSize) noexcept
{
    // Uncompressed samples cannot outnumber the file's bytes: a damaged length field would
    // otherwise have the loader measure hours of silence past the end of a small file.
    const auto name = reader.getFormatName();
    if (! (name == "WAV file" || name == "AIFF file") || reader.numChannels == 0 || reader.bitsPerSample == 0)
        return;

    // A header that claims more than a day is refused as it stands, not cut down.
    if (! (reader.sampleRate > 0.0) || (double) reader.lengthInSamples / reader.sampleRate > maxDurationSeconds)
        return;

    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);
    reader.lengthInSamples = juce::jlimit ((juce::int64) 0, juce::jmax ((juce::int64) 0, fileSize) / bytesPerFrame,
                                           reader.lengthInSamples);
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
