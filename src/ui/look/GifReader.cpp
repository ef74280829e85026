#include "ui/look/GifReader.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
    // Far beyond any background picture; refusing it keeps a damaged header from exhausting memory.
    constexpr juce::uint64 maxPixelBytes = (juce::uint64) 1 << 28;

    // The format's largest code table (12-bit codes).
    constexpr int maxCodes = 4096;
    constexpr int maxCodeWidth = 12;

    using Palette = std::array<juce::Colour, 256>;

    /** Bytes of the file, never read past its end: a read beyond it gives -1 and marks failure. */
    struct ByteReader
    {
        const juce::uint8* data;
        size_t size;
        size_t position = 0;
        bool failed = false;

        int next() noexcept
        {
            if (position >= size)
            {
                failed = true;
                return -1;
            }

            return data[position++];
        }

        bool skip (size_t count) noexcept
        {
            if (size - position < count)
            {
                position = size;
                failed = true;
                return false;
            }

            position += count;
            return true;
        }

        int readLittleEndian16() noexcept
        {
            const int low = next();
            const int high = next();
            return failed ? -1 : low | (high << 8);
        }
    };

    bool readColourTable (ByteReader& in, int flags, Palette& palette)
    {
        if ((flags & 0x80) == 0)
            return true;

        const int count = 2 << (flags & 7);

        for (int i = 0; i < count; ++i)
        {
            const int r = in.next(), g = in.next(), b = in.next();

            if (in.failed)
                return false;

            palette[(size_t) i] = juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
        }

        return true;
    }

    bool skipSubBlocks (ByteReader& in)
    {
        for (;;)
        {
            const int length = in.next();

            if (length <= 0)
                return length == 0;

            if (! in.skip ((size_t) length))
                return false;
        }
    }

    /** The codes of a picture's data, packed least significant bit first across its sub-blocks. */
    struct CodeReader
    {
        ByteReader& in;
        int leftInBlock = 0;
        bool ended = false;
        juce::uint32 bits = 0;
        int numBits = 0;

        /** The next code of that width, or -1 when the data has ended. */
        int read (int width)
        {
            while (numBits < width)
            {
                if (leftInBlock == 0)
                {
                    leftInBlock = ended ? -1 : in.next();

                    if (leftInBlock <= 0)
                    {
                        ended = true;
                        return -1;
                    }
                }

                const int byte = in.next();

                if (byte < 0)
                {
                    ended = true;
                    return -1;
                }

                --leftInBlock;
                bits |= (juce::uint32) byte << numBits;
                numBits += 8;
            }

            const int code = (int) (bits & ((1u << width) - 1u));
            bits >>= width;
            numBits -= width;
            return code;
        }
    };

    /** Fills indices with the picture's palette indices; false when the codes do not hold together
        or end before every pixel has one. */
    bool decodeIndices (CodeReader& codes, int minCodeSize, std::vector<juce::uint8>& indices)
    {
        const int clearCode = 1 << minCodeSize;
        const int endCode = clearCode + 1;

        // Each string is its prefix string plus one index; `first` is the string's first index.
        std::array<juce::uint16, maxCodes> prefix {};
        std::array<juce::uint8, maxCodes> suffix {}, first {};
        for (int i = 0; i < clearCode; ++i)
            suffix[(size_t) i] = first[(size_t) i] = (juce::uint8) i;

        std::vector<juce::uint8> reversed;
        reversed.reserve (maxCodes);

        int width = minCodeSize + 1, nextCode = endCode + 1, previous = -1;
        size_t filled = 0;

        while (filled < indices.size())
        {
            const int code = codes.read (width);

            if (code < 0 || code == endCode)
                return false;

            if (code == clearCode)
            {
                width = minCodeSize + 1;
                nextCode = endCode + 1;
                previous = -1;
                continue;
            }

            if (previous < 0)
            {
                // The first code after a clear must be a single index.
                if (code >= clearCode)
                    return false;

                indices[filled++] = (juce::uint8) code;
                previous = code;
                continue;
            }

            // A code may name a known string or the one about to be made, nothing beyond.
            if (code > nextCode)
                return false;

            const bool known = code < nextCode;
            reversed.clear();

            if (! known)
                reversed.push_back (first[(size_t) previous]);

            // Prefixes always name earlier codes, so the walk ends at a single index.
            for (int c = known ? code : previous;; c = prefix[(size_t) c])
            {
                reversed.push_back (suffix[(size_t) c]);

                if (c < clearCode)
                    break;
            }

            for (auto it = reversed.rbegin(); it != reversed.rend() && filled < indices.size(); ++it)
                indices[filled++] = *it;

            if (nextCode < maxCodes)
            {
                prefix[(size_t) nextCode] = (juce::uint16) previous;
                suffix[(size_t) nextCode] = known ? first[(size_t) code] : first[(size_t) previous];
                first[(size_t) nextCode] = first[(size_t) previous];
                ++nextCode;

                if (nextCode == (1 << width) && width < maxCodeWidth)
                    ++width;
            }

            previous = code;
        }

        return true;
    }

    juce::Image makeImage (const std::vector<juce::uint8>& indices, int width, int height, bool interlaced,
                           const Palette& palette, int transparent)
    {
        juce::Image image (transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        size_t i = 0;

        const auto putRow = [&] (int y)
        {
            for (int x = 0; x < width; ++x)
            {
                const int index = indices[i++];
                pixels.setPixelColour (x, y, index == transparent ? juce::Colours::transparentBlack
                                                                  : palette[(size_t) index]);
            }
        };

        if (interlaced)
        {
            // Rows 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then the odd rows.
            static constexpr int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < height; y += steps[pass])
                    putRow (y);
        }
        else
        {
            for (int y = 0; y < height; ++y)
                putRow (y);
        }

        return image;
    }
}

bool GifReader::hasSignature (const void* data, size_t size) noexcept
{
    return size >= 6 && (std::memcmp (data, "GIF87a", 6) == 0 || std::memcmp (data, "GIF89a", 6) == 0);
}

juce::Image GifReader::decode (const void* data, size_t size)
{
    if (data == nullptr || ! hasSignature (data, size))
        return {};

    ByteReader in { static_cast<const juce::uint8*> (data), size };
    in.skip (6);

    const int screenWidth = in.readLittleEndian16();
    const int screenHeight = in.readLittleEndian16();
    const int screenFlags = in.next();
    in.skip (2);

    Palette palette;
    palette.fill (juce::Colours::black);

    if (in.failed || screenWidth <= 0 || screenHeight <= 0 || ! readColourTable (in, screenFlags, palette))
        return {};

    int transparent = -1;

    for (;;)
    {
        const int block = in.next();

        if (block < 0 || block == 0x3b)   // the end of the file, or its trailer: no picture
            return {};

        if (block == 0x21)
        {
            const int label = in.next();

            if (label == 0xf9)
            {
                // Graphic control: flags, delay (2 bytes), transparent index.
                const int length = in.next();

                if (length >= 4)
                {
                    const int flags = in.next();
                    in.skip (2);
                    const int index = in.next();

                    if ((flags & 1) != 0)
                        transparent = index;

                    in.skip ((size_t) length - 4);
                }
                else if (length > 0)
                {
                    in.skip ((size_t) length);
                }

                if (length == 0)
                    continue;
            }

            if (in.failed || ! skipSubBlocks (in))
                return {};

            continue;
        }

        // Stray bytes between blocks are passed over, as other readers do.
        if (block != 0x2c)
            continue;

        in.skip (4);   // the frame's position on the screen
        const int width = in.readLittleEndian16();
        const int height = in.readLittleEndian16();
        const int flags = in.next();

        if (in.failed || width <= 0 || height <= 0 || (juce::uint64) width * (juce::uint64) height * 4 > maxPixelBytes)
            return {};

        if (! readColourTable (in, flags, palette))
            return {};

        const int minCodeSize = in.next();

        // The format's range: at least 2, and indices that fit the 256-entry palette.
        if (minCodeSize < 2 || minCodeSize > 8)
            return {};

        std::vector<juce::uint8> indices ((size_t) width * (size_t) height);
        CodeReader codes { in };

        if (! decodeIndices (codes, minCodeSize, indices))
            return {};

        return makeImage (indices, width, height, (flags & 0x40) != 0, palette, transparent);
    }
}
