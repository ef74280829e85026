#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

/** The waterfall's four colour maps and the 256-entry colour table built from one of them.
    Any thread: pure functions over constant tables. */
enum class WaterfallColourScheme
{
    jet = 0,
    fire = 1,
    viridis = 2,
    mono = 3
};

/** 0 "JET", 1 "FIRE", 2 "VIRID", 3 "MONO"; values outside that range are clamped into it. */
WaterfallColourScheme toWaterfallColourScheme (int index) noexcept;

/** The scheme's name as the footer shows it. */
const char* getWaterfallColourSchemeName (WaterfallColourScheme scheme) noexcept;

/** A level 0..255 of the row images to an opaque colour. */
using WaterfallColourTable = std::array<juce::PixelRGB, 256>;

/** The table of a scheme: level i interpolated linearly between the map's stops at i / 255. */
WaterfallColourTable buildColourLut (WaterfallColourScheme scheme);

/** The table entry as a juce::Colour. */
inline juce::Colour toColour (juce::PixelRGB p) noexcept { return juce::Colour (p.getRed(), p.getGreen(), p.getBlue()); }
