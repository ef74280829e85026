/*
 * Tests GifReader against GIF files written here by TestGif, which compresses a generated pattern
 * and can also say which colour belongs at a position. Whole files must match pixel by pixel, and
 * damaged ones must give no picture or at least do no harm. The damage tests patch bytes at fixed
 * offsets, so they depend on the exact layout that encode writes. The last test takes the path
 * through files on disk and the shared SkinBackground, which it restores afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/GifReader.h"
#include "ui/look/SkinBackground.h"

namespace
{
    /** A GIF writer for the tests: real LZW compression (growing code widths, strings that repeat
        the code being made, a clear whenever the table fills), so the reader meets every path. */
    struct TestGif
    {
        int width = 0, height = 0;
        std::vector<juce::uint8> indices;          // row by row, in the order of the file
        std::vector<juce::Colour> palette;
        // At -1 the picture has no transparent colour and encode leaves out the graphic control
        // block.
        int transparent = -1;
        bool interlaced = false;
        // Must be large enough that the indices stay below 1 << minCodeSize, because that value is
        // the clear code: size 2 allows indices 0 to 3.
        int minCodeSize = 8;
        bool clearWhenFull = true;   // else the full table is kept, as some writers do

        std::vector<juce::uint8> encode() const
        {
            std::vector<juce::uint8> out;
            // GIF stores numbers with the low byte first: 320 becomes 40 01.
            const auto put16 = [&out] (int v) { out.push_back ((juce::uint8) (v & 0xff)); out.push_back ((juce::uint8) (v >> 8)); };

            for (char c : juce::String ("GIF89a"))
                out.push_back ((juce::uint8) c);
            put16 (width);
            put16 (height);
            out.push_back (0xf7);   // a global table of 256 colours
            out.push_back (0);
            out.push_back (0);
            // Padded with black to 256 entries whatever the palette's size, so the table takes 768
            // bytes and the offsets used by the damage test hold.
            for (int i = 0; i < 256; ++i)
            {
                const auto c = i < (int) palette.size() ? palette[(size_t) i] : juce::Colours::black;
                out.push_back (c.getRed());
                out.push_back (c.getGreen());
                out.push_back (c.getBlue());
            }

            // The graphic control block: its introducer and label, 4 bytes of content (a flag for
            // transparency, a delay of 0 and the index) and a closing zero, 8 bytes in all.
            if (transparent >= 0)
                for (int b : { 0x21, 0xf9, 4, 1, 0, 0, transparent, 0 })
                    out.push_back ((juce::uint8) b);

            // The image descriptor: the frame's left and top, both 0, its width and height, then
            // the flags, where 0x40 marks interlaced rows.
            out.push_back (0x2c);
            put16 (0);
            put16 (0);
            put16 (width);
            put16 (height);
            out.push_back (interlaced ? 0x40 : 0);
            out.push_back ((juce::uint8) minCodeSize);

            const auto data = compress();
            // The data goes out in sub-blocks with a length byte in front, at most 255 bytes each:
            // 600 bytes become 255, 255 and 90. A length of 0 then ends the data, and 0x3b ends
            // the file.
            for (size_t i = 0; i < data.size(); i += 255)
            {
                const auto n = juce::jmin ((size_t) 255, data.size() - i);
                out.push_back ((juce::uint8) n);
                out.insert (out.end(), data.begin() + (long) i, data.begin() + (long) (i + n));
            }
            out.push_back (0);
            out.push_back (0x3b);
            return out;
        }

        // Extends the current string while the table knows it. Once it does not, the known part's
        // code is emitted, the longer string gets the next free code, and a new string starts at
        // the index that did not fit. Needs at least one index, since the first is read
        // unconditionally.
        std::vector<juce::uint8> compress() const
        {
            // With a minCodeSize of 2, clear is 4, end is 5, the first free code is 6 and codes
            // start 3 bits wide.
            const int clear = 1 << minCodeSize, end = clear + 1;
            std::vector<juce::uint8> bytes;
            juce::uint32 acc = 0;
            int numBits = 0, codeWidth = minCodeSize + 1, next = end + 1;
            std::map<std::pair<int, int>, int> table;

            // Packs codes from the lowest bit up and writes out whole bytes. At most 7 bits are
            // left over between calls, so with a code of up to 12 bits the accumulator holds no
            // more than 19.
            const auto emit = [&] (int code)
            {
                acc |= (juce::uint32) code << numBits;
                numBits += codeWidth;
                for (; numBits >= 8; numBits -= 8, acc >>= 8)
                    bytes.push_back ((juce::uint8) (acc & 0xff));
            };

            emit (clear);
            int prefix = indices[0];

            for (size_t i = 1; i < indices.size(); ++i)
            {
                const int k = indices[i];
                const auto found = table.find ({ prefix, k });
                if (found != table.end())
                {
                    prefix = found->second;
                    continue;
                }

                emit (prefix);
                if (next < 4096)
                    table[{ prefix, k }] = next++;
                // The reader makes each entry one code later than the writer, so the writer widens
                // its codes one entry later too.
                if (next > (1 << codeWidth) && codeWidth < 12)
                    ++codeWidth;

                // The clear must go out before the width is reset, because the reader still
                // expects a 12-bit code there. Without clearing, next stays at 4096: no entries
                // are added and the codes remain 12 bits wide.
                if (next == 4096 && clearWhenFull)
                {
                    emit (clear);
                    table.clear();
                    codeWidth = minCodeSize + 1;
                    next = end + 1;
                }
                // This index is not yet part of an emitted code, so it begins the next string,
                // even after a clear.
                prefix = k;
            }

            emit (prefix);
            emit (end);
            // The last few bits still need a byte of their own, filled up with zeros.
            if (numBits > 0)
                bytes.push_back ((juce::uint8) (acc & 0xff));
            return bytes;
        }

        /** The colour the picture should show at (x, y), from the rows as stored. */
        juce::Colour expectedAt (int x, int y) const
        {
            int storedRow = y;
            // Interlaced files store rows in four passes. The list holds the displayed rows in
            // file order, so the position of y in it is the stored row: at height 10 the order is
            // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9, and row 2 is the one stored at position 3.
            if (interlaced)
            {
                std::vector<int> order;
                for (auto [start, step] : { std::pair { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
                    for (int r = start; r < height; r += step)
                        order.push_back (r);
                storedRow = (int) (std::find (order.begin(), order.end(), y) - order.begin());
            }

            const int index = indices[(size_t) (storedRow * width + x)];
            // A transparent pixel must come back without any of its palette colour.
            return index == transparent ? juce::Colours::transparentBlack : palette[(size_t) index];
        }
    };

    // Fills in the size, palette and indices; callers adjust the other fields before encoding. The
    // same arguments give the same picture.
    TestGif makePattern (int w, int h, int numColours, juce::uint32 seed)
    {
        TestGif gif;
        gif.width = w;
        gif.height = h;
        // Since 37 is odd, i * 37 modulo 256 differs for all indices below 256, so a wrongly
        // decoded index shows as a wrong colour.
        for (int i = 0; i < numColours; ++i)
            gif.palette.push_back (juce::Colour ((juce::uint8) (i * 37), (juce::uint8) (255 - i * 11), (juce::uint8) (i * 90)));

        juce::Random random ((juce::int64) seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Long runs (strings that repeat the code being made), stripes and some noise.
                const int v = y < h / 4 ? 0 : (x / 3 + y / 2) % numColours;
                // About one index in nine is noise, which breaks up the regular strings and makes
                // the code table grow.
                gif.indices.push_back ((juce::uint8) (random.nextInt (9) == 0 ? random.nextInt (numColours) : v));
            }
        return gif;
    }

    juce::Image decode (const std::vector<juce::uint8>& bytes) { return GifReader::decode (bytes.data(), bytes.size()); }
}

TEST (GifReader, DecodesEveryPixelOfCompressedPictures)
{
    struct Case { const char* name; int w, h, colours, minCodeSize; bool interlaced; int transparent; bool clearWhenFull = true; };
    // The minimum code size has to fit the colours, such as 4 bits for 16. With two interlaced
    // rows the second and third passes are empty, and the rows come from the first and last.
    const Case cases[] = {
        { "small, 4 colours", 7, 5, 4, 2, false, -1 },
        { "one pixel", 1, 1, 2, 2, false, -1 },
        { "table fills and clears", 320, 200, 16, 4, false, -1 },
        { "table fills and stays full", 320, 200, 16, 4, false, -1, false },
        { "interlaced", 41, 29, 64, 8, true, -1 },
        { "interlaced, two rows", 9, 2, 4, 2, true, -1 },
        { "transparent index", 30, 20, 8, 3, false, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto gif = makePattern (c.w, c.h, c.colours, (juce::uint32) (c.w * 31 + c.h));
        gif.minCodeSize = c.minCodeSize;
        gif.interlaced = c.interlaced;
        gif.transparent = c.transparent;
        gif.clearWhenFull = c.clearWhenFull;

        const auto image = decode (gif.encode());
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), c.w);
        ASSERT_EQ (image.getHeight(), c.h);
        // An alpha channel is expected exactly when the file declares a transparent index.
        EXPECT_EQ (image.hasAlphaChannel(), c.transparent >= 0);

        // Mismatches are counted so that a broken decoder gives one failure per picture, not up to
        // 64000.
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (image.getPixelAt (x, y) != gif.expectedAt (x, y))
                    ++wrong;
        EXPECT_EQ (wrong, 0);
    }
}

TEST (GifReader, DamagedFilesGiveNoPictureAndTouchNothingOutsideTheFile)
{
    // Encoded with the default minCodeSize of 8, so the codes start 9 bits wide. It must decode as
    // it stands, or the refusals below would prove nothing.
    const auto good = makePattern (24, 16, 8, 3).encode();
    ASSERT_TRUE (decode (good).isValid());

    // Offsets of the picture's fields: 13 header bytes and 768 of the global table, 8 of the
    // graphic control (absent here), then the descriptor.
    const size_t descriptor = 13 + 768;
    // Counted from the descriptor's marker byte: left and top take 1 to 4, width 5 and 6, height 7
    // and 8, flags 9, code size 10, the first block's length 11, and its data starts at 12.
    const size_t frameWidth = descriptor + 5, codeSize = descriptor + 10, firstData = descriptor + 12;

    // A cutTo above 0 shortens the file and ignores offset and value; 0 means that one byte is
    // overwritten instead.
    struct Case { const char* name; size_t offset; juce::uint8 value; size_t cutTo; };
    // One byte is enough for a width of 0, because 24 leaves the high byte zero. The 0xff lands on
    // the low byte of the first code and turns 0x100 into 0x1ff.
    const Case cases[] = {
        { "code size far beyond the table", codeSize, 0xf9, 0 },
        { "code size 12", codeSize, 12, 0 },
        { "code size 0", codeSize, 0, 0 },
        { "frame of width 0", frameWidth, 0, 0 },
        { "first code after the clear is no single index", firstData, 0xff, 0 },   // 9-bit 0x1ff
        { "cut inside the data", 0, 0, firstData + 20 },
        { "cut inside the palette", 0, 0, 100 },
        { "cut after the header", 0, 0, 13 },
    };

    for (const auto& c : cases)
    {
        auto bytes = good;
        if (c.cutTo > 0)
            bytes.resize (c.cutTo);
        else
            bytes[c.offset] = c.value;

        EXPECT_FALSE (decode (bytes).isValid()) << c.name;
    }

    // A huge frame is refused before anything is allocated for it.
    auto huge = good;
    // These four bytes are the width and the height, so the frame claims 65535 x 65535 pixels.
    huge[frameWidth] = huge[frameWidth + 1] = huge[frameWidth + 2] = huge[frameWidth + 3] = 0xff;
    EXPECT_FALSE (decode (huge).isValid());

    // Random damage: whatever comes out, nothing is read or written outside the buffers.
    juce::Random random (11);
    // Changes one to five bytes and, in about half the trials, also shortens the file. Offsets and
    // lengths start at 6, which keeps the signature intact so that the damage reaches the code
    // behind it. The fixed seed makes a failing trial repeatable.
    for (int trial = 0; trial < 400; ++trial)
    {
        auto bytes = good;
        for (int k = 1 + random.nextInt (5); --k >= 0;)
            bytes[(size_t) (6 + random.nextInt ((int) bytes.size() - 6))] = (juce::uint8) random.nextInt (256);
        if (random.nextBool())
            bytes.resize ((size_t) (6 + random.nextInt ((int) bytes.size() - 6)));
        (void) decode (bytes);
    }

    // An empty input with a null pointer must be refused, as must a version other than 87a or 89a.
    EXPECT_FALSE (GifReader::decode (nullptr, 0).isValid());
    EXPECT_FALSE (GifReader::hasSignature ("GIF90a", 6));
}

TEST (GifReader, BackgroundPicturesInGifFilesGoThroughIt)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gif-pictures");
    folder.createDirectory();

    // Returns the full path, so that a file can be written and checked in one expression.
    const auto writeFile = [&folder] (const juce::String& name, const std::vector<juce::uint8>& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file.getFullPathName();
    };

    auto bytes = makePattern (32, 18, 4, 5).encode();
    EXPECT_TRUE (isLoadableBackgroundImage (writeFile ("ok.gif", bytes)));

    // JUCE's own reader clears a code table of 2^249 entries for this one.
    bytes[13 + 768 + 10] = 0xf9;
    const auto damaged = writeFile ("damaged.gif", bytes);
    EXPECT_FALSE (isLoadableBackgroundImage (damaged));

    auto& skin = SkinBackground::getInstance();
    skin.setSource (SkinBackground::imageFile, damaged, 1.0f);
    EXPECT_FALSE (skin.hasPicture());
    // Takes the shared background off the damaged file before the folder is deleted.
    skin.setSource (SkinBackground::themeDefault, {}, 0.35f);
    skin.reset();

    folder.deleteRecursively();
}
