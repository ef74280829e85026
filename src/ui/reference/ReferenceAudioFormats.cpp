#include "ui/reference/ReferenceAudioFormats.h"

#include <cmath>
#include <cstring>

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

    /** Hands a FLAC stream to its reader with the total sample count in the stream header read as
        unknown, so that JUCE's reader counts the frames that decode instead of trusting the header:
        a cut file would otherwise keep its claimed length with the missing part as silence. */
    class FlacLengthHidingStream : public juce::InputStream
    {
    public:
        explicit FlacLengthHidingStream (std::unique_ptr<juce::InputStream> source) : inner (std::move (source))
        {
            // "fLaC", then the stream-info block (type 0, 34 bytes long), which the format puts first.
            juce::uint8 head[countEnd] {};
            const bool complete = inner->read (head, countEnd) == countEnd;
            hiding = complete && std::memcmp (head, "fLaC", 4) == 0 && (head[4] & 0x7f) == 0
                     && head[5] == 0 && head[6] == 0 && head[7] == 34;

            if (hiding)
            {
                claimed = head[countStart] & 0x0f;
                for (int i = countStart + 1; i < countEnd; ++i)
                    claimed = (claimed << 8) | head[i];
            }

            inner->setPosition (0);
        }

        /** The sample count the header claims; 0 when unknown or not a FLAC stream. */
        juce::int64 claimedLength() const noexcept { return (juce::int64) claimed; }

        juce::int64 getTotalLength() override      { return inner->getTotalLength(); }
        bool isExhausted() override                { return inner->isExhausted(); }
        juce::int64 getPosition() override         { return inner->getPosition(); }
        bool setPosition (juce::int64 position) override { return inner->setPosition (position); }

        int read (void* destination, int bytes) override
        {
            const auto start = inner->getPosition();
            const int got = inner->read (destination, bytes);

            if (hiding)
            {
                auto* out = static_cast<juce::uint8*> (destination);
                for (juce::int64 at = juce::jmax (start, (juce::int64) countStart);
                     at < juce::jmin (start + got, (juce::int64) countEnd); ++at)
                    out[at - start] &= (at == countStart ? 0xf0 : 0x00);
            }

            return got;
        }

    private:
        // The 36-bit count takes the low half of byte 21 and bytes 22 to 25.
        static constexpr int countStart = 21, countEnd = 26;

        std::unique_ptr<juce::InputStream> inner;
        bool hiding = false;
        juce::uint64 claimed = 0;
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

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& manager, const juce::File& file, Length length)
{
    for (auto* format : manager)
    {
        if (! format->canHandleFile (file))
            continue;

        std::unique_ptr<juce::InputStream> stream = RegularFileInputStream::open (file);
        if (stream == nullptr)
            return {};

        FlacLengthHidingStream* flac = nullptr;
        if (length == Length::countDecodedFrames && dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr)
        {
            auto hiding = std::make_unique<FlacLengthHidingStream> (std::move (stream));
            flac = hiding.get();
            stream = std::move (hiding);
        }

        auto recording = std::make_unique<SeekRecordingStream> (std::move (stream));
        auto& seen = *recording;

        if (auto* reader = format->createReaderFor (recording.release(), true))
        {
            std::unique_ptr<juce::AudioFormatReader> opened (reader);
            if (! limitToFramesHeld (*opened, seen, file.getSize()))
                return {};

            // A header that claims frames of a file holding none is no audio file at all.
            if (flac != nullptr && flac->claimedLength() > 0)
            {
                if (opened->lengthInSamples <= 0)
                    return {};
                opened->lengthInSamples = juce::jmin (opened->lengthInSamples, flac->claimedLength());
            }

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
