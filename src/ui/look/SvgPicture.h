#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Loads a user's SVG picture: the bytes pass the XML gate, the root is <svg>, and the document
    holds nothing JUCE's SVG reader would mishandle (an <image>, a reference loop, a path it
    reads past the end of, coordinates beyond what its integer bounds hold) before that reader turns it into a drawable. Message
    thread (drawables are components). */
namespace SvgPicture
{
    /** No single number of a picture may be larger; pictures are drawn at most 8192 pixels wide. */
    inline constexpr double largestNumber = 1.0e6;
    /** Nor may any coordinate reach further once transforms and viewBoxes are applied. */
    inline constexpr double largestReach = 1.0e8;

    /** The drawable, or null when the bytes are not such a picture. */
    std::unique_ptr<juce::Drawable> load (const void* data, size_t sizeInBytes);

    /** The same for a file; null also when it cannot be read or is too large. */
    std::unique_ptr<juce::Drawable> load (const juce::File& file);
}
