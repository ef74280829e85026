/*
 * Checks the theme palettes against a second, hand-typed table, and the id handling around them.
 * Palettes are looked up by id without touching shared state, while setCurrentTheme changes the
 * globals currentThemeId and currentPalette, so the fixture puts the default theme back after each
 * test. The remaining tests cover how ids map to choice positions and to background picture names,
 * including ids outside the table.
 */
#include <gtest/gtest.h>

#include "ui/look/ThemePalette.h"

namespace
{
    // The current theme is global and outlives a test. Without the reset, the test that expects
    // the Balanced theme at the start would depend on which test ran before it.
    class ThemePaletteTest : public ::testing::Test
    {
    protected:
        void TearDown() override { setCurrentTheme (Themes::defaultThemeId); }
    };

    struct SampledTheme
    {
        int id;
        const char* name;
        // Written as ARGB with alpha in the top byte, so the 0x00000000 given as meterGood for
        // themes 0 to 2 means fully transparent.
        juce::uint32 background, primaryTrace, accent, textBright, meterGood;
    };

    // Typed in from the theme table, independently of the code's own table.
    const SampledTheme sampledThemes[] = {
        { 0, "Dark",            0xff0d0f0d, 0xff3dcc6e, 0xff1e6ecc, 0xffffffff, 0x00000000 },
        { 1, "Light",           0xffffffff, 0xff165b33, 0xff1e5a8e, 0xff15181d, 0x00000000 },
        { 2, "Balanced",        0xff1a1c24, 0xff45b97c, 0xff4c8bd8, 0xfff4f7fa, 0x00000000 },
        { 3, "Halloween",       0xff0e0a12, 0xffff7a1a, 0xff9b4dff, 0xfffff3e6, 0xff9be33c },
        { 4, "Merry Christmas", 0xff0a1410, 0xffe8323c, 0xff6ec6ff, 0xfff5faff, 0xff4cc56a },
        { 5, "Techno",          0xff0a0a0b, 0xff39ff14, 0xffb026ff, 0xfff2f2f2, 0xff39ff14 },
        { 6, "DnB",             0xff0b0d0a, 0xffffb000, 0xffff3d00, 0xfff4f7ee, 0xff00ff9c },
        { 7, "Hip-Hop",         0xff121014, 0xffffc531, 0xff3fa9f5, 0xfffbf7f0, 0xffb86bff },
        { 8, "SynthWave",       0xff120822, 0xffff2fb9, 0xffff9e2c, 0xfffdf2ff, 0xff00f0ff },
        { 9, "Kalventra",       0xff0b0910, 0xffc4a6ff, 0xffae8bff, 0xffffffff, 0xffc4a6ff },
    };
}

// Reads background and accent both as named fields and through getEntry, which ties the field to
// its index: 0 is the background and 7 the accent. Reordering the palette's fields breaks this
// even when the colours stay right.
TEST_F (ThemePaletteTest, EveryThemeHasItsColoursInEntryOrder)
{
    for (const auto& t : sampledThemes)
    {
        const auto& p = getThemePalette (t.id);
        EXPECT_EQ (Themes::getName (t.id), t.name);
        EXPECT_EQ (p.background.getARGB(), t.background) << t.name;
        EXPECT_EQ (p.getEntry (0).getARGB(), t.background) << t.name;
        EXPECT_EQ (p.getEntry (5).getARGB(), t.primaryTrace) << t.name;
        EXPECT_EQ (p.accent.getARGB(), t.accent) << t.name;
        EXPECT_EQ (p.getEntry (7).getARGB(), t.accent) << t.name;
        EXPECT_EQ (p.getEntry (10).getARGB(), t.textBright) << t.name;
        EXPECT_EQ (p.getEntry (19).getARGB(), t.meterGood) << t.name;

        // Relations that hold across the whole table: a typo in any theme breaks one of them.
        EXPECT_EQ (p.controlFill, p.background) << t.name;
        // The cast picks the withAlpha overload that takes 0 to 255 instead of a 0 to 1 fraction.
        // For Halloween, 0xfffff3e6 becomes 0xccfff3e6.
        EXPECT_EQ (p.titleText, p.textBright.withAlpha ((juce::uint8) 0xcc)) << t.name;
        EXPECT_EQ (p.swatchOutline.getAlpha(), 0xb3) << t.name;
        EXPECT_EQ (p.marker.getAlpha(), 0xb3) << t.name;
        // Entries 0 to 14 must be opaque in each theme. Later ones needn't be: entry 19 is fully
        // transparent in the first three themes.
        for (int e = 0; e < 15; ++e)
            EXPECT_TRUE (p.getEntry (e).isOpaque()) << t.name << " entry " << e;
    }

    // Spot checks on fields that the sampled table leaves out.
    EXPECT_EQ (getThemePalette (4).scaleLabel.getARGB(), 0xff8a7a3aU);
    EXPECT_EQ (getThemePalette (8).plotFrame.getARGB(), 0xff331f57U);
    EXPECT_EQ (getThemePalette (1).swatchOutline.getARGB(), 0xb32c313aU);
    // An index outside the entries gives a default, transparent colour and doesn't read past the
    // palette.
    EXPECT_EQ (getThemePalette (2).getEntry (20), juce::Colour());
    EXPECT_EQ (getThemePalette (2).getEntry (-1), juce::Colour());
}

TEST_F (ThemePaletteTest, UnknownIdsGiveTheDarkRecord)
{
    // Covers id 0 itself, both sides of the table's range, and the smallest int, where careless
    // arithmetic on the id would overflow.
    for (int id : { 0, -1, 10, 12, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (getThemePalette (id), getThemePalette (0)) << id;

    // Without this, a lookup that returned one record for every id would pass the loop above.
    EXPECT_NE (getThemePalette (1), getThemePalette (0));
}

// The id and the palette may disagree on purpose: id 12 is stored unchanged while the palette
// falls back to the Dark record. Code that reads currentThemeId can't assume that it names a known
// theme.
TEST_F (ThemePaletteTest, CurrentThemeStartsBalancedAndKeepsTheIdAsGiven)
{
    EXPECT_EQ (currentThemeId, 2);
    EXPECT_EQ (currentPalette, getThemePalette (2));

    setCurrentTheme (12);
    EXPECT_EQ (currentThemeId, 12);
    EXPECT_EQ (currentPalette, getThemePalette (0));

    setCurrentTheme (6);
    EXPECT_EQ (currentThemeId, 6);
    EXPECT_EQ (currentPalette.primaryTrace.getARGB(), 0xffffb000U);
}

TEST_F (ThemePaletteTest, ChoicePositionsMapBothWays)
{
    // Positions count from 1 and ids from 0, and Balanced is moved to the front. Position 1 is id
    // 2, position 2 is id 0, and from position 4 on the id is the position less one.
    const int idsInChoiceOrder[] = { 2, 0, 1, 3, 4, 5, 6, 7, 8, 9 };
    for (int position = 1; position <= 10; ++position)
    {
        const int id = idsInChoiceOrder[position - 1];
        EXPECT_EQ (Themes::getThemeIdForChoicePosition (position), id) << position;
        EXPECT_EQ (Themes::getChoicePosition (id), position) << id;
    }

    // Anything unknown falls back to the default theme in either direction: position 1 for an id,
    // id 2 for a position.
    EXPECT_EQ (Themes::getChoicePosition (10), 1);
    EXPECT_EQ (Themes::getChoicePosition (-3), 1);
    EXPECT_EQ (Themes::getThemeIdForChoicePosition (0), 2);
    EXPECT_EQ (Themes::getThemeIdForChoicePosition (11), 2);
}

// A null name is how a caller learns that a theme has no picture. The loop runs one id past the
// table at both ends, so unknown ids must give null as well.
TEST_F (ThemePaletteTest, OnlyThemesThreeToNineHaveABackgroundPicture)
{
    for (int id = -1; id <= 10; ++id)
        EXPECT_EQ (Themes::getBackgroundResourceName (id) != nullptr, id >= 3 && id <= 9) << id;

    EXPECT_STREQ (Themes::getBackgroundResourceName (4), "christmasbg_svg");
    EXPECT_STREQ (Themes::getBackgroundResourceName (9), "kalventrabg_svg");
}
