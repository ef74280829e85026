/*
 * Checks the settings functions against the real settings file: read rules and clamps, the file
 * from missing to rewritten, caching, and access from two threads. Tests plant raw text with
 * writeRawSettings and call a typed getter, or go the other way with a setter and rawValue.
 * Getters such as getUiTheme find the file themselves, so the file on disk and the cached shortcut
 * flag are shared state, and the order of writes and reads inside a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "services/SettingsStore.h"
#include "support/SettingsFileFixture.h"

using orvantis::test::SettingsFileFixture;

namespace
{
    // One row of the read table: the text stored under a key, the getter to call and what it must
    // return. Results are held as double so that flags, integers and floats fit one table.
    struct ReadRuleCase
    {
        const char* key;
        const char* stored;                 // nullptr: the key is absent
        std::function<double()> read;
        double expected;
    };

    // The fallback passed in is 1.25, inside the allowed range but different from both limits, so
    // a row expecting 1.25 shows that the caller's own value came back.
    const auto uiScale   = [] { return (double) getUiScale (1.25f); };
    const auto textScale = [] { return (double) getTextScale(); };
    const auto uiTheme   = [] { return (double) getUiTheme(); };

    // getLufsTarget writes through its argument only when it finds a usable number, so the start
    // value doubles as the fallback.
    double lufsTargetOr (float start) { float t = start; getLufsTarget (t); return t; }
    // The pair starts at -15 and 2, and getting those back means that the load left its arguments
    // alone.
    double lufsMinOf() { float lo = -15.0f, hi = 2.0f; loadLufsScaleRange (lo, hi); return lo; }
    double lufsMaxOf() { float lo = -15.0f, hi = 2.0f; loadLufsScaleRange (lo, hi); return hi; }
}

class SettingsReadRules : public SettingsFileFixture {};

TEST_F (SettingsReadRules, EveryKeyFollowsItsReadRuleAndClamp)
{
    // Values out of range follow two rules. Some are clamped: uiScale 3 becomes 2 and 0.1 becomes
    // 0.5, and skinBgMode 7 becomes 2. Others are replaced: uiTheme 12 gives the default 2, not
    // the nearest valid theme. A uiScale of 0 or below counts as no value at all, so -2 gives the
    // caller's 1.25 and not the lower limit 0.5. A real that isn't finite, even if only after
    // narrowing to float, gives the fallback.
    const ReadRuleCase cases[] = {
        { "uiScale", nullptr, uiScale, 1.25 },
        { "uiScale", "1.5", uiScale, 1.5 },
        { "uiScale", "3", uiScale, 2.0 },
        { "uiScale", "0.1", uiScale, 0.5 },
        { "uiScale", "0", uiScale, 1.25 },
        { "uiScale", "-2", uiScale, 1.25 },
        { "uiScale", "abc", uiScale, 1.25 },
        { "uiScale", "nan", uiScale, 1.25 },
        { "uiScale", "inf", uiScale, 1.25 },
        // JUCE's reader gathers the exponent in an int: this one wraps to 0 and would read 1.5.
        { "uiScale", "1.5e4294967296", uiScale, 1.25 },
        { "uiTheme", nullptr, uiTheme, 2 },
        { "uiTheme", "7", uiTheme, 7 },
        { "uiTheme", "0", uiTheme, 0 },
        { "uiTheme", "12", uiTheme, 2 },
        { "uiTheme", "-1", uiTheme, 2 },
        { "uiTheme", "10", uiTheme, 2 },
        { "textScale", nullptr, textScale, 1.0 },
        { "textScale", "2", textScale, 1.3 },
        { "textScale", "1.5", textScale, 1.3 },
        { "textScale", "0.5", textScale, 1.0 },
        { "textScale", "1.15", textScale, 1.15 },
        { "textScale", "0", textScale, 1.0 },
        { "textScale", "-inf", textScale, 1.0 },
        { "textScale", "nan", textScale, 1.0 },
        { "displayBrightness", "1.7", [] { return (double) getDisplayBrightness(); }, 1.7 },
        { "displayBrightness", "5", [] { return (double) getDisplayBrightness(); }, 5.0 },
        { "displayBrightness", "nan", [] { return (double) getDisplayBrightness(); }, 1.0 },
        { "displayBrightness", "1e300", [] { return (double) getDisplayBrightness(); }, 1.0 },   // infinite as a float
        { "displayBrightness", " 1.7E+04294967296", [] { return (double) getDisplayBrightness(); }, 1.0 },
        { "skinBgMode", "7", [] { return (double) loadSkinBackgroundSettings().mode; }, 2 },
        { "skinBgMode", "-3", [] { return (double) loadSkinBackgroundSettings().mode; }, 0 },
        { "skinBgOpacity", nullptr, [] { return (double) loadSkinBackgroundSettings().opacity; }, 0.35 },
        { "skinBgOpacity", "1.4", [] { return (double) loadSkinBackgroundSettings().opacity; }, 1.0 },
        { "skinBgOpacity", "-0.2", [] { return (double) loadSkinBackgroundSettings().opacity; }, 0.0 },
        { "skinBgOpacity", "nan", [] { return (double) loadSkinBackgroundSettings().opacity; }, 0.35 },
        { "skinBgAnimate", nullptr, [] { return (double) loadSkinBackgroundSettings().animate; }, 1 },
        { "skinBgAnimate", "0", [] { return (double) loadSkinBackgroundSettings().animate; }, 0 },
        { "lufsTarget", nullptr, [] { return lufsTargetOr (-7.0f); }, -7 },
        { "lufsTarget", "-14", [] { return lufsTargetOr (-7.0f); }, -14 },
        { "lufsTarget", "nan", [] { return lufsTargetOr (-7.0f); }, -7 },
        { "lufsTarget", "1e300", [] { return lufsTargetOr (-7.0f); }, -7 },
        { "lufsTarget", "-14e4294967296", [] { return lufsTargetOr (-7.0f); }, -7 },
        { "lufsStartupUnit", nullptr, [] { return (double) getLufsStartupUnit(); }, -1 },
        { "lufsStartupUnit", "2", [] { return (double) getLufsStartupUnit(); }, 2 },
        { "lufsStartupUnit", "3", [] { return (double) getLufsStartupUnit(); }, -1 },
        { "lufsUnit", "5", [] { return (double) getLastLufsUnit(); }, 0 },
        { "lufsUnit", "2", [] { return (double) getLastLufsUnit(); }, 2 },
        { "lufsRelative", "1", [] { return (double) getLastLufsUnit(); }, 1 },
        { "goniometerMode", "1", [] { return (double) getGoniometerMode(); }, 1 },
        { "goniometerMode", "2", [] { return (double) getGoniometerMode(); }, 0 },
        { "goniometerMode", "-1", [] { return (double) getGoniometerMode(); }, 0 },
        { "highDpiSpectrum", nullptr, [] { return (double) getHighDpiSpectrum(); }, 1 },
        { "highDpiSpectrum", "0", [] { return (double) getHighDpiSpectrum(); }, 0 },
        { "bandHints", "junk", [] { return (double) getBandHints(); }, 0 },
        { "pianoKeyboard", "7", [] { return (double) getPianoKeyboard(); }, 1 },
        { "scopeDbCursor", nullptr, [] { return (double) getScopeDbCursor(); }, 1 },
        { "softwareRenderer", nullptr, [] { return (double) getSoftwareRenderer(); }, 0 },
        { "analyticsConsent", "1", [] { return (double) getAnalyticsConsent(); }, 1 },
    };

    for (const auto& c : cases)
    {
        // Without this, a value from an earlier row would still be on disk for the rows that
        // expect an absent key.
        clearSettings();
        if (c.stored != nullptr)
            writeRawSettings ({ { c.key, c.stored } });

        // The tolerance absorbs the widening from float: 1.15f isn't exactly 1.15 as a double.
        EXPECT_NEAR (c.read(), c.expected, 1.0e-6) << c.key << " = " << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F (SettingsReadRules, LufsScaleRangeIsReplacedOnlyByAWholeValidPair)
{
    struct Case { const char* min; const char* max; double expectedMin, expectedMax; };
    // A null means that the key is left out. Rows expecting -15 and 2 show that neither end was
    // changed, even where one is valid by itself, as -20 is beside inf.
    const Case cases[] = {
        { "-20", "-3", -20, -3 },
        { "-10", "-20", -15, 2 },    // min not below max
        { "-10", "-10", -15, 2 },
        { "-20", nullptr, -15, 2 },  // only one key present
        { nullptr, "-3", -15, 2 },
        { "nan", "-3", -15, 2 },
        { "-20", "inf", -15, 2 },
        { "-20e4294967296", "-3", -15, 2 },
    };

    for (const auto& c : cases)
    {
        clearSettings();
        // An absent key has to be missing from the file, not stored as empty text, so each shape
        // of row has its own write.
        if (c.min != nullptr && c.max != nullptr) writeRawSettings ({ { "lufsScaleMin", c.min }, { "lufsScaleMax", c.max } });
        else if (c.min != nullptr)                writeRawSettings ({ { "lufsScaleMin", c.min } });
        else if (c.max != nullptr)                writeRawSettings ({ { "lufsScaleMax", c.max } });

        const auto label = juce::String (c.min ? c.min : "-") + " .. " + (c.max ? c.max : "-");
        // Each helper loads the pair afresh from its own start values, so the two ends are checked
        // in separate calls.
        EXPECT_DOUBLE_EQ (lufsMinOf(), c.expectedMin) << label;
        EXPECT_DOUBLE_EQ (lufsMaxOf(), c.expectedMax) << label;
    }
}

TEST_F (SettingsReadRules, StartupAndLastLufsUnitFollowTheOlderForms)
{
    // 3 isn't a valid startup unit and reads as -1. With no lufsUnit in the file, the last unit is
    // taken from the older lufsRelative flag.
    writeRawSettings ({ { "lufsStartupUnit", "3" }, { "lufsRelative", "1" } });
    EXPECT_EQ (getLufsStartupUnit(), -1);
    EXPECT_EQ (getLastLufsUnit(), 1);

    // "lufsUnit" wins over the older flag once it exists.
    writeRawSettings ({ { "lufsUnit", "2" }, { "lufsRelative", "1" } });
    EXPECT_EQ (getLastLufsUnit(), 2);

    // The setter keeps the older flag in step with the new key: 1 for unit 1 and 0 for unit 2.
    setLufsUnit (1);
    EXPECT_EQ (rawValue ("lufsUnit").toString(), "1");
    EXPECT_EQ (rawValue ("lufsRelative").toString(), "1");
    setLufsUnit (2);
    EXPECT_EQ (rawValue ("lufsRelative").toString(), "0");
}

//==============================================================================
class SettingsFile : public SettingsFileFixture {};

TEST_F (SettingsFile, MissingMalformedOrUnreadableFileReadsEveryDefault)
{
    // The same checks run for five states of the file, so each message carries the name of the
    // state.
    const auto expectDefaults = [] (const char* what)
    {
        const auto size = getEditorSize();
        EXPECT_EQ (size.width, 1100) << what;
        EXPECT_EQ (size.height, 600) << what;
        EXPECT_EQ (getUiTheme(), 2) << what;
        EXPECT_FLOAT_EQ (getTextScale(), 1.0f) << what;
        EXPECT_FLOAT_EQ (getUiScale (1.0f), 1.0f) << what;
        EXPECT_TRUE (getKeyboardShortcutsEnabled()) << what;
        EXPECT_TRUE (getHighDpiSpectrum()) << what;
        EXPECT_FALSE (getAnalyticsConsent()) << what;
        EXPECT_TRUE (getCurveDrawOrder().isEmpty()) << what;
        EXPECT_TRUE (getRecentReferenceFiles().isEmpty()) << what;
        const auto skin = loadSkinBackgroundSettings();
        EXPECT_EQ (skin.mode, 0) << what;
        EXPECT_FLOAT_EQ (skin.opacity, 0.35f) << what;
        EXPECT_TRUE (skin.animate) << what;
        // Both variables start with something other than the expected result, so the call has to
        // write them for the checks to hold.
        int width = 0; bool visible = true;
        loadMeteringPanelState (width, visible, 180);
        EXPECT_EQ (width, 180) << what;
        EXPECT_FALSE (visible) << what;
    };

    expectDefaults ("missing");

    // No setter has run yet, so the test makes the folder itself.
    getSettingsFile().getParentDirectory().createDirectory();
    // The theme value can be made out, but the text ends inside the attribute; nothing may be
    // salvaged from such a file.
    ASSERT_TRUE (getSettingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"uiTheme\" val=\"5"));
    expectDefaults ("truncated");

    // This one is well-formed and has a valid entry, so only the name of its root speaks against
    // it.
    ASSERT_TRUE (getSettingsFile().replaceWithText ("<OTHER><VALUE name=\"uiTheme\" val=\"5\"/></OTHER>"));
    expectDefaults ("foreign root");

    ASSERT_TRUE (getSettingsFile().replaceWithText ("not xml at all \x01\x02"));
    expectDefaults ("garbage");

    // A folder where the file should be cannot be read, nor written.
    getSettingsFile().deleteFile();
    ASSERT_TRUE (getSettingsFile().createDirectory());
    expectDefaults ("unreadable");
    // The write is lost, and the read after it shows that the value isn't held in memory either.
    setUiTheme (5);
    EXPECT_EQ (getUiTheme(), 2);
}

TEST_F (SettingsFile, FirstSetterCreatesTheFileUnderTheApplicationDataFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Quillmarsh/Orvantis/Orvantis.settings");
    EXPECT_EQ (getSettingsFile(), expected);
    // Asking for the path must not create the file; that is left to the first setter.
    EXPECT_FALSE (expected.exists());

    setUiTheme (4);

    ASSERT_TRUE (expected.existsAsFile());
    auto xml = juce::parseXML (expected);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Only the key that was set is written; defaults stay out of the file.
    EXPECT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (rawValue ("uiTheme").toString(), "4");
    EXPECT_EQ (getUiTheme(), 4);
}

TEST_F (SettingsFile, ValuesAreStoredAsTextInTheDocumentedForms)
{
    setAnalyticsConsent (true);
    setSplitView (false);
    setUiScale (1.5f);
    setLufsTarget (-14.0f);
    setEditorSize (1234, 777);
    EXPECT_EQ (rawValue ("analyticsConsent").toString(), "1");
    EXPECT_EQ (rawValue ("splitView").toString(), "0");
    // Reals are compared as parsed numbers, which leaves their spelling open, while flags and
    // whole numbers must match as text. 1.5 and -14 are exact in float, so no tolerance is needed.
    EXPECT_EQ (rawValue ("uiScale").toString().getDoubleValue(), 1.5);
    EXPECT_EQ (rawValue ("lufsTarget").toString().getDoubleValue(), -14.0);
    EXPECT_EQ (rawValue ("editorWidth").toString(), "1234");
    EXPECT_EQ (getEditorSize().height, 777);

    // Keys are case-sensitive.
    writeRawSettings ({ { "UITHEME", "5" } });
    // A lookup that ignored case would return 5 here.
    EXPECT_EQ (getUiTheme(), 2);
}

TEST_F (SettingsFile, SettingTheSameTextDoesNotRewriteTheFile)
{
    setCurveDrawOrder ("1,2,0,3,4");

    // A marker that only survives as long as nobody writes the file again.
    const auto file = getSettingsFile();
    ASSERT_TRUE (file.appendText ("\n<!-- untouched -->\n"));

    // Equal text counts as no change, so the setter has nothing to save.
    setCurveDrawOrder ("1,2,0,3,4");
    EXPECT_TRUE (file.loadFileAsString().contains ("untouched"));

    // A real change writes the file anew from the stored values, so text added by hand doesn't
    // survive.
    setCurveDrawOrder ("2,1,0,3,4");
    EXPECT_FALSE (file.loadFileAsString().contains ("untouched"));
    EXPECT_EQ (getCurveDrawOrder(), "2,1,0,3,4");
}

TEST_F (SettingsFile, KeyboardShortcutFlagIsCachedOnceKnown)
{
    // Absent: true, and the file is asked again next time.
    EXPECT_TRUE (getKeyboardShortcutsEnabled());
    writeRawSettings ({ { "keyboardShortcutsEnabled", "0" } });
    // Finding a stored value is what fills the cache; the absent key before it did not.
    EXPECT_FALSE (getKeyboardShortcutsEnabled());

    // Now cached: a change on disk is no longer seen.
    writeRawSettings ({ { "keyboardShortcutsEnabled", "1" } });
    EXPECT_FALSE (getKeyboardShortcutsEnabled());

    // The setter has to update the cache along with the file; otherwise the false remembered above
    // would still be returned.
    setKeyboardShortcutsEnabled (true);
    EXPECT_EQ (rawValue ("keyboardShortcutsEnabled").toString(), "1");
    getSettingsFile().deleteFile();
    EXPECT_TRUE (getKeyboardShortcutsEnabled());

    setKeyboardShortcutsEnabled (false);
    writeRawSettings ({});
    // An absent key would read as true, so false can only come from the cache that the setter
    // updated.
    EXPECT_FALSE (getKeyboardShortcutsEnabled());
}

TEST_F (SettingsFile, KeyRemapsAreStoredUnderTheSlotNumber)
{
    int codes[SettingsKeys::keySlotCount];
    // Each slot gets a different code, so codes stored under the wrong slot would be noticed.
    for (int i = 0; i < SettingsKeys::keySlotCount; ++i)
        codes[i] = 'A' + i;
    codes[12] = 0;

    saveKeyRemaps (codes);

    EXPECT_EQ (makeKeyRemapKey (4), "keyRemap_4");
    for (int i = 0; i < SettingsKeys::keySlotCount; ++i)
        EXPECT_EQ (rawValue (makeKeyRemapKey (i)).toString().getIntValue(), codes[i]) << "slot " << i;
    // Slots count from 0, and this number lies past the last one.
    EXPECT_TRUE (rawValue ("keyRemap_19").isVoid());
}

TEST_F (SettingsFile, RecentReferenceFilesDropEmptyEntriesAndKeepEight)
{
    // The list is one text with an entry per line. The blank line and the final line end would
    // otherwise turn into empty entries.
    writeRawSettings ({ { "refRecentFiles", "/a.wav\n\n/b.wav\n" } });
    EXPECT_EQ (getRecentReferenceFiles(), juce::StringArray ({ "/a.wav", "/b.wav" }));

    juce::StringArray many;
    for (int i = 0; i < 11; ++i)
        many.add ("/music/" + juce::String (i) + ".wav");
    // The empty entry is the third of twelve and must be dropped before the limit is applied:
    // cutting to eight first would leave only seven names, ending with /music/6.wav.
    many.insert (2, {});
    setRecentReferenceFiles (many);

    const auto read = getRecentReferenceFiles();
    ASSERT_EQ (read.size(), 8);
    EXPECT_EQ (read[0], "/music/0.wav");
    EXPECT_EQ (read[7], "/music/7.wav");

    // An empty text has to give no entries, not a single empty one.
    writeRawSettings ({ { "refRecentFiles", "" } });
    EXPECT_TRUE (getRecentReferenceFiles().isEmpty());
}

TEST_F (SettingsFile, ConcurrentWritersNeverLoseOrTearAnAccess)
{
    // Each thread read-modify-writes its own key; the lock makes every cycle whole, so no thread's
    // last value may be lost to another thread's stale copy of the file.
    constexpr int rounds = 25;
    // The new value depends on the one just read, and a save writes the whole file. If the other
    // thread saved in between, this save would put its counter back to an older number.
    auto writer = [] (const char* key)
    {
        for (int i = 1; i <= rounds; ++i)
        {
            // The object lives for one round only, which gives the other thread its turn between
            // rounds. Made outside the loop, it would let the threads run one after the other and
            // test nothing.
            ScopedSettings settings;
            settings->setValue (key, settings->getIntValue (key, 0) + 1);
            // The save has to come before the object goes out of scope, so that the next one to
            // open the file finds the new number.
            settings->saveIfNeeded();
        }
    };

    std::thread a (writer, "counterA"), b (writer, "counterB");
    a.join();
    b.join();

    // Each counter goes up by one per round from its stored value, so 25 means that none of the 25
    // rounds was lost.
    EXPECT_EQ (rawValue ("counterA").toString().getIntValue(), rounds);
    EXPECT_EQ (rawValue ("counterB").toString().getIntValue(), rounds);
}

TEST_F (SettingsFile, NonFiniteRealReadsAsAbsentForTheGenericReaders)
{
    writeRawSettings ({ { "a", "nan" }, { "b", "-inf" }, { "c", "2.5" } });
    // This is opened after the raw write so that it reads the new values.
    ScopedSettings settings;
    EXPECT_FALSE (hasFiniteReal (settings.file(), "a"));
    EXPECT_FALSE (hasFiniteReal (settings.file(), "b"));
    EXPECT_FALSE (hasFiniteReal (settings.file(), "missing"));
    // 7 appears nowhere in the file, so getting it back means that the fallback was used.
    EXPECT_DOUBLE_EQ (readReal (settings.file(), "a", 7.0), 7.0);
    EXPECT_DOUBLE_EQ (readReal (settings.file(), "c", 7.0), 2.5);
}

TEST_F (SettingsFile, TextsHoldingAnExponentRunReadBackAndTheFileIsKept)
{
    // Random client ids and file names that hold digits, an "e" and ten or more digits: none of
    // them is read as a number, so neither they nor the rest of the file may be lost.
    const char* const texts[] = {
        "55f5e30806434934924c98639092065c", "1792e43312234612a1ce5c02a87664fa",
        "6f57c43bb0e048699826194e0d56ca3c", "bbff9c06e592444785370c63ff379993",
        "/mix/take_3fe2e12345678901.wav", "1e12345678901",
    };

    for (const auto* text : texts)
    {
        clearSettings();
        // The flag here and the theme below stand next to the text so that losing the whole file
        // would show, and not just the loss of one entry.
        setAnalyticsConsent (true);
        setAnalyticsClientId (text);
        setReferenceBrowseFolder (text);
        setUiTheme (5);

        // A later access opens the file again through the gate.
        EXPECT_EQ (getAnalyticsClientId(), juce::String (text)) << text;
        EXPECT_EQ (getReferenceBrowseFolder(), juce::String (text)) << text;
        EXPECT_TRUE (getAnalyticsConsent()) << text;
        EXPECT_EQ (getUiTheme(), 5) << text;
        EXPECT_EQ (rawValue ("analyticsClientId").toString(), juce::String (text)) << text;
    }
}
