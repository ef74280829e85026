/*
 * Pins the arithmetic that turns a frequency or level into a position and back, together with the
 * labels, grid lines, bands, piano keys and note names that belong to it. Tests that need a range
 * build an axis and pass it, with a width or height where one is needed, to free functions.
 * Expected values are mostly written out as numbers, so a changed limit or table entry shows up
 * here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/views/FrequencyAxis.h"

namespace
{
// The span in octaves is stored beside the limits and has to be set along with them: 20 to 20000
// Hz gives log2 (1000), about 9.97. Mode 0 is logarithmic and 1 is linear.
FrequencyAxis makeAxis (float lo, float hi, int scaleMode = 0)
{
    FrequencyAxis a;
    a.minHz = lo;
    a.maxHz = hi;
    a.log2Span = std::log2 (hi / lo);
    a.scaleMode = static_cast<FrequencyScaleMode> (scaleMode);
    return a;
}
} // namespace

TEST (FrequencyAxis, LogarithmicMappingPlacesOneKilohertzByTheFormula)
{
    const auto axis = makeAxis (20.0f, 20000.0f);
    // 1 kHz lies 5.64 octaves above 20 Hz, out of 9.97 in all, which is 56.6 % of the width.
    const double expected = 1000.0 * std::log2 (50.0) / std::log2 (1000.0);  // 566.3
    EXPECT_NEAR (frequencyToX (axis, 1000.0f, 1000.0f), expected, 1e-3);
    EXPECT_NEAR (xToFrequency (axis, (float) expected, 1000.0f), 1000.0f, 0.05f);
    EXPECT_NEAR (frequencyToX (axis, 20.0f, 1000.0f), 0.0f, 1e-4);
    EXPECT_NEAR (frequencyToX (axis, 20000.0f, 1000.0f), 1000.0f, 1e-2);
}

TEST (FrequencyAxis, LinearMappingIsProportional)
{
    const auto axis = makeAxis (20.0f, 48000.0f, 1);
    // 24010 is 23990 above the minimum, half of the 47980 Hz span, so it lands at 480 of 960. A
    // quarter of the width leads back to 20 + 11995 = 12015 Hz.
    EXPECT_NEAR (frequencyToX (axis, 24010.0f, 960.0f), 480.0f, 1e-3);
    EXPECT_NEAR (xToFrequency (axis, 240.0f, 960.0f), 12015.0f, 0.01f);
}

TEST (FrequencyAxis, EdgeCasesOfBothScales)
{
    // The two directions treat the outside differently. A position beyond either edge is clamped
    // to the range, while a positive frequency outside it keeps its place off the edge: 10 Hz
    // lands at about -80 on the logarithmic scale. Zero and negative frequencies have no logarithm
    // and give 0 on both scales.
    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        const auto axis = makeAxis (20.0f, 20000.0f, mode);
        EXPECT_EQ (frequencyToX (axis, 0.0f, 800.0f), 0.0f);
        EXPECT_EQ (frequencyToX (axis, -50.0f, 800.0f), 0.0f);
        EXPECT_EQ (xToFrequency (axis, 100.0f, 0.0f), 20.0f);
        EXPECT_EQ (xToFrequency (axis, 5000.0f, 800.0f), 20000.0f);
        EXPECT_EQ (xToFrequency (axis, -30.0f, 800.0f), 20.0f);
        EXPECT_LT (frequencyToX (axis, 10.0f, 800.0f), 0.0f);   // outside the range maps outside
        EXPECT_GT (frequencyToX (axis, 30000.0f, 800.0f), 800.0f);
    }

    // An empty range would divide by zero. The linear scale divides by the difference of the
    // limits and the logarithmic one by the stored span, so each is tried.
    auto degenerate = makeAxis (100.0f, 100.0f, 1);
    EXPECT_EQ (frequencyToX (degenerate, 150.0f, 500.0f), 0.0f);
    degenerate.scaleMode = FrequencyScaleMode::logarithmic;
    degenerate.log2Span = 0.0f;
    EXPECT_EQ (frequencyToX (degenerate, 150.0f, 500.0f), 0.0f);
}

TEST (FrequencyAxis, LevelMapping)
{
    FrequencyAxis axis;  // -90 .. +3
    // 93 dB over 93 pixels makes one pixel per dB, counted downwards from the maximum.
    EXPECT_FLOAT_EQ (dbToY (axis, 3.0f, 93.0f), 0.0f);
    EXPECT_FLOAT_EQ (dbToY (axis, -90.0f, 93.0f), 93.0f);
    EXPECT_FLOAT_EQ (dbToY (axis, -120.0f, 93.0f), 123.0f);  // not clamped
    axis.maxDb = axis.minDb;
    EXPECT_EQ (dbToY (axis, -10.0f, 93.0f), 0.0f);
}

TEST (FrequencyAxis, BandLookupUsesInclusiveLowerBounds)
{
    // A band ends where the next begins: 79.9 is still band 0 and 80 is band 1. The last one stops
    // short of 20000, which gives -1 just as 19.99 does.
    struct Case { float hz; int band; } cases[] = {
        { 19.99f, -1 }, { 20.0f, 0 }, { 79.9f, 0 }, { 80.0f, 1 }, { 600.0f, 3 }, { 1300.0f, 3 },
        { 2000.0f, 4 }, { 11999.0f, 5 }, { 12000.0f, 6 }, { 19999.0f, 6 }, { 20000.0f, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findFrequencyBand (c.hz), c.band) << c.hz << " Hz";

    EXPECT_STREQ (frequencyBands[2].name, "Low-Mid");
}

TEST (FrequencyAxis, LabelTables)
{
    EXPECT_STREQ (logFrequencyLabels.front().text, "2");
    EXPECT_STREQ (logFrequencyLabels[9].text, "1k");
    EXPECT_EQ (logFrequencyLabels.back().value, 40000.0f);
    EXPECT_STREQ (linearFrequencyLabels.back().text, "48k");
    EXPECT_STREQ (dbLabels[16].text, "+3");
    EXPECT_EQ (dbLabels[15].value, 0.0f);
    EXPECT_STREQ (noteNames[9], "A");
}

TEST (FrequencyAxis, PianoKeys)
{
    // Negative notes need care because the remainder in C++ keeps the sign: -11 % 12 is -11 and
    // has to wrap to 1, a black key, while -12 wraps to 0.
    struct Case { int note; bool black; } cases[] = {
        { 60, false }, { 61, true }, { 62, false }, { 63, true }, { 64, false }, { 65, false },
        { 66, true }, { 68, true }, { 70, true }, { 71, false }, { -11, true }, { -12, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isBlackKey (c.note), c.black) << "note " << c.note;

    // White keys meet halfway between their own notes. C (60) has B (59) below it, hence 59.5, and
    // D (62) above it, hence 61.0, the middle of the black key.
    EXPECT_NEAR (keyLowerEdgeHz (60), 440.0 * std::pow (2.0, (59.5 - 69.0) / 12.0), 1e-9);
    EXPECT_NEAR (keyUpperEdgeHz (60), 440.0 * std::pow (2.0, (61.0 - 69.0) / 12.0), 1e-9);
    EXPECT_NEAR (keyLowerEdgeHz (65), 440.0 * std::pow (2.0, (64.5 - 69.0) / 12.0), 1e-9);  // E-F meet
    EXPECT_NEAR (noteToFrequency (69.0), 440.0, 1e-12);
}

namespace
{
std::vector<std::string> texts (const std::vector<AxisLabel>& labels)
{
    std::vector<std::string> result;
    for (const auto& l : labels)
        result.emplace_back (l.text);
    return result;
}
} // namespace

TEST (FrequencyAxis, LabelAndLineSetsFollowTheRange)
{
    const auto logAxis = makeAxis (20.0f, 20000.0f);
    EXPECT_EQ (texts (visibleFrequencyLabels (logAxis)),
               (std::vector<std::string> { "20", "40", "80", "120", "200", "500", "1k", "2k", "5k", "10k", "20k" }));

    const auto logLines = frequencyGridLines (logAxis);
    EXPECT_EQ (logLines.front(), 20.0f);
    EXPECT_EQ (logLines.back(), 20000.0f);  // the range is inclusive
    EXPECT_EQ (std::count (logLines.begin(), logLines.end(), 21000.0f), 0);

    const auto linear = makeAxis (20.0f, 48000.0f, 1);
    const auto labels = visibleFrequencyLabels (linear);
    ASSERT_EQ (labels.size(), 17u);
    EXPECT_STREQ (labels.back().text, "48k");
    // The upper limit is inclusive as well, so ending 1 Hz short of 48000 loses just the last
    // label.
    EXPECT_EQ (visibleFrequencyLabels (makeAxis (20.0f, 47999.0f, 1)).size(), 16u);

    const auto lines = frequencyGridLines (linear);
    ASSERT_EQ (lines.size(), 80u + 28u);  // 250 .. 20000 every 250, then 21000 .. 48000 every 1000
    for (size_t i = 0; i < 80; ++i)
        EXPECT_EQ (lines[i], 250.0f * (float) (i + 1));
    EXPECT_EQ (lines[80], 21000.0f);
    EXPECT_EQ (lines.back(), 48000.0f);
}

TEST (FrequencyAxis, LevelLabelsFollowTheLevelRange)
{
    FrequencyAxis axis;  // -90 .. +3
    EXPECT_EQ (texts (visibleDbLabels (axis)),
               (std::vector<std::string> { "-90", "-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "-6", "-3", "0", "+3" }));
    axis.maxDb = 6.0f;
    EXPECT_EQ (texts (visibleDbLabels (axis)).back(), "+6");
    axis.minDb = -130.0f;
    axis.maxDb = 12.0f;
    EXPECT_EQ (visibleDbLabels (axis).size(), 19u);
}

TEST (FrequencyAxis, NoteNamesWithCents)
{
    // Built from its code point, so the comparison does not depend on the encoding of this source
    // file.
    const auto cent = juce::String::charToString ((juce::juce_wchar) 0x00a2);
    struct Case { float hz; juce::String name; };
    // Cents are 1200 x log2 of the ratio to the nearest note: 445 / 440 gives 19.6, shown as +20,
    // and a deviation that rounds to zero is left out, as for 261.63. 8.17 Hz lies about one cent
    // below note 0 and gets no name, although rounding would reach that note.
    const Case cases[] = {
        { 440.0f, "A4" },
        { 261.63f, "C4" },
        { 445.0f, "A4 +20" + cent },
        { 430.0f, "A4 -40" + cent },
        { 27.5f, "A0" },
        { 8.17f, "" },
        { 8.2f, "C-1 +5" + cent },
        { 0.0f, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frequencyToNoteName (c.hz), c.name) << c.hz;
}
