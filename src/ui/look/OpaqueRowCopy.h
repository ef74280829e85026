#pragma once

#include <juce_graphics/juce_graphics.h>

/** Copies rows of opaque pixels from one bitmap layout into another, giving exactly what JUCE's
    image fill gives at full opacity and full coverage, but without its per-pixel blend: RGB into
    ARGB sets alpha to 255, equal formats are copied byte for byte. Any thread. */
namespace OpaqueRowCopy
{
/** Copies width pixels from src to dest. Both formats must be RGB or ARGB; an ARGB source must be
    opaque in every pixel copied. */
void copyRow (juce::uint8* dest, juce::Image::PixelFormat destFormat, int destStride,
              const juce::uint8* src, juce::Image::PixelFormat srcFormat, int srcStride, int width) noexcept;

/** Packed 3-byte RGB pixels into packed 4-byte ARGB pixels with alpha 255 (AVX2 where the CPU has it). */
void rgbToArgb (juce::uint8* dest, const juce::uint8* src, int width) noexcept;

/** The same conversion without vector instructions: the reference for the fast path. */
void rgbToArgbPlain (juce::uint8* dest, const juce::uint8* src, int width) noexcept;
} // namespace OpaqueRowCopy
