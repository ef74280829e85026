#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

/** The spectrum analyser's persistent configuration in the settings file: ranges, Nyquist
    following, FFT settings, fill and display switches, up to six guide lines, and the four trace
    colours of each theme (kept only while they differ from the theme's own). Each load or save is
    one settings access. A real that is not finite reads as if its key were absent.

    Message thread only. */
namespace SpectrumSettingsKeys
{
    inline constexpr const char* minDb          = "minDb";
    inline constexpr const char* maxDb          = "maxDb";
    inline constexpr const char* minFreq        = "minFreq";
    inline constexpr const char* maxFreq        = "maxFreq";
    inline constexpr const char* followNyquist  = "followNyquist";
    inline constexpr const char* smoothingMode  = "smoothingMode";
    inline constexpr const char* fftOrder       = "fftOrder";
    inline constexpr const char* overlapFactor  = "overlapFactor";
    inline constexpr const char* curveDecay     = "curveDecay";
    inline constexpr const char* slopeDb        = "slopeDb";
    inline constexpr const char* fillMode       = "fillMode";
    inline constexpr const char* solidFill      = "solidFill";  // the older form of the fill, read only
    inline constexpr const char* showTooltip    = "showTooltip";
    inline constexpr const char* interpolation  = "interpolation";
    inline constexpr const char* curveSimplify  = "curveSimplify";
    inline constexpr const char* frequencyScale = "frequencyScale";
    inline constexpr const char* refLineCount   = "refLineCount";

    inline constexpr const char* refLineStem    = "refLine";
    inline constexpr const char* enabledField   = "Enabled";
    inline constexpr const char* slopeField     = "Slope";
    inline constexpr const char* anchorDbField  = "AnchorDb";
    inline constexpr const char* colourField    = "Colour";
    inline constexpr const char* labelField     = "Label";

    inline constexpr const char* midColour      = "midColour";
    inline constexpr const char* sideColour     = "sideColour";
    inline constexpr const char* refMidColour   = "refMidColour";
    inline constexpr const char* refSideColour  = "refSideColour";

    /** The guide-line slots that the file can hold. */
    inline constexpr int maxReferenceLines = 6;
}

/** "refLine", the line index in decimal and the field, with no separator: "refLine3AnchorDb". */
juce::String makeReferenceLineKey (int lineIndex, const char* field);

/** The stem, "_" and the theme id in decimal: "midColour_2". */
juce::String makeThemeColourKey (const juce::String& stem, int themeId);

/** Applies the stored group to the analyser, once, when the editor is built. */
void loadSpectrumSettings (ISpectrumDisplaySettings& settings);

/** Writes the analyser's current group and saves, after a change the user made. */
void saveSpectrumSettings (ISpectrumDisplaySettings& settings);

/** Inside an access the caller holds: the current theme's stored trace colours into the four
    colour setters; absent keys change nothing. */
void loadTraceColours (juce::PropertiesFile& file, IColorSettings& colours);

/** Inside an access the caller holds: the colour under the current theme's key, or no key at all
    when the colour is the theme's own. */
void storeThemeColour (juce::PropertiesFile& file, const juce::String& stem, juce::Colour colour, juce::Colour themeDefault);
