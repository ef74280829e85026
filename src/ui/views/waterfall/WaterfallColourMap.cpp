/*
 * Expands a short list of colour stops into a table with one colour for each of 256 levels. A
 * stored index is first clamped to a scheme, the scheme selects a stop list, and buildFromStops
 * walks that list for every level. The tables are returned by value and nothing is cached, so a
 * caller keeps the result for as long as the scheme stays the same.
 */
#include "ui/views/waterfall/WaterfallColourMap.h"

#include <cmath>

namespace
{
// A colour at a position from 0 to 1. A list needs at least two stops, ascending from 0 to 1,
// because the search in buildFromStops relies on that order.
struct Stop
{
    float position;
    juce::uint8 red, green, blue;
};

const std::array<Stop, 7> jetStops { { { 0.0f, 0, 0, 0 }, { 0.15f, 0, 0, 160 }, { 0.35f, 0, 190, 200 }, { 0.55f, 0, 200, 40 },
                                       { 0.75f, 235, 220, 0 }, { 0.9f, 235, 40, 0 }, { 1.0f, 255, 255, 255 } } };
const std::array<Stop, 8> fireStops { { { 0.0f, 0, 0, 4 }, { 0.2f, 40, 11, 84 }, { 0.4f, 101, 21, 110 }, { 0.6f, 159, 42, 99 },
                                        { 0.75f, 212, 72, 66 }, { 0.88f, 245, 130, 32 }, { 0.96f, 250, 187, 74 },
                                        { 1.0f, 252, 255, 164 } } };
const std::array<Stop, 5> viridisStops { { { 0.0f, 68, 1, 84 }, { 0.25f, 59, 82, 139 }, { 0.5f, 33, 145, 140 },
                                           { 0.75f, 94, 201, 98 }, { 1.0f, 253, 231, 37 } } };
// With black and white at the ends, level i comes out as grey i.
const std::array<Stop, 2> monoStops { { { 0.0f, 0, 0, 0 }, { 1.0f, 255, 255, 255 } } };

juce::uint8 blend (juce::uint8 from, juce::uint8 to, float t) noexcept
{
    const long v = std::lround ((float) from + ((float) to - (float) from) * t);
    return (juce::uint8) juce::jlimit (0L, 255L, v);
}

template <size_t N>
WaterfallColourTable buildFromStops (const std::array<Stop, N>& stops)
{
    WaterfallColourTable table;
    for (int i = 0; i < 256; ++i)
    {
        const float x = (float) i / 255.0f;
        // Starting at 1 gives the first level a previous stop, and halting at N - 1 keeps the
        // index inside the list. Jet level 64 has x = 0.251, between the stops at 0.15 and 0.35,
        // so t is 0.505 and the colour is 0, 96, 180.
        size_t s = 1;
        while (s < N - 1 && stops[s].position < x)
            ++s;

        const auto& previous = stops[s - 1];
        const auto& next = stops[s];
        // Two stops at the same position would divide by zero; the earlier colour is used then.
        const float span = next.position - previous.position;
        const float t = span > 0.0f ? (x - previous.position) / span : 0.0f;

        juce::PixelRGB p;
        p.setARGB (255, blend (previous.red, next.red, t), blend (previous.green, next.green, t), blend (previous.blue, next.blue, t));
        table[(size_t) i] = p;
    }
    return table;
}
} // namespace

WaterfallColourScheme toWaterfallColourScheme (int index) noexcept
{
    // The 3 is the last enumerator's value and must grow with the enum, or a new scheme is clamped
    // to mono.
    return (WaterfallColourScheme) juce::jlimit (0, 3, index);
}

const char* getWaterfallColourSchemeName (WaterfallColourScheme scheme) noexcept
{
    switch (scheme)
    {
        case WaterfallColourScheme::fire:    return "FIRE";
        case WaterfallColourScheme::viridis: return "VIRID";
        case WaterfallColourScheme::mono:    return "MONO";
        // Jet shares the return after the switch, so a value outside the enum also gets a name.
        // With no default case, a compiler can warn when a new scheme is not handled. The names
        // are literals and need no freeing.
        case WaterfallColourScheme::jet:     break;
    }
    return "JET";
}

WaterfallColourTable buildColourLut (WaterfallColourScheme scheme)
{
    switch (scheme)
    {
        case WaterfallColourScheme::fire:    return buildFromStops (fireStops);
        case WaterfallColourScheme::viridis: return buildFromStops (viridisStops);
        case WaterfallColourScheme::mono:    return buildFromStops (monoStops);
        // The same fallback as for the name, so name and colours agree for an unexpected value.
        case WaterfallColourScheme::jet:     break;
    }
    return buildFromStops (jetStops);
}
