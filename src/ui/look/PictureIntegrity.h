#pragma once

#include <juce_core/juce_core.h>

/** Checks of a user's SVG picture, made before JUCE's SVG reader sees it: that reader does not
    survive every document on this platform. Any thread. */
namespace PictureIntegrity
{
    /** Whether an SVG document refers back to itself: a <use> or a url(#id) reference (a clip
        path, a fill) that leads, directly or through other references, to an element that holds
        the referring one. The SVG format forbids such loops; JUCE's SVG reader follows them
        until its stack runs out. */
    bool hasCircularReference (const juce::XmlElement& svg);

    /** The largest coordinate, in any element's frame, that the document can reach: every
        element's own numbers carried through the transforms, viewBoxes and offsets above it and
        through the references that place it again (a <use>, a url(#id)). Infinity for a loop, or
        when a single number is not finite or larger than largestNumber. JUCE keeps bounds in
        integer rectangles, which such coordinates overflow. */
    double getCoordinateReach (const juce::XmlElement& svg, double largestNumber);

    /** Whether the document holds an <image> element: JUCE's SVG reader hands its data (a data:
        URI or a file) straight to its own PNG, JPEG and GIF readers. */
    bool hasImageElement (const juce::XmlElement& svg);

    /** Whether a path's data would make JUCE's path reader read past its end ("M0 0 H",
        "h z\r"): that reader steps over the character where a number is missing, even when its
        number reader has already reached the end. */
    bool hasPathDataReadPastItsEnd (const juce::XmlElement& svg);
}
