#pragma once

#include <juce_graphics/juce_graphics.h>

/** The 20 colours of one colour theme, in entry order. Paint code reads the current theme's copy,
    currentPalette, by entry name at the moment it paints. */
struct ThemePalette
{
    juce::Colour background;              // 0: under every panel and view, window and menu backgrounds
    juce::Colour panel;                   // 1: raised surfaces, text and combo boxes
    juce::Colour grid;                    // 2: grid lines, slider background
    juce::Colour outline;                 // 3: outlines and dividers
    juce::Colour plotFrame;               // 4: the rectangle around the spectrum plot
    juce::Colour primaryTrace;            // 5: primary trace default; also the product accent
    juce::Colour secondaryTrace;          // 6: secondary trace default
    juce::Colour accent;                  // 7: highlights, slider thumbs, most toggle pills
    juce::Colour referencePrimaryTrace;   // 8: reference primary trace default
    juce::Colour referenceSecondaryTrace; // 9: reference secondary trace default
    juce::Colour textBright;              // 10: pill captions, read-outs, the wordmark, hints
    juce::Colour text;                    // 11: ordinary text
    juce::Colour textDim;                 // 12: dim text and inactive states
    juce::Colour controlAccent;           // 13: neutral accent of the bars' and panels' pills
    juce::Colour controlFill;             // 14: fill of pill controls and buttons
    juce::Colour titleText;               // 15: panel titles and section headings
    juce::Colour swatchOutline;           // 16: outline of colour swatches
    juce::Colour marker;                  // 17: copied by the analyser with its colours
    juce::Colour scaleLabel;              // 18: scale labels and lines inside the views
    juce::Colour meterGood;               // 19: in-range loudness colour; all zero means "none"

    static constexpr int numEntries = 20;

    /** Entry i in the order above; transparent black outside 0..19. */
    juce::Colour getEntry (int index) const noexcept;

    bool operator== (const ThemePalette& other) const noexcept;
    bool operator!= (const ThemePalette& other) const noexcept { return ! operator== (other); }
};

/** The ten themes. */
namespace Themes
{
    inline constexpr int numThemes = 10;
    inline constexpr int defaultThemeId = 2;   // "Balanced"

    /** The theme's display name, empty for an unknown id. */
    juce::String getName (int themeId);

    /** Position 1..10 of the theme in the theme choice ("Balanced" first); an unknown id gives 1. */
    int getChoicePosition (int themeId) noexcept;

    /** The theme shown at a choice position; an unknown position gives "Balanced". */
    int getThemeIdForChoicePosition (int position) noexcept;

    /** The embedded background picture's resource name, or nullptr for themes without a picture. */
    const char* getBackgroundResourceName (int themeId) noexcept;
}

/** The constant palette of a theme; 0 and every id outside 1..9 give the "Dark" record. */
const ThemePalette& getThemePalette (int themeId) noexcept;

/** Makes a theme current: stores the id unchanged and copies its palette. Sends no notification:
    the caller re-applies the look-and-feel colours and refreshes the views. Message thread. */
void setCurrentTheme (int themeId);

/** The current theme's id; starts as 2. Message thread only. */
extern int currentThemeId;

/** The current theme's colours; starts as the "Balanced" palette, so paint code that runs before
    any setCurrentTheme already sees a complete palette. Message thread only. */
extern ThemePalette currentPalette;
