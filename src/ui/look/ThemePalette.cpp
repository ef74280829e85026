/*
 * Holds the constant colours, names, choice positions and background names of the themes, all
 * indexed by theme id, along with the mutable copy that paint code reads. The raw ARGB rows become
 * palette objects once, on first request, and are then handed out by reference. Switching themes
 * looks up such a palette and copies it over the current one, so the constant set stays untouched.
 * Ids are range-checked before they index a table, and each lookup has its own fallback for an
 * unknown id.
 */
#include "ui/look/ThemePalette.h"

#include <array>

namespace
{
    using Entries = std::array<juce::uint32, ThemePalette::numEntries>;

    // ARGB, in entry order, indexed by theme id.
    const std::array<Entries, Themes::numThemes> paletteTable {{
        { // 0 Dark
            0xff0d0f0d, 0xff111411, 0xff1a1f1a, 0xff2a2d2b, 0xff1e221e,
            0xff3dcc6e, 0xffffff00, 0xff1e6ecc, 0xff4499ff, 0xffff66aa,
            0xffffffff, 0xffe0e0e0, 0xff556055, 0xff666666, 0xff0d0f0d,
            0xccffffff, 0xb3ffffff, 0xb3ffb6c1, 0xff807820, 0x00000000,
        },
        { // 1 Light
            0xffffffff, 0xffffffff, 0xffb6b3ac, 0xff9c988f, 0xffaaa69e,
            0xff165b33, 0xff885810, 0xff1e5a8e, 0xff236f9e, 0xffa53c80,
            0xff15181d, 0xff2c313a, 0xff5c626d, 0xff888e99, 0xffffffff,
            0xcc15181d, 0xb32c313a, 0xb3d47896, 0xff6e747f, 0x00000000,
        },
        { // 2 Balanced
            0xff1a1c24, 0xff2c3038, 0xff363c46, 0xff474e58, 0xff3c4450,
            0xff45b97c, 0xffcf9a3d, 0xff4c8bd8, 0xff5ea9f2, 0xffe075ac,
            0xfff4f7fa, 0xffd2dae4, 0xff8893a0, 0xff93a0af, 0xff1a1c24,
            0xccf4f7fa, 0xb3f4f7fa, 0xb3ffb3c7, 0xff807820, 0x00000000,
        },
        { // 3 Halloween
            0xff0e0a12, 0xff1a1220, 0xff2a1d30, 0xff3d2a40, 0xff2e2034,
            0xffff7a1a, 0xff9be33c, 0xff9b4dff, 0xffb8c4ff, 0xffe04a6a,
            0xfffff3e6, 0xffe8d5c4, 0xff8a7590, 0xff7a6680, 0xff0e0a12,
            0xccfff3e6, 0xb3fff3e6, 0xb3ffa040, 0xff9a6a2a, 0xff9be33c,
        },
        { // 4 Merry Christmas
            0xff0a1410, 0xff12201a, 0xff1c3026, 0xff2c4a3a, 0xff213a2e,
            0xffe8323c, 0xfff2c14e, 0xff6ec6ff, 0xffcfe8ff, 0xff4cc56a,
            0xfff5faff, 0xffdce8e2, 0xff7e968a, 0xff6e8679, 0xff0a1410,
            0xccf5faff, 0xb3f5faff, 0xb3ffd27a, 0xff8a7a3a, 0xff4cc56a,
        },
        { // 5 Techno
            0xff0a0a0b, 0xff131315, 0xff1e1e22, 0xff2e2e34, 0xff232328,
            0xff39ff14, 0xff00e5ff, 0xffb026ff, 0xffe0e0e0, 0xffff2e63,
            0xfff2f2f2, 0xffd0d0d4, 0xff6e6e78, 0xff5e5e68, 0xff0a0a0b,
            0xccf2f2f2, 0xb3f2f2f2, 0xb3b6ff9a, 0xff5f7a3a, 0xff39ff14,
        },
        { // 6 DnB
            0xff0b0d0a, 0xff141812, 0xff1f261c, 0xff2f3a2a, 0xff242c20,
            0xffffb000, 0xff00ff9c, 0xffff3d00, 0xff9ae6ff, 0xffff5fa2,
            0xfff4f7ee, 0xffd6ddcc, 0xff7a8670, 0xff6a7660, 0xff0b0d0a,
            0xccf4f7ee, 0xb3f4f7ee, 0xb3ffd27a, 0xff7f6a2a, 0xff00ff9c,
        },
        { // 7 Hip-Hop
            0xff121014, 0xff1c1820, 0xff2a2430, 0xff3d3444, 0xff302838,
            0xffffc531, 0xffb86bff, 0xff3fa9f5, 0xfff0e6d2, 0xffff6b6b,
            0xfffbf7f0, 0xffe4dccf, 0xff8c8090, 0xff7a7080, 0xff121014,
            0xccfbf7f0, 0xb3fbf7f0, 0xb3ffd98a, 0xff8a7430, 0xffb86bff,
        },
        { // 8 SynthWave
            0xff120822, 0xff1c0f33, 0xff2b1a4a, 0xff43296b, 0xff331f57,
            0xffff2fb9, 0xff00f0ff, 0xffff9e2c, 0xffb8a6ff, 0xffffe45e,
            0xfffdf2ff, 0xffe6d6f2, 0xff8e7aa8, 0xff7d6a98, 0xff120822,
            0xccfdf2ff, 0xb3fdf2ff, 0xb3ff9ee0, 0xff8a5a9a, 0xff00f0ff,
        },
        { // 9 Kalventra
            0xff0b0910, 0xff15121c, 0xff221d2c, 0xff362f44, 0xff2a2436,
            0xffc4a6ff, 0xfff0eaff, 0xffae8bff, 0xffbdbdc4, 0xffff4d5e,
            0xffffffff, 0xffdcdcde, 0xff75757c, 0xff66666c, 0xff0b0910,
            0xccffffff, 0xb3ffffff, 0xb3d2c4ff, 0xff6e6e74, 0xffc4a6ff,
        },
    }};

    // Fills the aggregate by position, so the order of the arguments, of the numbers in each row
    // and of the colour members must agree. Swapping two of them still compiles but exchanges the
    // colours.
    ThemePalette makePalette (const Entries& e) noexcept
    {
        return { juce::Colour (e[0]),  juce::Colour (e[1]),  juce::Colour (e[2]),  juce::Colour (e[3]),
                 juce::Colour (e[4]),  juce::Colour (e[5]),  juce::Colour (e[6]),  juce::Colour (e[7]),
                 juce::Colour (e[8]),  juce::Colour (e[9]),  juce::Colour (e[10]), juce::Colour (e[11]),
                 juce::Colour (e[12]), juce::Colour (e[13]), juce::Colour (e[14]), juce::Colour (e[15]),
                 juce::Colour (e[16]), juce::Colour (e[17]), juce::Colour (e[18]), juce::Colour (e[19]) };
    }

    // The function-local static is built on the first call, which lets initialisers of globals,
    // such as currentPalette below, ask for a palette before main starts. The returned reference
    // stays valid afterwards, since the array is never rebuilt.
    const std::array<ThemePalette, Themes::numThemes>& getPalettes() noexcept
    {
        static const auto palettes = []
        {
            std::array<ThemePalette, Themes::numThemes> made;
            // Copies row i to palette i, so the theme id indexes both arrays alike.
            for (size_t i = 0; i < made.size(); ++i)
                made[i] = makePalette (paletteTable[i]);
            return made;
        }();
        return palettes;
    }

    // What a theme has besides its colours. The row number is the id; the place in the choice is
    // stored separately, so themes can be shown in another order without changing ids.
    struct ThemeInfo
    {
        const char* name;
        // Counts from 1 and must be unique: the reverse lookup stops at the first match, so a
        // duplicate would make the later theme unreachable by position.
        int choicePosition;
        const char* backgroundResource;
    };

    // The positions form a permutation of 1 to 10. Id 2 has position 1 and so comes first, while
    // ids 0 and 1 follow at 2 and 3; from id 3 on, the position is the id plus one.
    constexpr std::array<ThemeInfo, Themes::numThemes> themeTable {{
        { "Dark",            2,  nullptr },
        { "Light",           3,  nullptr },
        { "Balanced",        1,  nullptr },
        { "Halloween",       4,  "halloweenbg_svg" },
        { "Merry Christmas", 5,  "christmasbg_svg" },
        { "Techno",          6,  "technobg_svg" },
        { "DnB",             7,  "dnbbg_svg" },
        { "Hip-Hop",         8,  "hiphopbg_svg" },
        { "SynthWave",       9,  "synthwavebg_svg" },
        { "Kalventra",       10, "kalventrabg_svg" },
    }};

    // Accepts 0 to 9. Negative ids fail as well, which is what makes the casts to size_t in the
    // lookups valid.
    bool isKnownTheme (int themeId) noexcept { return juce::isPositiveAndBelow (themeId, Themes::numThemes); }
}

//==============================================================================
juce::Colour ThemePalette::getEntry (int index) const noexcept
{
    // The members are laid out in entry order; a table of member pointers keeps that explicit.
    static constexpr juce::Colour ThemePalette::* members[numEntries] = {
        &ThemePalette::background, &ThemePalette::panel, &ThemePalette::grid, &ThemePalette::outline,
        &ThemePalette::plotFrame, &ThemePalette::primaryTrace, &ThemePalette::secondaryTrace,
        &ThemePalette::accent, &ThemePalette::referencePrimaryTrace, &ThemePalette::referenceSecondaryTrace,
        &ThemePalette::textBright, &ThemePalette::text, &ThemePalette::textDim, &ThemePalette::controlAccent,
        &ThemePalette::controlFill, &ThemePalette::titleText, &ThemePalette::swatchOutline,
        &ThemePalette::marker, &ThemePalette::scaleLabel, &ThemePalette::meterGood
    };

    // The range test guards the array access. The fallback equals a stored 0x00000000, so a caller
    // cannot tell index 20 from entry 19 of the Dark theme by the colour alone.
    return juce::isPositiveAndBelow (index, numEntries) ? this->*members[index] : juce::Colour();
}

// Compares through getEntry, so a colour takes part only if it is in the member table there and
// numEntries covers it.
bool ThemePalette::operator== (const ThemePalette& other) const noexcept
{
    for (int i = 0; i < numEntries; ++i)
        if (getEntry (i) != other.getEntry (i))
            return false;

    return true;
}

//==============================================================================
juce::String Themes::getName (int themeId)
{
    return isKnownTheme (themeId) ? juce::String (themeTable[(size_t) themeId].name) : juce::String();
}

int Themes::getChoicePosition (int themeId) noexcept
{
    // The fallback 1 is the position of the default theme, so passing it back through
    // getThemeIdForChoicePosition yields defaultThemeId.
    return isKnownTheme (themeId) ? themeTable[(size_t) themeId].choicePosition : 1;
}

int Themes::getThemeIdForChoicePosition (int position) noexcept
{
    // Searches for the row holding the position: 3 is found in row 1 and gives id 1, while 0 or 11
    // matches nothing and gives the default id 2.
    for (size_t id = 0; id < themeTable.size(); ++id)
        if (themeTable[id].choicePosition == position)
            return (int) id;

    return defaultThemeId;
}

const char* Themes::getBackgroundResourceName (int themeId) noexcept
{
    return isKnownTheme (themeId) ? themeTable[(size_t) themeId].backgroundResource : nullptr;
}

//==============================================================================
const ThemePalette& getThemePalette (int themeId) noexcept
{
    const auto& palettes = getPalettes();
    // An unknown id falls back to row 0 here, not to defaultThemeId: id 12 gets the Dark colours,
    // although getChoicePosition answers 1 for it.
    return palettes[(size_t) (isKnownTheme (themeId) ? themeId : 0)];
}

void setCurrentTheme (int themeId)
{
    // The id is kept even when unknown, so currentThemeId may be 12 while the palette holds the
    // Dark colours. Use isKnownTheme-style range checks before indexing with it.
    currentThemeId = themeId;
    // Assigns by value, so references to currentPalette remain valid and show the new colours,
    // whereas colours copied out earlier keep the old ones.
    currentPalette = getThemePalette (themeId);
}

int currentThemeId = Themes::defaultThemeId;
// Runs during static initialisation and takes the same default id as currentThemeId, so the two
// agree from the start.
ThemePalette currentPalette = getThemePalette (Themes::defaultThemeId);
