#include "ui/reference/ReferenceAudioFormats.h"

#include <cmath>

#include "io/RegularFileInputStream.h"
#include "ui/reference/FfmpegAudioFormat.h"

namespace
{
    /** Forwards to the file's stream and remembers where its reader last moved to: JUCE's WAV and
        AIFF readers move to the start of the audio data plus the frame they are asked for. */
    class SeekRecordingStream : public juce::InputStream
    {
    public:
        explicit SeekRecordingStream (std::unique_ptr<juce::InputStream> source) : inner (std::move (source)) {}

        juce::int64 getTotalLength() override      { return inner->getTotalLength(); }
        bool isExhausted() override                { return inner->isExhausted(); }
        int read (void* destination, int bytes) override { return inner->read (destination, bytes); }
        juce::int64 getPosition() override         { return inner->getPosition(); }

        bool setPosition (juce::int64 position) override
        {
            lastTarget = position;
            return inner->setPosition (position);
        }

        juce::int64 lastTarget = -1;

    private:
        std::unique_ptr<juce::InputStream> inner;
    };

    /** An uncompressed reader's length cut to the frames the file holds after the start of its
        data: a damaged or cut file would otherwise load its claimed length with the missing part
        as silence, measured and shown. False when it claims frames and holds none. */
    bool limitToFramesHeld (juce::AudioFormatReader& reader, SeekRecordingStream& stream, juce::int64 fileSize)
    {
        const auto name = reader.getFormatName();
        if (! (name == "WAV file" || name == "AIFF file") || reader.numChannels == 0 || reader.bitsPerSample == 0
            || reader.lengthInSamples <= 0)
            return true;

        // A header that claims more than a day is refused as it stands, not cut down.
        if (! (reader.sampleRate > 0.0)
            || (double) reader.lengthInSamples / reader.sampleRate > ReferenceAudioFormats::maxDurationSeconds
            || reader.numChannels > (unsigned int) ReferenceAudioFormats::maxChannels
            || reader.bitsPerSample > (unsigned int) ReferenceAudioFormats::maxBitsPerSample)
            return true;

        // Reading the first frame moves the stream to where the audio data starts.
        int firstSample = 0;
        int* const destination[] = { &firstSample };
        stream.lastTarget = -1;
        reader.read (destination, 1, 0, 1, false);

        if (stream.lastTarget < 0)
            return true;

        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);
        const auto framesHeld = juce::jmax ((juce::int64) 0, fileSize - stream.lastTarget) / bytesPerFrame;
        reader.lengthInSamples = juce::jmin (reader.lengthInSamples, framesHeld);
        return reader.lengthInSamples > 0;
    }
}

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

        auto recording = std::make_unique<SeekRecordingStream> (std::move (stream));
        auto& seen = *recording;

        if (auto* reader = format->createReaderFor (recording.release(), true))
        {
            std::unique_ptr<juce::AudioFormatReader> opened (reader);
            if (! limitToFramesHeld (*opened, seen, file.getSize()))
                return {};

            return opened;
        }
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
