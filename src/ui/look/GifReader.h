#pragma once

#include <juce_graphics/juce_graphics.h>

/** Reads the first picture of a GIF file. JUCE's own GIF reader trusts the file (its code size,
    frame size and codes index its tables unchecked), so a damaged file would write past them;
    this reader checks every count and code and refuses what does not hold together. Any thread. */
namespace GifReader
{
    /** Whether the bytes begin with a GIF signature ("GIF87a" or "GIF89a"). */
    bool hasSignature (const void* data, size_t size) noexcept;

    /** The first picture, ARGB when it has a transparent colour and RGB otherwise; an invalid
        image for a damaged or truncated file, a picture of more than 256 MiB of pixels, or a
        file without a picture. */
    juce::Image decode (const void* data, size_t size);
}
