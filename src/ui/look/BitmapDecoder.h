#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes a bitmap picture from a user's file: PNG through libpng and JPEG through libjpeg, each
    on the library's error-safe path (an error jumps back out of the library) and read to the end
    of the file, and GIF through GifReader. The `juce::Image` is made from those pixels: JUCE's own
    PNG and JPEG readers return from the libraries' error handlers into broken state, and they
    never see a user's file. Any thread. */
namespace BitmapDecoder
{
    enum class Format
    {
        unknown,
        png,
        jpeg,
        gif
    };

    /** The format the bytes begin with: the whole PNG signature, the JPEG start-of-image marker, or
        a GIF signature ("GIF87a", "GIF89a"). */
    Format detectFormat (const void* data, size_t sizeInBytes) noexcept;

    /** The format a file name claims: ".png", ".jpg" or ".jpeg", ".gif" (any case). */
    Format formatOfExtension (const juce::File& file);

    /** The picture (ARGB) when the bytes are a whole PNG file: every chunk up to IEND read and its
        checksum right. An invalid image otherwise, and for more than 256 MiB of pixels. */
    juce::Image decodePng (const void* data, size_t sizeInBytes);

    /** The picture (RGB) when the bytes are a whole JPEG file, decoded to its end-of-image marker
        without an error and without running out of data. An invalid image otherwise, and for more
        than 256 MiB of pixels. */
    juce::Image decodeJpeg (const void* data, size_t sizeInBytes);

    /** The picture in whichever of the three formats the bytes begin with; an invalid image for
        anything else or anything damaged. */
    juce::Image decode (const void* data, size_t sizeInBytes);
}
