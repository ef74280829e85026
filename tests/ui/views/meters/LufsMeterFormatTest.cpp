/*
 * Pins the texts, colours, tick spacing, target label and drag steps of a loudness meter, mostly
 * as tables of an input and the result wanted for it. Readings that are not finite or lie too low
 * are shown as dashes, and the colour rules give them the dim colour. The colour and label checks
 * also depend on global state, the current palette and the text scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ScopedTheme.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/meters/LufsMeterFormat.h"

using namespace LufsMeterFormat;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();
} // namespace

TEST (LufsMeterFormat, NumberTexts)
{
    struct Case { float reading; const char* want; };
    const Case absolute[] = { { -23.0f, "-23.0" }, { 4.5f, "4.5" }, { -99.4f, "-99.4" }, { -99.5f, "--" },
                              { -100.0f, "--" }, { nanValue, "--" }, { infValue, "--" }, { -infValue, "--" },
                              { -0.04f, "0.0" } };  // a dynamics figure just below zero takes no sign
    for (const auto& c : absolute)
        EXPECT_EQ (absoluteText (c.reading), c.want) << c.reading;

    struct RelativeCase { float reading, target; const char* want; };
    // The text shows reading minus target, but the cut-off at -99.5 looks at the reading itself.
    // The last case has two finite inputs whose difference, 6e38, overflows a float, so the
    // difference must be checked for infinity too. 0.25 is exact in binary, which makes those two
    // cases true halves.
    const RelativeCase relative[] = {
        { -23.0f, -23.0f, "+0.0" }, { -20.0f, -23.0f, "+3.0" }, { -21.5f, -23.0f, "+1.5" }, { -26.2f, -23.0f, "-3.2" },
        { -23.04f, -23.0f, "+0.0" },   // rounds to zero: no "-0.0"
        { -23.25f, -23.0f, "-0.3" },   // halves away from zero
        { -22.75f, -23.0f, "+0.3" },
        { -99.5f, -23.0f, "--" }, { nanValue, -23.0f, "--" }, { infValue, -23.0f, "--" }, { 3.0e38f, -3.0e38f, "--" },
    };
    for (const auto& c : relative)
        EXPECT_EQ (relativeText (c.reading, c.target), c.want) << c.reading << " vs " << c.target;

    // Unlike a relative reading, a tick at zero carries no plus sign.
    const Case ticks[] = { { 2.0f, "+2" }, { 0.0f, "0" }, { -12.0f, "-12" }, { 1.0f, "+1" } };
    for (const auto& c : ticks)
        EXPECT_EQ (tickText (c.reading), c.want) << c.reading;
}

TEST (LufsMeterFormat, ColourRulesReadAsRanges)
{
    const orvantis::test::ScopedTheme theme (5);  // a theme with a meter colour of its own
    const auto accent = currentPalette.meterGood;
    const auto dim = currentPalette.textDim;
    const juce::Colour r (red), a (amber);
    // A zero here would mean that the theme has no meter colour, and the checks below would then
    // not be using the theme's own.
    ASSERT_NE (accent.getARGB(), 0u);
    EXPECT_EQ (accentColour(), accent);

    struct Case { juce::Colour (*rule) (float); const char* name; float reading; juce::Colour want; };
    // Limits belong to the more urgent colour for loudness, so -1.0 is already red and -8.0 amber.
    // For peaks, -1.0 is only amber and red waits for 0. Dynamics run the other way: small figures
    // are red, and the limits 4 and 8 belong to the calmer colour.
    const Case cases[] = {
        { loudnessColour, "loudness", -0.5f, r }, { loudnessColour, "loudness", -1.0f, r },
        { loudnessColour, "loudness", -1.1f, a }, { loudnessColour, "loudness", -8.0f, a },
        { loudnessColour, "loudness", -8.1f, accent }, { loudnessColour, "loudness", -23.0f, accent },
        { loudnessColour, "loudness", -23.1f, dim }, { loudnessColour, "loudness", -99.5f, dim },
        { loudnessColour, "loudness", nanValue, dim },
        { peakColour, "peak", 0.0f, r }, { peakColour, "peak", -0.5f, a }, { peakColour, "peak", -1.0f, a },
        { peakColour, "peak", -1.1f, accent }, { peakColour, "peak", -100.0f, dim },
        { dynamicsColour, "dynamics", 0.0f, r }, { dynamicsColour, "dynamics", 3.9f, r },
        { dynamicsColour, "dynamics", 4.0f, a }, { dynamicsColour, "dynamics", 7.9f, a },
        { dynamicsColour, "dynamics", 8.0f, accent }, { dynamicsColour, "dynamics", 20.0f, accent },
        { dynamicsColour, "dynamics", infValue, dim },
        { dcColour, "dc", -40.0f, r }, { dcColour, "dc", -12.0f, r }, { dcColour, "dc", -50.0f, a },
        { dcColour, "dc", -60.0f, a }, { dcColour, "dc", -61.0f, accent }, { dcColour, "dc", -100.0f, dim },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.rule (c.reading).getARGB(), c.want.getARGB()) << c.name << " " << c.reading;
}

TEST (LufsMeterFormat, ThemesWithoutAMeterColourUseTheFallback)
{
    for (const int id : { 0, 1, 2 })
    {
        const orvantis::test::ScopedTheme theme (id);
        if (currentPalette.meterGood.getARGB() == 0)
        {
            EXPECT_EQ (accentColour().getARGB(), fallbackAccent) << id;
        }
    }
}

TEST (LufsMeterFormat, TickStepKeepsTicksAtLeastFourteenPixelsApart)
{
    struct Case { float span, height; int want; };
    // The spacing is step x height / span. For 17 units on 100 px a step of 2 gives 11.8 px and 3
    // gives 17.6, so 3 is taken. On 60 px a step of 4 would just fit with 14.1, but the answer is
    // 5, so not every whole number is on offer. Exactly 14 px is enough (6 on 42), an empty span
    // gives 1, and 72 on 10 px gets 20 even though that leaves under 3 px.
    const Case cases[] = { { 17.0f, 300.0f, 1 }, { 17.0f, 100.0f, 3 }, { 17.0f, 60.0f, 5 }, { 0.0f, 300.0f, 1 },
                           { 72.0f, 10.0f, 20 }, { 6.0f, 42.0f, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ (tickStep (c.span, c.height), c.want) << c.span << " on " << c.height << " px";
}

TEST (LufsMeterFormat, TargetLabelIsTheLongestCandidateThatFits)
{
    const auto candidates = targetLabelCandidates (-7.0f);
    ASSERT_EQ (candidates, juce::StringArray ({ "TARGET -7.0 LUFS", "TARGET -7.0", "-7.0 LUFS", "-7.0" }));

    const auto font = targetLabelFont();
    for (int i = 0; i < candidates.size(); ++i)
    {
        const float w = lineWidth (font, candidates[i]);
        // A label fits when it is exactly as wide as the space. Half a pixel less moves on to the
        // next shorter one, and after the last there is no label at all.
        EXPECT_EQ (chooseTargetLabel (-7.0f, w), candidates[i]) << "exactly as wide";
        EXPECT_EQ (chooseTargetLabel (-7.0f, w - 0.5f), i + 1 < candidates.size() ? candidates[i + 1] : juce::String())
            << "just too narrow for " << candidates[i];
    }

    // The measure counts the space between the words.
    EXPECT_GT (lineWidth (font, "-7.0 LUFS"), lineWidth (font, "-7.0LUFS"));

    // Larger text needs more room for the same label.
    const float w = lineWidth (font, candidates[0]);
    // The width was measured at scale 1. The scale is global, so it is set back afterwards for the
    // tests that follow.
    Typography::setTextScale (1.3f);
    EXPECT_NE (chooseTargetLabel (-7.0f, w), candidates[0]);
    Typography::setTextScale (1.0f);
}

TEST (LufsMeterFormat, DraggedTargetMovesHalfUnitPerFourPixels)
{
    struct Case { int px; float want; };
    // Dragging up, a negative distance, raises the target. The distance is divided by 4 and
    // rounded with halves away from zero: -2 px is half a step and already counts as one, -6 px is
    // 1.5 and counts as two, giving -22.0. 200 px are 50 steps, or 25 units.
    const Case cases[] = { { 0, -23.0f }, { -1, -23.0f }, { -2, -22.5f }, { -4, -22.5f }, { -6, -22.0f },
                           { -10, -21.5f }, { 2, -23.5f }, { 10, -24.5f }, { -200, 2.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (draggedTarget (-23.0f, c.px), c.want) << c.px;
}
