/*
 * Draws small pictures, encodes them with JUCE's writers and feeds the bytes, whole or damaged, to
 * BitmapDecoder: whole files must give back their size and colours, damaged ones an invalid image.
 * The helpers form a chain, from a drawn picture to file bytes to a decoded image, with pngChunk
 * making pieces to splice in between. One test also goes through a real file and SkinBackground,
 * whose single instance outlives the test, so that test has to put the default source back.
 */
#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "ui/look/BitmapDecoder.h"
#include "ui/look/SkinBackground.h"
#include "support/Watchdog.h"

using orvantis::test::Watchdog;

namespace
{
    // The left half is opaque red and the right half blue at alpha 0x80, so one picture tests both
    // an exact colour and partial transparency. In an RGB image, which has no alpha, the blue is
    // blended onto black instead.
    juce::Image makePicture (juce::Image::PixelFormat format)
    {
        // The last argument clears the pixels first. Without it the translucent blue would be
        // blended over whatever the memory held, and its alpha would not come out as 0x80.
        juce::Image picture (format, 40, 30, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::transparentBlack);
        g.setColour (juce::Colour (0xffff0000));
        g.fillRect (0, 0, 20, 30);
        g.setColour (juce::Colour (0x800000ff));
        g.fillRect (20, 0, 20, 30);
        return picture;
    }

    // The format is an rvalue reference because writeImageToStream is not const and callers pass a
    // temporary. A failed write is reported as a test failure, but the bytes written so far are
    // still returned.
    std::string encode (const juce::Image& picture, juce::ImageFileFormat&& format)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (format.writeImageToStream (picture, out));
        // The length is passed explicitly because encoded pictures contain zero bytes, at which a
        // plain C string would end.
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    // PNG stores its numbers with the most significant byte first: 13 becomes 00 00 00 0d. The
    // braces list four chars, so the string has four bytes even when some are zero.
    std::string bigEndian32 (juce::uint32 v)
    {
        return { (char) (v >> 24), (char) ((v >> 16) & 0xff), (char) ((v >> 8) & 0xff), (char) (v & 0xff) };
    }

    /** A PNG chunk of that type and data, its checksum right or deliberately wrong. */
    std::string pngChunk (const std::string& type, const std::string& data, bool rightChecksum = true)
    {
        // A PNG checksum covers the type and the data but not the length in front of them.
        const auto typeAndData = type + data;
        auto crc = (juce::uint32) crc32 (0, reinterpret_cast<const Bytef*> (typeAndData.data()), (uInt) typeAndData.size());
        // The order is length, type, data, checksum, so three data bytes make a chunk of 4 + 4 + 3
        // + 4 = 15 bytes. Flipping the lowest bit guarantees a checksum that differs from the
        // right one.
        return bigEndian32 ((juce::uint32) data.size()) + typeAndData + bigEndian32 (rightChecksum ? crc : crc ^ 1u);
    }

    juce::Image decode (const std::string& bytes)
    {
        return BitmapDecoder::decode (bytes.data(), bytes.size());
    }
}

TEST (BitmapDecoder, DecodesWholePicturesToTheirPixels)
{
    const auto png = decode (encode (makePicture (juce::Image::ARGB), juce::PNGImageFormat()));
    ASSERT_TRUE (png.isValid());
    EXPECT_EQ (png.getBounds(), juce::Rectangle<int> (40, 30));
    EXPECT_EQ (png.getPixelAt (5, 5), juce::Colour (0xffff0000));
    EXPECT_EQ (png.getPixelAt (30, 5).getAlpha(), 0x80);
    // At alpha 0x80 the blue is held as about 0x80 and divided by the alpha again on reading, so
    // rounding can move it a little off 0xff.
    EXPECT_NEAR (png.getPixelAt (30, 5).getBlue(), 0xff, 6);   // kept premultiplied

    const auto jpeg = decode (encode (makePicture (juce::Image::RGB), juce::JPEGImageFormat()));
    ASSERT_TRUE (jpeg.isValid());
    EXPECT_EQ (jpeg.getBounds(), juce::Rectangle<int> (40, 30));
    // JPEG is lossy, so the colour is only bounded. The probe lies in the first 8 x 8 block, well
    // away from the red and blue edge at x = 20, where the compression would smear the colours.
    EXPECT_GT (jpeg.getPixelAt (5, 15).getRed(), 220);
    EXPECT_LT (jpeg.getPixelAt (5, 15).getBlue(), 40);
}

TEST (BitmapDecoder, RefusesDamagedPngFilesThatJuceWouldCrashOn)
{
    const auto whole = encode (makePicture (juce::Image::ARGB), juce::PNGImageFormat());
    // IEND carries no data, so it takes 4 bytes of length, 4 of type and 4 of checksum: the last
    // 12 of the file. The assertion below skips the length and confirms the type, since the
    // splices that follow depend on this position.
    const auto iendAt = whole.size() - 12;
    ASSERT_EQ (whole.substr (iendAt + 4, 4), "IEND");
    const auto beforeIend = whole.substr (0, iendAt), iend = whole.substr (iendAt);

    struct Case { const char* what; std::string bytes; };
    // Several cases put the fault after the complete pixel data, so a decoder that stops checking
    // once it has the pixels would accept them. The text chunk's data is given with its length of
    // 3 to keep the zero byte inside it.
    const Case cases[] = {
        { "four bytes 'xPNG'", "xPNG" },
        { "'xPNG' and more", "xPNG\r\n\x1a\n" + whole.substr (8) },
        { "cut before IEND", beforeIend },
        { "cut inside IEND", whole.substr (0, whole.size() - 2) },
        { "a chunk with a wrong checksum after the pixels", beforeIend + pngChunk ("tEXt", std::string ("a\0b", 3), false) + iend },
        { "a chunk with an invalid type after the pixels", beforeIend + pngChunk ("\x01\x02\x03\x04", "zz") + iend },
        { "a chunk longer than the file after the pixels", beforeIend + bigEndian32 (100000) + "tEXt" + "ab" },
        { "cut inside the pixels", whole.substr (0, whole.size() / 2) },
        { "a signature alone", whole.substr (0, 8) },
    };

    // The control for the splicing: the same chunk in the same place with a right checksum is
    // accepted, so the refusal below is due to the checksum and not to the extra chunk.
    ASSERT_TRUE (decode (beforeIend + pngChunk ("tEXt", std::string ("a\0b", 3)) + iend).isValid())
        << "a whole file with a well-formed text chunk after the pixels is a picture";

    for (const auto& c : cases)
    {
        // Made anew for each case, so its text names the file being decoded at that moment.
        const Watchdog watchdog (std::string ("decoding a PNG with ") + c.what);
        EXPECT_FALSE (decode (c.bytes).isValid()) << c.what;
    }
}

TEST (BitmapDecoder, FindsTheFormatByItsWholeSignature)
{
    struct Case { std::string bytes; BitmapDecoder::Format format; };
    // A beginning that merely looks right is not enough: four of the eight PNG bytes, or two bytes
    // of a JPEG, count as unknown. The empty string covers a size of 0.
    const Case cases[] = {
        { "\x89PNG\r\n\x1a\n", BitmapDecoder::Format::png }, { "xPNG\r\n\x1a\n", BitmapDecoder::Format::unknown },
        { "\x89PNG", BitmapDecoder::Format::unknown }, { "\xff\xd8\xff\xe0", BitmapDecoder::Format::jpeg },
        { "\xff\xd8", BitmapDecoder::Format::unknown }, { "GIF89a", BitmapDecoder::Format::gif },
        { "GIF87a", BitmapDecoder::Format::gif }, { "BM", BitmapDecoder::Format::unknown }, { "", BitmapDecoder::Format::unknown },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BitmapDecoder::detectFormat (c.bytes.data(), c.bytes.size()), c.format) << c.bytes;

    // The extension is matched without regard to case, and one outside the supported formats, such
    // as .bmp, gives unknown.
    EXPECT_EQ (BitmapDecoder::formatOfExtension (juce::File ("/p/a.JPEG")), BitmapDecoder::Format::jpeg);
    EXPECT_EQ (BitmapDecoder::formatOfExtension (juce::File ("/p/a.bmp")), BitmapDecoder::Format::unknown);
}

TEST (BitmapDecoder, APictureFileNamedLikeAPngButBeginningOtherwiseIsNoPicture)
{
    const juce::TemporaryFile temporary (".png");
    const auto& file = temporary.getFile();
    const auto whole = encode (makePicture (juce::Image::ARGB), juce::PNGImageFormat());
    // The four bytes replaced include the letters PNG themselves, so just the first byte of the
    // file changes and the rest remains a whole PNG.
    const auto withOtherSignature = "xPNG" + whole.substr (4);
    ASSERT_TRUE (file.replaceWithData (withOtherSignature.data(), withOtherSignature.size()));

    const Watchdog watchdog ("checking a file named .png that is not one");
    EXPECT_FALSE (isLoadableBackgroundImage (file.getFullPathName()));
    // Setting a source that cannot be decoded must leave the background without a picture, not
    // with the one from before.
    SkinBackground::getInstance().setSource (SkinBackground::imageFile, file.getFullPathName(), 1.0f);
    EXPECT_FALSE (SkinBackground::getInstance().hasPicture());

    // The instance is shared with the tests that run later in this process, so the refused file
    // must not remain its source.
    SkinBackground::getInstance().setSource (SkinBackground::themeDefault, {}, 0.35f);
    SkinBackground::getInstance().reset();
}

TEST (BitmapDecoder, DecodesEveryPngColourTypeAndProgressiveJpeg)
{
    // Small files written by ImageMagick: kinds JUCE's own writer never makes.
    struct Case { const char* what; const char* hex; juce::Colour expected; int tolerance; };
    const Case cases[] = {
        { "a palette PNG",
          "89504e470d0a1a0a0000000d494844520000000400000002080300000048768d5100000006504c5445ff00000000ff6c"
          "a1fd8e0000000c4944415408d7636080024600000b0002f399a0510000000049454e44ae426082",
          juce::Colour (0xffff0000), 0 },
        { "an 8-bit grey PNG",
          "89504e470d0a1a0a0000000d49484452000000040000000208000000005ac322bf000000124944415408d7636c606060"
          "60626060600000049e0084a70dbb0d0000000049454e44ae426082",
          juce::Colour (0xff808080), 1 },
        { "a 16-bit grey and alpha PNG",
          "89504e470d0a1a0a0000000d4948445200000004000000021004000000853169ab000000134944415408d7636c60a8ff"
          "cf80049818d000003e29020236552ffa0000000049454e44ae426082",
          juce::Colour (0x80808080), 3 },
        { "an interlaced RGBA PNG",
          "89504e470d0a1a0a0000000d494844520000000400000002080600000108af4df50000001a4944415408d76360f8cf50"
          "cfc0f09fa19e11c262608033600000948b05fb85d2d5600000000049454e44ae426082",
          juce::Colour (0x8000ff00), 3 },
        { "a progressive JPEG",
          "ffd8ffe000104a46494600010100000100010000ffdb0043000302020202020302020203030303040604040404040806"
          "06050609080a0a090809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffdb0043010303"
          "0304030408040408100b090b101010101010101010101010101010101010101010101010101010101010101010101010"
          "1010101010101010101010101010ffc20011080008000803011100021101031101ffc400140001000000000000000000"
          "00000000000008ffc4001501010100000000000000000000000000000508ffda000c03010002100310000001414a8e7f"
          "ffc40014100100000000000000000000000000000000ffda00080101000105027fffc400141101000000000000000000"
          "00000000000000ffda0008010301013f017fffc40014110100000000000000000000000000000000ffda000801020101"
          "3f017fffc40014100100000000000000000000000000000000ffda0008010100063f027fffc400141001000000000000"
          "00000000000000000000ffda0008010100013f217fffda000c03010002000300000010dfffc400141101000000000000"
          "00000000000000000000ffda0008010301013f107fffc40014110100000000000000000000000000000000ffda000801"
          "0201013f107fffc40014100100000000000000000000000000000000ffda0008010100013f107fffd9",
          juce::Colour (0xffffff00), 6 },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        // Turns each pair of hex digits into one byte, so the adjacent string literals of a case
        // join into one file.
        bytes.loadFromHexString (c.hex);
        const auto image = BitmapDecoder::decode (bytes.getData(), bytes.getSize());
        // A fatal assertion, because the pixel checks below mean nothing without an image. It ends
        // the test, so the cases after a failing one are not run.
        ASSERT_TRUE (image.isValid()) << c.what;

        // One corner pixel stands for the picture. Tolerance is per channel: an expected alpha of
        // 0x80 (128) with tolerance 3 accepts 125 to 131, while the opaque palette colour must
        // match exactly.
        const auto pixel = image.getPixelAt (0, 0);
        EXPECT_NEAR (pixel.getAlpha(), c.expected.getAlpha(), c.tolerance) << c.what;
        EXPECT_NEAR (pixel.getRed(), c.expected.getRed(), c.tolerance) << c.what;
        EXPECT_NEAR (pixel.getGreen(), c.expected.getGreen(), c.tolerance) << c.what;
        EXPECT_NEAR (pixel.getBlue(), c.expected.getBlue(), c.tolerance) << c.what;
    }
}
