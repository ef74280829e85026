/*
 * Copies the analyser's settings to and from the application's properties file, one group of keys
 * at a time. Loading passes on what the file holds and mostly leaves the analyser's current value
 * alone where a key is absent, while saving writes the present state and removes keys that no
 * longer apply. Trace colours are kept per theme under currentThemeId, so that id must be right
 * before either direction runs. Reference lines depend on a stored count, whose absence marks an
 * older file with a fixed set of lines.
 */
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

#include <cmath>
#include <limits>
#include <optional>

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"

namespace
{
    namespace Keys = SpectrumSettingsKeys;

    /** The slopes of the four built-in lines, for files older than the line count. */
    constexpr float olderFormDefaultSlopes[] { 0.0f, -3.0f, -4.5f, -6.0f };
    // Has to equal the number of slopes above, because loadReferenceLines uses it as the bound
    // when indexing them.
    constexpr int olderFormLineCount = 4;

    /** A stored real narrowed to float, or nothing when it is absent, not finite, or too large for
        a float (which would make it infinite). */
    std::optional<float> readFloat (const juce::PropertiesFile& file, const juce::String& key)
    {
        if (! hasFiniteReal (file, key))
            return std::nullopt;

        const double value = file.getDoubleValue (key);
        // The size is checked while the value is still a double, since converting one beyond
        // float's range is undefined in C++. A stored 1e39 is rejected here, as float ends near
        // 3.4e38.
        if (std::abs (value) > (double) std::numeric_limits<float>::max())
            return std::nullopt;
        return (float) value;
    }

    float readFloat (const juce::PropertiesFile& file, const juce::String& key, float fallback)
    {
        // The fallback covers every case in which the optional overload gives nothing, so an
        // unusable number is treated like a missing one.
        return readFloat (file, key).value_or (fallback);
    }

    /** A colour is stored as the signed decimal of its ARGB value; read through 64 bits, so that
        the most negative one parses without overflow. */
    juce::Colour readColour (const juce::PropertiesFile& file, const juce::String& key)
    {
        // The cast to 32 bits restores the ARGB pattern: opaque white is stored as -1 and comes
        // back as 0xffffffff. Text without a number reads as 0, which is transparent black.
        return juce::Colour ((juce::uint32) file.getValue (key).getLargeIntValue());
    }

    // The signed cast gives the form readColour expects, so the two must change together; colours
    // with an alpha of 128 or more are stored as negative numbers.
    juce::var colourValue (juce::Colour colour) { return (int) colour.getARGB(); }
    juce::var realValue (float value) { return (double) value; }

    // Ties a stored key stem to the accessors of one trace colour and to its default in the theme
    // palette. The member pointers let loading and saving walk the same table, so a row added to
    // it takes part in both.
    struct ColourSlot
    {
        const char* stem;
        void (IColorSettings::*setter) (juce::Colour);
        juce::Colour (IColorSettings::*getter)() const;
        juce::Colour ThemePalette::*themeDefault;
    };

    const ColourSlot colourSlots[] {
        { Keys::midColour,     &IColorSettings::setPrimaryColour,            &IColorSettings::getPrimaryColour,            &ThemePalette::primaryTrace },
        { Keys::sideColour,    &IColorSettings::setSecondaryColour,          &IColorSettings::getSecondaryColour,          &ThemePalette::secondaryTrace },
        { Keys::refMidColour,  &IColorSettings::setReferencePrimaryColour,   &IColorSettings::getReferencePrimaryColour,   &ThemePalette::referencePrimaryTrace },
        { Keys::refSideColour, &IColorSettings::setReferenceSecondaryColour, &IColorSettings::getReferenceSecondaryColour, &ThemePalette::referenceSecondaryTrace },
    };

    //==============================================================================
    void loadRanges (juce::PropertiesFile& file, ISpectrumDisplaySettings& s)
    {
        // Each maximum is only read along with its minimum: a lone maximum is ignored.
        if (const auto minDb = readFloat (file, Keys::minDb))
            s.setDbRange (*minDb, readFloat (file, Keys::maxDb, 3.0f));

        // A usable minimum of 30 with no usable maximum gives 30 to 20000; without a usable
        // minimum the analyser keeps the range it has.
        if (const auto minFreq = readFloat (file, Keys::minFreq))
            s.setFrequencyRange (*minFreq, readFloat (file, Keys::maxFreq, 20000.0f));

        // Unlike the switches in loadDisplaySwitches, this one is set even when its key is absent,
        // so a file without it turns following on whatever the analyser had before.
        s.setFollowNyquist (file.getBoolValue (Keys::followNyquist, true));
    }

    // The analyser stores the smoothing mode, the fill mode and the FFT order unchecked: only
    // values its controls could have chosen go in.
    void loadFftSettings (juce::PropertiesFile& file, ISpectrumDisplaySettings& s)
    {
        if (file.containsKey (Keys::smoothingMode))
            s.setSmoothingMode (juce::jlimit (0, 3, file.getIntValue (Keys::smoothingMode)));
        if (file.containsKey (Keys::fftOrder))
            s.setFftOrder (juce::jlimit (8, 16, file.getIntValue (Keys::fftOrder)));
        // The overlap factor, like the decay and slope below, is handed over without a range limit
        // here; the two reals only have to pass readFloat.
        if (file.containsKey (Keys::overlapFactor))
            s.setOverlapFactor (file.getIntValue (Keys::overlapFactor));
        if (const auto decay = readFloat (file, Keys::curveDecay))
            s.setCurveDecay (*decay);
        if (const auto slope = readFloat (file, Keys::slopeDb))
            s.setSlopeDb (*slope);
    }

    void loadDisplaySwitches (juce::PropertiesFile& file, ISpectrumDisplaySettings& s)
    {
        // The newer key wins when both are present. The older on/off key can only yield modes 2
        // and 0, and is not consulted again once saveFftAndDisplay has written the newer one.
        if (file.containsKey (Keys::fillMode))
            s.setFillMode (juce::jlimit (0, 2, file.getIntValue (Keys::fillMode)));
        else if (file.containsKey (Keys::solidFill))
            s.setFillMode (file.getBoolValue (Keys::solidFill) ? 2 : 0);

        if (file.containsKey (Keys::showTooltip))
            s.setShowTooltip (file.getBoolValue (Keys::showTooltip));
        if (file.containsKey (Keys::interpolation))
            s.setInterpolation (file.getBoolValue (Keys::interpolation));
        if (file.containsKey (Keys::curveSimplify))
            s.setCurveSimplify (file.getBoolValue (Keys::curveSimplify));
        // Any stored value other than 1 selects scale 0, so a 5 becomes 0 here, whereas the
        // clamped modes above would go to their nearest limit.
        if (file.containsKey (Keys::frequencyScale))
            s.setFrequencyScale (file.getIntValue (Keys::frequencyScale) == 1 ? 1 : 0);
    }

    /** The number of line slots to read; sets the analyser's count where the file says so. */
    int loadReferenceLineCount (juce::PropertiesFile& file, IReferenceLineSettings& s)
    {
        if (file.containsKey (Keys::refLineCount))
        {
            const int stored = file.getIntValue (Keys::refLineCount, olderFormLineCount);
            // A stored -2 becomes 0 and a count above the maximum becomes the maximum, which keeps
            // the loading loop within the slots that saveReferenceLines manages.
            const int count = stored < 0 ? 0 : juce::jmin (stored, Keys::maxReferenceLines);
            s.setReferenceLineCount (count);
            return count;
        }

        // Files from before the count always held the four built-in lines.
        if (file.containsKey (makeReferenceLineKey (0, Keys::enabledField)))
            s.setReferenceLineCount (olderFormLineCount);
        // Four is returned even when the analyser's count was left untouched, so a file with no
        // line keys at all still has its four slots visited and given the older default slopes.
        return olderFormLineCount;
    }

    void loadReferenceLines (juce::PropertiesFile& file, IReferenceLineSettings& s)
    {
        const bool olderForm = ! file.containsKey (Keys::refLineCount);
        // The count is applied before any line's fields, so the setters below act on the final
        // number of lines.
        const int count = loadReferenceLineCount (file, s);

        for (int i = 0; i < count; ++i)
        {
            const auto key = [i] (const char* field) { return makeReferenceLineKey (i, field); };

            // In an older file slot 2 without a usable slope gets -4.5. In a newer file a missing
            // slope leaves the analyser's own value, because the built-in defaults need not match
            // lines the user has arranged.
            if (const auto slope = readFloat (file, key (Keys::slopeField)))
                s.setSlope (i, *slope);
            else if (olderForm && i < olderFormLineCount)
                s.setSlope (i, olderFormDefaultSlopes[i]);

            // Each remaining field is read on its own, so a slot with only some of its keys keeps
            // the analyser's values for the rest.
            if (file.containsKey (key (Keys::enabledField)))
                s.setEnabled (i, file.getBoolValue (key (Keys::enabledField)));
            if (const auto anchor = readFloat (file, key (Keys::anchorDbField)))
                s.setAnchorDb (i, *anchor);
            if (file.containsKey (key (Keys::colourField)))
                s.setColour (i, readColour (file, key (Keys::colourField)));
            if (file.containsKey (key (Keys::labelField)))
                s.setLabel (i, file.getValue (key (Keys::labelField)));
        }
    }

    //==============================================================================
    void saveRanges (juce::PropertiesFile& file, const ISpectrumDisplaySettings& s)
    {
        file.setValue (Keys::minDb, realValue (s.getMinDb()));
        file.setValue (Keys::maxDb, realValue (s.getMaxDb()));
        file.setValue (Keys::minFreq, realValue (s.getMinFrequency()));
        file.setValue (Keys::maxFreq, realValue (s.getMaxFrequency()));
        file.setValue (Keys::followNyquist, s.getFollowNyquist());
    }

    void saveTraceColours (juce::PropertiesFile& file, const ISpectrumDisplaySettings& s)
    {
        const auto& palette = getThemePalette (currentThemeId);
        // The default passed along decides whether a key is written at all: a trace still in its
        // theme's colour ends up with no key.
        for (const auto& slot : colourSlots)
            storeThemeColour (file, slot.stem, (s.*slot.getter)(), palette.*slot.themeDefault);
    }

    void saveFftAndDisplay (juce::PropertiesFile& file, const ISpectrumDisplaySettings& s)
    {
        file.setValue (Keys::smoothingMode, s.getSmoothingMode());
        file.setValue (Keys::fftOrder, s.getFftOrder());
        file.setValue (Keys::overlapFactor, s.getOverlapFactor());
        file.setValue (Keys::curveDecay, realValue (s.getCurveDecay()));
        file.setValue (Keys::slopeDb, realValue (s.getSlopeDb()));
        file.setValue (Keys::fillMode, s.getFillMode());
        file.setValue (Keys::showTooltip, s.getShowTooltip());
        file.setValue (Keys::interpolation, s.getInterpolation());
        file.setValue (Keys::curveSimplify, s.getCurveSimplify());
        file.setValue (Keys::frequencyScale, s.getFrequencyScale());
    }

    void saveReferenceLines (juce::PropertiesFile& file, const ISpectrumDisplaySettings& s)
    {
        const int count = s.getReferenceLineCount();
        // Writing the count, even when it is 0, is what makes the next load treat the file as the
        // newer form and skip the older default slopes.
        file.setValue (Keys::refLineCount, count);

        // The loop covers every possible slot, not just those in use: after going from three lines
        // to two, slot 2 has its five keys removed.
        for (int i = 0; i < Keys::maxReferenceLines; ++i)
        {
            const auto key = [i] (const char* field) { return makeReferenceLineKey (i, field); };
            if (i < count)
            {
                file.setValue (key (Keys::enabledField), s.isEnabled (i));
                file.setValue (key (Keys::slopeField), realValue (s.getSlope (i)));
                file.setValue (key (Keys::anchorDbField), realValue (s.getAnchorDb (i)));
                file.setValue (key (Keys::colourField), colourValue (s.getColour (i)));
                file.setValue (key (Keys::labelField), s.getLabel (i));
            }
            else
            {
                // Slots beyond the count are never read; stale ones would only mislead.
                for (auto* field : { Keys::enabledField, Keys::slopeField, Keys::anchorDbField, Keys::colourField, Keys::labelField })
                    file.removeValue (key (field));
            }
        }
    }
}

//==============================================================================
juce::String makeReferenceLineKey (int lineIndex, const char* field)
{
    // The index is zero-based and joined to stem and field without a separator. Loading and saving
    // both build their keys here, so a change of format would leave values already stored unread.
    return Keys::refLineStem + juce::String (lineIndex) + field;
}

juce::String makeThemeColourKey (const juce::String& stem, int themeId)
{
    // Stem "x" with theme 2 gives "x_2". Since the number is part of the key, renumbering the
    // themes would attach stored colours to different ones.
    return stem + "_" + juce::String (themeId);
}

void loadTraceColours (juce::PropertiesFile& file, IColorSettings& colours)
{
    // A missing key means the theme's default, yet no setter is called for it, so the object must
    // already hold the current theme's colours when this runs.
    for (const auto& slot : colourSlots)
    {
        const auto key = makeThemeColourKey (slot.stem, currentThemeId);
        if (file.containsKey (key))
            (colours.*slot.setter) (readColour (file, key));
    }
}

void storeThemeColour (juce::PropertiesFile& file, const juce::String& stem, juce::Colour colour, juce::Colour themeDefault)
{
    const auto key = makeThemeColourKey (stem, currentThemeId);
    // Removing the key also discards an earlier custom colour for this theme, which would
    // otherwise return at the next load. Other themes' keys are not touched.
    if (colour == themeDefault)
        file.removeValue (key);
    else
        file.setValue (key, colourValue (colour));
}

void loadSpectrumSettings (ISpectrumDisplaySettings& settings)
{
    // The file reference is obtained from this object, so it has to live until the last group has
    // been read.
    ScopedSettings access;
    auto& file = access.file();
    loadRanges (file, settings);
    loadTraceColours (file, settings);
    loadFftSettings (file, settings);
    loadDisplaySwitches (file, settings);
    loadReferenceLines (file, settings);
}

void saveSpectrumSettings (ISpectrumDisplaySettings& settings)
{
    ScopedSettings access;
    auto& file = access.file();
    saveRanges (file, settings);
    saveTraceColours (file, settings);
    saveFftAndDisplay (file, settings);
    saveReferenceLines (file, settings);
    // Comes after all the groups so that the write includes every one of them; JUCE skips it when
    // no stored value has changed.
    file.saveIfNeeded();
}
