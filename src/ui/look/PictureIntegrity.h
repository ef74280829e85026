#pragma once

#include <juce_core/juce_core.h>

/** Checks that a picture file's bytes decode cleanly, made before JUCE's own readers see them:
    those readers do not survive every damaged file on this platform. Any thread. */
namespace PictureIntegrity
{
    /** Whether the bytes begin like a JPEG file (the start-of-image marker). */
    bool hasJpegSignature (const juce::MemoryBlock& data) noexcept;

    /** Whether the bytes are a whole JPEG picture that the system libjpeg decodes to its last line
        without an error and without running out of data. Pictures of more than 256 MiB of pixels
        are refused too. */
    bool isIntactJpeg (const juce::MemoryBlock& data);

    /** Whether an SVG document refers back to itself: a <use> or a url(#id) reference (a clip
        path, a fill) that leads, directly or through other references, to an element that holds
        the referring one. The SVG format forbids such loops; JUCE's SVG reader follows them
        until its stack runs out. */
    bool hasCircularReference (const juce::XmlElement& svg);
}
