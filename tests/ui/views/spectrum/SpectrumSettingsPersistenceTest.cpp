/*
 * Checks how the analyser's settings travel to the settings file and back. Some tests write raw
 * keys and load them into an analyser, others save an analyser and look at the keys on disk or
 * load them into a second one. The tests share a settings file fixture and run under theme 2,
 * which decides which stored colour keys apply. Where a test builds an analyser, what the file
 * holds at that moment matters, so clearing, writing and constructing follow a fixed order.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

namespace
{
using orvantis::test::ScopedTheme;
using orvantis::test::SettingsFileFixture;

// Adds a fixed theme and a reader for the key order to the settings file fixture.
class SpectrumSettingsPersistence : public SettingsFileFixture
{
protected:
    /** The names of the settings file's keys, in the order they are on disk. */
    static juce::StringArray keysOnDisk()
    {
        // Stays empty when the file is missing or is no valid XML, so a caller has to check the
        // size before it compares names.
        juce::StringArray keys;
        if (auto xml = juce::parseXML (getSettingsFile()))
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                keys.add (e->getStringAttribute ("name"));
        return keys;
    }

    // Keys that end in _2 belong to the theme in effect, those with another number to a theme that
    // is not.
    ScopedTheme theme { 2 };
};

// Each stored group against a fresh analyser whose guide lines were moved away from the defaults.
TEST_F (SpectrumSettingsPersistence, LoadingAppliesWhatTheFileHoldsAndNothingElse)
{
    using Keys = std::vector<std::pair<const char*, const char*>>;
    // Each case names the raw keys to write and a check, which gets the loaded analyser and one
    // that was built while the settings were empty.
    const struct Case
    {
        const char* name;
        Keys keys;
        std::function<void (SpectrumAnalyzer&, const SpectrumAnalyzer& untouched)> check;
    } cases[] {
        { "a lone maximum level", { { "maxDb", "-10" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer& u)
          {
              // The range goes in as a pair led by the minimum: without minDb the stored -10 is
              // ignored.
              EXPECT_EQ (a.getMinDb(), u.getMinDb());
              EXPECT_EQ (a.getMaxDb(), u.getMaxDb());
          } },
        { "a level range", { { "minDb", "-60" }, { "maxDb", "6" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              EXPECT_EQ (a.getMinDb(), -60.0f);
              EXPECT_EQ (a.getMaxDb(), 6.0f);
          } },
        { "a minimum with a maximum that is no number", { { "minDb", "-60" }, { "maxDb", "inf" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              // An infinite maximum is replaced by 3 dB while the valid minimum still goes in.
              EXPECT_EQ (a.getMinDb(), -60.0f);
              EXPECT_EQ (a.getMaxDb(), 3.0f);
          } },
        { "a minimum level that is no number", { { "minDb", "nan" }, { "maxDb", "0" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer& u)
          {
              // The other way round nothing is applied: a minimum that is no number also discards
              // the valid maximum of 0.
              EXPECT_EQ (a.getMinDb(), u.getMinDb());
              EXPECT_EQ (a.getMaxDb(), u.getMaxDb());
          } },
        { "a frequency beyond the float range", { { "minFreq", "1e300" }, { "maxFreq", "5000" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer& u)
          {
              // 1e300 fits a double but not a float, whose largest value is about 3.4e38. The
              // valid 5000 is dropped along with it.
              EXPECT_EQ (a.getMinFrequency(), u.getMinFrequency());
              EXPECT_EQ (a.getMaxFrequency(), u.getMaxFrequency());
          } },
        { "the older solid fill", { { "solidFill", "1" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getFillMode(), 2); } },
        { "the fill mode wins over the older form", { { "solidFill", "1" }, { "fillMode", "1" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getFillMode(), 1); } },
        { "a fill mode and smoothing beyond their choices", { { "fillMode", "7" }, { "smoothingMode", "9" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              // Choices beyond the end are limited to the last one and not rejected: 7 becomes 2
              // and 9 becomes 3.
              EXPECT_EQ (a.getFillMode(), 2);
              EXPECT_EQ (a.getSmoothingMode(), 3);
          } },
        { "FFT settings", { { "fftOrder", "11" }, { "overlapFactor", "16" }, { "curveDecay", "0.85" }, { "slopeDb", "4.5" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              EXPECT_EQ (a.getFftOrder(), 11);
              EXPECT_EQ (a.getOverlapFactor(), 16);
              EXPECT_EQ (a.getCurveDecay(), 0.85f);
              EXPECT_EQ (a.getSlopeDb(), 4.5f);
          } },
        { "a decay and slope that are no numbers", { { "curveDecay", "nan" }, { "slopeDb", "-inf" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer& u)
          {
              // Neither value is finite, so both settings keep what a fresh analyser has.
              EXPECT_EQ (a.getCurveDecay(), u.getCurveDecay());
              EXPECT_EQ (a.getSlopeDb(), u.getSlopeDb());
          } },
        { "frequency scale 2", { { "frequencyScale", "2" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getFrequencyScale(), 0); } },
        { "frequency scale 1", { { "frequencyScale", "1" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getFrequencyScale(), 1); } },
        { "no Nyquist key", {}, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_TRUE (a.getFollowNyquist()); } },
        { "no guide-line keys", {}, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              // Without a stored count the five lines of the setup stay. The first four slopes
              // return to their defaults, and the fifth, which has none, keeps the 1.0 set before
              // loading.
              EXPECT_EQ (a.getReferenceLineCount(), 5);
              const float slopes[] { 0.0f, -3.0f, -4.5f, -6.0f, 1.0f };
              for (int i = 0; i < 5; ++i)
                  EXPECT_EQ (a.getSlope (i), slopes[i]) << i;
          } },
        { "an older file with line 0", { { "refLine0Enabled", "1" }, { "refLine1Slope", "2" } }, [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              EXPECT_EQ (a.getReferenceLineCount(), 4);
              EXPECT_TRUE (a.isEnabled (0));
              EXPECT_EQ (a.getSlope (1), 2.0f);
              EXPECT_EQ (a.getSlope (2), -4.5f);
          } },
        { "a negative line count", { { "refLineCount", "-2" }, { "refLine0Slope", "2" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getReferenceLineCount(), 0); } },
        { "nine lines", { { "refLineCount", "9" }, { "refLine5Label", "Six" }, { "refLine5AnchorDb", "-12" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              // The count is limited to six, so slot 5 is the last one that can be filled.
              EXPECT_EQ (a.getReferenceLineCount(), 6);
              EXPECT_EQ (a.getLabel (5), "Six");
              EXPECT_EQ (a.getAnchorDb (5), -12.0f);
              EXPECT_EQ (a.getSlope (0), 1.0f);  // a count: no default slopes for absent keys
          } },
        { "a line slope that is no number", { { "refLineCount", "2" }, { "refLine1Slope", "nan" }, { "refLine1Colour", "-16711936" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&)
          {
              // A bad field is skipped by itself: the slope keeps the 1.0 from the setup while the
              // colour of the same line is applied. -16711936 is 0xff00ff00 read as a signed
              // 32-bit number.
              EXPECT_EQ (a.getSlope (1), 1.0f);
              EXPECT_EQ (a.getColour (1), juce::Colour (0xff00ff00));
          } },
        { "this theme's colour and another's", { { "midColour_2", "-65536" }, { "sideColour_3", "-16776961" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer& u)
          {
              // -65536 is 0xffff0000 as a signed number. The side colour is stored for theme 3, so
              // under theme 2 the secondary colour does not change.
              EXPECT_EQ (a.getPrimaryColour(), juce::Colour (0xffff0000));
              EXPECT_EQ (a.getSecondaryColour(), u.getSecondaryColour());
          } },
        { "the most negative colour", { { "refSideColour_2", "-2147483648" } },
          [] (SpectrumAnalyzer& a, const SpectrumAnalyzer&) { EXPECT_EQ (a.getReferenceSecondaryColour(), juce::Colour (0x80000000)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The order matters: the untouched analyser is built after clearing and before writing, so
        // it holds neither the previous case's settings nor this one's.
        clearSettings();
        SpectrumAnalyzer untouched;
        writeRawSettings (c.keys);

        SpectrumAnalyzer analyser;
        // These values differ from what loading gives for absent keys, so the checks can tell a
        // value that was reset from one that was left alone.
        analyser.setFollowNyquist (false);
        analyser.setReferenceLineCount (5);
        for (int i = 0; i < 5; ++i)
            analyser.setSlope (i, 1.0f);

        loadSpectrumSettings (analyser);
        c.check (analyser, untouched);
    }
}

TEST_F (SpectrumSettingsPersistence, ASavedGroupLoadsIntoAFreshAnalyserUnchanged)
{
    // The source sets values across the level, frequency, FFT, display and guide line groups, so a
    // field lost in saving or loading shows up below.
    SpectrumAnalyzer source;
    source.setDbRange (-72.0f, 0.0f);
    source.setFrequencyRange (30.0f, 16000.0f);
    source.setFollowNyquist (false);
    source.setFftOrder (14);
    source.setOverlapFactor (8);
    source.setCurveDecay (0.99f);
    source.setSlopeDb (3.0f);
    source.setSmoothingMode (2);
    source.setFillMode (1);
    source.setShowTooltip (false);
    source.setInterpolation (true);
    source.setCurveSimplify (true);
    source.setFrequencyScale (1);
    source.setReferenceLineCount (5);
    source.setSlope (4, -1.5f);
    source.setAnchorDb (4, -18.0f);
    // The alpha of 0x80 has to survive as well, not just the colour channels.
    source.setColour (4, juce::Colour (0x80123456));
    // The ampersand and the quotes need escaping in the XML file and have to come back as plain
    // characters.
    source.setLabel (4, "Air & \"Sky\"");
    source.setEnabled (4, false);
    source.setPrimaryColour (juce::Colour (0xff102030));
    saveSpectrumSettings (source);

    SpectrumAnalyzer loaded;
    loadSpectrumSettings (loaded);

    EXPECT_EQ (loaded.getMinDb(), -72.0f);
    EXPECT_EQ (loaded.getMaxDb(), 0.0f);
    EXPECT_EQ (loaded.getMinFrequency(), 30.0f);
    EXPECT_EQ (loaded.getMaxFrequency(), 16000.0f);
    EXPECT_FALSE (loaded.getFollowNyquist());
    EXPECT_EQ (loaded.getFftOrder(), 14);
    EXPECT_EQ (loaded.getOverlapFactor(), 8);
    // Compared exactly: the stored text has to carry enough digits to give back the same float.
    EXPECT_EQ (loaded.getCurveDecay(), 0.99f);
    EXPECT_EQ (loaded.getSlopeDb(), 3.0f);
    EXPECT_EQ (loaded.getSmoothingMode(), 2);
    EXPECT_EQ (loaded.getFillMode(), 1);
    EXPECT_FALSE (loaded.getShowTooltip());
    EXPECT_TRUE (loaded.getInterpolation());
    EXPECT_TRUE (loaded.getCurveSimplify());
    EXPECT_EQ (loaded.getFrequencyScale(), 1);
    // Stops the test here if lines are missing, since the loop reads all five slots.
    ASSERT_EQ (loaded.getReferenceLineCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (loaded.getSlope (i), source.getSlope (i));
        EXPECT_EQ (loaded.getAnchorDb (i), source.getAnchorDb (i));
        EXPECT_EQ (loaded.getColour (i), source.getColour (i));
        EXPECT_EQ (loaded.getLabel (i), source.getLabel (i));
        EXPECT_EQ (loaded.isEnabled (i), source.isEnabled (i));
    }
    EXPECT_EQ (loaded.getPrimaryColour(), juce::Colour (0xff102030));
    EXPECT_EQ (loaded.getSecondaryColour(), source.getSecondaryColour());

    // A second save of the same state changes nothing on disk.
    const auto before = getSettingsFile().loadFileAsString();
    // Saves the loaded analyser and not the source, so a value altered by loading would change the
    // text of the file.
    saveSpectrumSettings (loaded);
    EXPECT_EQ (getSettingsFile().loadFileAsString(), before);
}

TEST_F (SpectrumSettingsPersistence, KeysAreSpelledAndOrderedAsTheFileExpects)
{
    // Slots count from 0 in the key, and theme colours carry the theme's number after an
    // underscore.
    EXPECT_EQ (makeReferenceLineKey (3, SpectrumSettingsKeys::anchorDbField), "refLine3AnchorDb");
    EXPECT_EQ (makeThemeColourKey ("midColour", 2), "midColour_2");

    SpectrumAnalyzer analyser;
    analyser.setReferenceLineCount (4);
    // The one colour that is changed, which is why sideColour_2 is the sole colour key in the
    // expected start; colours equal to the theme are not written.
    analyser.setSecondaryColour (juce::Colour (0xff00ff00));
    saveSpectrumSettings (analyser);

    const auto keys = keysOnDisk();
    const juce::StringArray expectedStart { "minDb", "maxDb", "minFreq", "maxFreq", "followNyquist", "sideColour_2",
                                            "smoothingMode", "fftOrder", "overlapFactor", "curveDecay", "slopeDb",
                                            "fillMode", "showTooltip", "interpolation", "curveSimplify", "frequencyScale",
                                            "refLineCount", "refLine0Enabled", "refLine0Slope", "refLine0AnchorDb",
                                            "refLine0Colour", "refLine0Label" };
    // An unreadable file gives an empty list and ends the test here.
    ASSERT_GE (keys.size(), expectedStart.size());
    for (int i = 0; i < expectedStart.size(); ++i)
        EXPECT_EQ (keys[i], expectedStart[i]) << i;
    // Four lines fill slots 0 to 3, so slot 4 must not appear.
    EXPECT_TRUE (keys.contains ("refLine3AnchorDb"));
    EXPECT_FALSE (keys.contains ("refLine4Enabled"));
    // Colours are stored as signed decimal numbers: 0xff00ff00 is written as -16711936.
    EXPECT_EQ (rawValue ("sideColour_2").toString(), juce::String ((int) 0xff00ff00));
}

TEST_F (SpectrumSettingsPersistence, SavingDropsStaleLineSlotsAndColoursEqualToTheTheme)
{
    // One colour for the theme in effect and one for theme 5, which saving under theme 2 has to
    // leave alone.
    writeRawSettings ({ { "midColour_2", "-65536" }, { "midColour_5", "-65536" } });

    SpectrumAnalyzer analyser;
    analyser.setReferenceLineCount (6);
    saveSpectrumSettings (analyser);
    // Shows that slot 5 did reach the file; otherwise its absence after the second save would
    // prove nothing.
    EXPECT_FALSE (rawValue ("refLine5Label").isVoid());

    // The theme's own colour again: this theme's key goes, another theme's stays.
    analyser.setPrimaryColour (getThemePalette (2).primaryTrace);
    // Going from six lines to two makes slots 2 to 5 stale, with five fields in each.
    analyser.setReferenceLineCount (2);
    saveSpectrumSettings (analyser);

    EXPECT_TRUE (rawValue ("midColour_2").isVoid());
    EXPECT_EQ (rawValue ("midColour_5").toString(), "-65536");
    for (int slot = 2; slot < 6; ++slot)
        for (auto* field : { "Enabled", "Slope", "AnchorDb", "Colour", "Label" })
            EXPECT_TRUE (rawValue (makeReferenceLineKey (slot, field)).isVoid()) << slot << field;
    // Slot 1 is the last line still in use, so its keys have to survive the clean-up.
    EXPECT_FALSE (rawValue ("refLine1Colour").isVoid());
}

// The analyser takes this theme's stored colours whenever its colours are refreshed.
TEST_F (SpectrumSettingsPersistence, AThemeChangeBringsThatThemesStoredColours)
{
    writeRawSettings ({ { "midColour_4", "-16711936" } });
    SpectrumAnalyzer analyser;
    // The stored colour is for theme 4, so under theme 2 the analyser starts with the palette's
    // own.
    EXPECT_EQ (analyser.getPrimaryColour(), getThemePalette (2).primaryTrace);

    // Replaces the fixture's theme until the end of the test; being a local, it is destroyed
    // before the fixture's member.
    ScopedTheme christmas { 4 };
    analyser.refreshColours();
    EXPECT_EQ (analyser.getPrimaryColour(), juce::Colour (0xff00ff00));
    // Theme 4 has no stored side colour, so the secondary trace falls back to that theme's
    // palette.
    EXPECT_EQ (analyser.getSecondaryColour(), getThemePalette (4).secondaryTrace);
}
}
