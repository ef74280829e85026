/*
 * Turns PNG, JPEG or GIF bytes into an image, choosing the decoder by the leading bytes and not by
 * a file name. A PNG or JPEG is decoded into a plain pixel buffer first and copied into an image
 * only when the decode succeeded to its end; otherwise the result is an invalid image. Errors in
 * both C libraries come back by a long jump, which skips destructors, so readPng and readJpeg own
 * nothing themselves: buffers and library state belong to decodePng and decodeJpeg, which release
 * them on success and failure alike.
 */
#include "ui/look/BitmapDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <jpeglib.h>
#include <jerror.h>

#include "ui/look/GifReader.h"

namespace
{
    // Far beyond any background picture; refusing it keeps a damaged header from exhausting memory.
    constexpr juce::uint64 maxPixelBytes = (juce::uint64) 1 << 28;
    constexpr png_uint_32 maxPngSide = 32768;

    // A progressive JPEG may hold any number of scans, each one a pass over the whole picture;
    // real files have a dozen.
    constexpr int maxJpegScans = 500;

    bool fitsPixelBudget (juce::uint64 width, juce::uint64 height) noexcept
    {
        // Counted at four bytes a pixel: 8192 by 8192 just fits, 8193 by 8192 does not. The
        // product is taken in 64 bits, since 32768 * 32768 * 4 would wrap to 0 in 32.
        return width > 0 && height > 0 && width * height * 4 <= maxPixelBytes;
    }

    //==============================================================================
    struct PngSource
    {
        const png_byte* data;
        size_t size;
        size_t position;
    };

    void readPngBytes (png_structp png, png_bytep destination, size_t count)
    {
        auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

        // Compared by subtraction, since position + count could wrap; position never passes size.
        // png_error does not return, so the copy below is then not reached.
        if (source.size - source.position < count)
            png_error (png, "cut short");

        std::memcpy (destination, source.data + source.position, count);
        source.position += count;
    }

    // libpng's error handler must not return; the jump lands at the setjmp in readPng.
    [[noreturn]] void leavePng (png_structp png, png_const_charp) { png_longjmp (png, 1); }
    void ignorePngWarning (png_structp, png_const_charp) {}

    /** The decode itself, RGBA rows into pixels. No object with a destructor lives in this frame,
        so libpng's jump out of it skips nothing; what it fills lives in the caller's frame. */
    bool readPng (png_structp png, png_infop info, PngSource& source,
                  std::vector<png_byte>& pixels, std::vector<png_bytep>& rows,
                  png_uint_32& width, png_uint_32& height)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, &source, readPngBytes);
        png_set_user_limits (png, maxPngSide, maxPngSide);
        // A wrong checksum ends the decode in critical and ancillary chunks alike, and errors that
        // libpng could pass as warnings end it too.
        png_set_crc_action (png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        png_set_benign_errors (png, 0);

        png_read_info (png, info);
        width = png_get_image_width (png, info);
        height = png_get_image_height (png, info);

        if (! fitsPixelBudget (width, height))
            return false;

        // These calls bring the different PNG kinds to 8-bit RGBA: palettes and small grey depths
        // are expanded, 16-bit samples keep their high byte, and pictures without transparency get
        // alpha 255. A 16-bit grey of 0x8040 without transparency ends as 80 80 80 ff.
        png_set_expand (png);
        png_set_strip_16 (png);
        png_set_gray_to_rgb (png);
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);

        // The row pointers below assume four bytes a pixel; a longer row would be written past the
        // buffer.
        if (png_get_rowbytes (png, info) != (size_t) width * 4)
            return false;

        pixels.resize ((size_t) width * height * 4);
        // An interlaced picture is read in several passes over the rows, so the whole buffer must
        // be laid out beforehand.
        rows.resize (height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = pixels.data() + (size_t) y * width * 4;

        png_read_image (png, rows.data());

        // The chunks after the pixels, up to IEND, are read and checked too.
        png_read_end (png, info);
        return true;
    }

    juce::Image makeImageFromRgba (const std::vector<png_byte>& pixels, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            // PNG alpha is not premultiplied, and neither is juce::Colour; setPixelColour converts
            // to the image's own pixel format.
            const auto* source = pixels.data() + (size_t) y * (size_t) width * 4;

            for (int x = 0; x < width; ++x, source += 4)
                bitmap.setPixelColour (x, y, juce::Colour (source[0], source[1], source[2], source[3]));
        }

        return image;
    }

    //==============================================================================
    /** libjpeg's error manager, extended by the jump that takes an error back to the decode. */
    struct JpegErrorTrap
    {
        // Must stay the first member: getTrap casts the manager's address back to the whole trap.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        bool ranOutOfData;
    };

    JpegErrorTrap& getTrap (j_common_ptr info) noexcept { return *reinterpret_cast<JpegErrorTrap*> (info->err); }

    [[noreturn]] void leaveJpeg (j_common_ptr info) { std::longjmp (getTrap (info).jump, 1); }

    // Warnings stay quiet; a file cut short is remembered, since libjpeg then pads the picture
    // with grey and reports success.
    void noteJpegWarning (j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            getTrap (info).ranOutOfData = true;
    }

    void staySilent (j_common_ptr) {}

    void limitScans (j_common_ptr info)
    {
        if (info->is_decompressor && reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > maxJpegScans)
            leaveJpeg (info);
    }

    /** The decode itself, RGB rows into pixels; as with PNG, nothing with a destructor lives in
        this frame. */
    bool readJpeg (jpeg_decompress_struct& info, JpegErrorTrap& trap, const void* data, size_t size,
                   std::vector<unsigned char>& pixels)
    {
        // Armed before the first libjpeg call, because leaveJpeg may jump here from any of them.
        if (setjmp (trap.jump) != 0)
            return false;

        jpeg_create_decompress (&info);
        jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);

        if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
            return false;

        // Must come after the header, which sets the default, and before the dimensions are worked
        // out. A grey file then gives three components as well; a colour space that libjpeg cannot
        // convert to RGB ends in the error trap.
        info.out_color_space = JCS_RGB;
        jpeg_calc_output_dimensions (&info);

        if (! fitsPixelBudget (info.output_width, info.output_height) || info.output_components != 3)
            return false;

        if (! jpeg_start_decompress (&info))
            return false;

        const size_t rowBytes = (size_t) info.output_width * 3;
        pixels.resize (rowBytes * info.output_height);

        // libjpeg moves output_scanline on itself; the loop stops early once the data has run out.
        while (info.output_scanline < info.output_height && ! trap.ranOutOfData)
        {
            JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
            if (jpeg_read_scanlines (&info, &row, 1) != 1)
                return false;
        }

        // Asked twice, since jpeg_finish_decompress reads on to the end marker and may be the one
        // to run out of data.
        return ! trap.ranOutOfData && jpeg_finish_decompress (&info) && ! trap.ranOutOfData;
    }
}

//==============================================================================
BitmapDecoder::Format BitmapDecoder::detectFormat (const void* data, size_t size) noexcept
{
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr)
        return Format::unknown;

    if (size >= sizeof (pngSignature) && std::memcmp (bytes, pngSignature, sizeof (pngSignature)) == 0)
        return Format::png;

    if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return Format::jpeg;

    if (GifReader::hasSignature (data, size))
        return Format::gif;

    return Format::unknown;
}

BitmapDecoder::Format BitmapDecoder::formatOfExtension (const juce::File& file)
{
    // Goes by the name alone and does not open the file; letter case does not matter.
    if (file.hasFileExtension ("png"))          return Format::png;
    if (file.hasFileExtension ("jpg;jpeg"))     return Format::jpeg;
    if (file.hasFileExtension ("gif"))          return Format::gif;
    return Format::unknown;
}

juce::Image BitmapDecoder::decodePng (const void* data, size_t size)
{
    if (detectFormat (data, size) != Format::png)
        return {};

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leavePng, ignorePngWarning);
    if (png == nullptr)
        return {};

    png_infop info = png_create_info_struct (png);
    PngSource source { static_cast<const png_byte*> (data), size, 0 };
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;

    const bool whole = info != nullptr && readPng (png, info, source, pixels, rows, width, height);
    // Runs on both outcomes, before the image is built. info is null when its creation failed.
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);

    return whole ? makeImageFromRgba (pixels, (int) width, (int) height) : juce::Image();
}

juce::Image BitmapDecoder::decodeJpeg (const void* data, size_t size)
{
    if (detectFormat (data, size) != Format::jpeg)
        return {};

    // Zeroed, so that jpeg_destroy_decompress finds nothing to free and the sizes read as 0 when
    // creation itself fails.
    jpeg_decompress_struct info {};
    JpegErrorTrap trap {};
    jpeg_progress_mgr progress {};
    // Fills in the default handlers, so the replacements must be set after it.
    info.err = jpeg_std_error (&trap.manager);
    trap.manager.error_exit = leaveJpeg;
    trap.manager.emit_message = noteJpegWarning;
    trap.manager.output_message = staySilent;
    progress.progress_monitor = limitScans;
    info.progress = &progress;

    std::vector<unsigned char> pixels;
    const bool whole = readJpeg (info, trap, data, size, pixels);
    const int width = (int) info.output_width, height = (int) info.output_height;
    jpeg_destroy_decompress (&info);

    if (! whole)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels.data() + (size_t) y * (size_t) width * 3;

        for (int x = 0; x < width; ++x, source += 3)
            bitmap.setPixelColour (x, y, juce::Colour (source[0], source[1], source[2]));
    }

    return image;
}

juce::Image BitmapDecoder::decode (const void* data, size_t size)
{
    // The bytes decide; unknown data falls out of the switch to an invalid image.
    switch (detectFormat (data, size))
    {
        case Format::png:     return decodePng (data, size);
        case Format::jpeg:    return decodeJpeg (data, size);
        case Format::gif:     return GifReader::decode (data, size);
        case Format::unknown: break;
    }

    return {};
}
