/*
 * Checks what the editor does with its stored interface settings, from opening to closing. The
 * first test walks a table: for each row it resets the settings and two process-wide values,
 * writes raw text, opens an editor and hands it to the row's check. The second goes the other way,
 * changing an open editor and reading back what closing it stored. The last builds its own
 * processor for three wrapper types, as that type must be set before construction. Settings have
 * to be written before openEditor, because the editor reads them while it is being built.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;

// One table row. The settings are raw text and not typed values, so a row can hold input such as
// "nan" or a number out of range.
struct SettingsCase
{
    const char* name;
    // Key and text pairs for the settings file; an empty list leaves the settings cleared.
    std::vector<std::pair<const char*, const char*>> stored;
    // Runs while the editor is open. It returns void, which the ASSERT macros need.
    std::function<void (OrvantisAudioProcessorEditor&)> check;
};

class EditorSettings : public EditorFixture
{
};

// What the editor makes of each stored interface setting when it opens.
TEST_F (EditorSettings, StoredValuesAreReadWithTheirRulesAtConstruction)
{
    // Rows that pair settings show which one wins. With lufsStartupUnit 2 and lufsUnit 1 the panel
    // opens in dbfs; with -1 the choice passes to lufsUnit, giving lu. A lufsUnit of 7 still
    // counts as present, so it gives lufs and the lufsRelative flag beside it is ignored.
    const std::vector<SettingsCase> cases {
        { "theme 12 falls back to Balanced", { { "uiTheme", "12" } }, [] (auto&) { EXPECT_EQ (currentThemeId, 2); } },
        { "theme -1 falls back to Balanced", { { "uiTheme", "-1" } }, [] (auto&) { EXPECT_EQ (currentThemeId, 2); } },
        { "theme 6 is kept", { { "uiTheme", "6" } }, [] (auto&) { EXPECT_EQ (currentThemeId, 6); } },
        { "text scale 1.5 is clamped", { { "textScale", "1.5" } }, [] (auto&) { EXPECT_FLOAT_EQ (Typography::textScale, 1.3f); } },
        { "text scale 0 is the default", { { "textScale", "0" } }, [] (auto&) { EXPECT_FLOAT_EQ (Typography::textScale, 1.0f); } },
        { "text scale nan is the default", { { "textScale", "nan" } }, [] (auto&) { EXPECT_FLOAT_EQ (Typography::textScale, 1.0f); } },
        { "both meter panels: only the stereo panel opens",
          { { "meteringVisible", "1" }, { "lufsVisible", "1" } },
          [] (OrvantisAudioProcessorEditor& e)
          {
              // Both flags are stored as 1, so this pins the precedence, and each pill has to
              // agree with its panel.
              EXPECT_TRUE (e.getMeteringColumn().getStereoPanel().isVisible());
              EXPECT_TRUE (e.getFooter().stereoPill.getToggleState());
              EXPECT_FALSE (e.getMeteringColumn().getLoudnessPanel().isVisible());
              EXPECT_FALSE (e.getFooter().lufsPill.getToggleState());
          } },
        { "loudness panel alone", { { "lufsVisible", "1" } },
          [] (OrvantisAudioProcessorEditor& e)
          {
              EXPECT_TRUE (e.getMeteringColumn().getLoudnessPanel().isVisible());
              EXPECT_TRUE (e.getFooter().lufsPill.getToggleState());
              EXPECT_FALSE (e.getMeteringColumn().getStereoPanel().isVisible());
          } },
        { "start-up unit wins over the last unit", { { "lufsStartupUnit", "2" }, { "lufsUnit", "1" } },
          [] (auto& e) { EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::dbfs); } },
        { "last unit when the start-up unit is -1", { { "lufsStartupUnit", "-1" }, { "lufsUnit", "1" } },
          [] (auto& e) { EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::lu); } },
        { "a last unit out of range gives LUFS", { { "lufsUnit", "7" }, { "lufsRelative", "1" } },
          [] (auto& e) { EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::lufs); } },
        { "the older relative flag when no last unit exists", { { "lufsRelative", "1" } },
          [] (auto& e) { EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::lu); } },
        { "the loudness scale pair and target", { { "lufsScaleMin", "-30" }, { "lufsScaleMax", "0" }, { "lufsTarget", "-14" } },
          [] (auto& e)
          {
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMin(), -30.0f);
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMax(), 0.0f);
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getTarget(), -14.0f);
          } },
        { "a reversed scale pair keeps the defaults", { { "lufsScaleMin", "5" }, { "lufsScaleMax", "-5" } },
          [] (auto& e)
          {
              // Both ends fall back together: neither the 5 nor the -5 survives, and the panel
              // gets -15 to 2.
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMin(), -15.0f);
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMax(), 2.0f);
          } },
        { "900 wide at scale 1.5", { { "editorWidth", "900" }, { "uiScale", "1.5" } },
          [] (OrvantisAudioProcessorEditor& e)
          {
              // The stored width is unscaled: 900 is raised to the minimum of 1100, then 1100 x
              // 1.5 = 1650. No height is stored, so the default 600 becomes 900.
              EXPECT_EQ (e.getWidth(), 1650);
              EXPECT_EQ (e.getHeight(), 900);
              auto* limits = e.getConstrainer();
              // A failure here leaves only this lambda, so the loop still closes the editor.
              ASSERT_NE (limits, nullptr);
              EXPECT_EQ (limits->getMinimumWidth(), 1650);
              EXPECT_EQ (limits->getMinimumHeight(), 900);
              // The limits grow with the scale too: 2200 x 1.5 = 3300 and 1200 x 1.5 = 1800.
              EXPECT_EQ (limits->getMaximumWidth(), 3300);
              EXPECT_EQ (limits->getMaximumHeight(), 1800);
              // The content keeps its unscaled 1100 by 600; only the window around it grows.
              EXPECT_EQ (e.getContentRoot().getWidth(), 1100);
              EXPECT_EQ (e.getContentRoot().getHeight(), 600);
          } },
        { "a huge size is clamped", { { "editorWidth", "5000" }, { "editorHeight", "100" } },
          [] (auto& e) { EXPECT_EQ (e.getWidth(), 2200); EXPECT_EQ (e.getHeight(), 600); } },
        { "metering width is clamped", { { "meteringPanelW", "500" } }, [] (auto& e) { EXPECT_EQ (e.getMeteringColumn().getWidth(), 320); } },
        { "goniometer mode and reset on play", { { "goniometerMode", "1" }, { "lufsResetOnPlay", "1" } },
          [this] (auto& e)
          {
              EXPECT_EQ (e.getMeteringColumn().getStereoPanel().getGoniometerMode(), GoniometerMode::polar);
              // This setting ends up in the processor, not in a panel, which is why the lambda
              // captures the fixture.
              EXPECT_TRUE (processor.resetLoudnessOnPlay.load());
          } },
        { "scope and analyser switches", { { "splitView", "1" }, { "scopeDbCursor", "0" }, { "splitSpectrum", "1" }, { "displayBrightness", "3" } },
          [] (auto& e)
          {
              EXPECT_TRUE (e.getOscilloscope().isSplitView());
              EXPECT_FALSE (e.getOscilloscope().isDbCursorEnabled());
              EXPECT_TRUE (e.getAnalyzer().isSplitSpectrum());
              // The stored 3 is limited to 2.
              EXPECT_FLOAT_EQ (e.getWaterfall().getBrightness(), 2.0f);
          } },
        { "an empty file gives every default", {},
          [] (OrvantisAudioProcessorEditor& e)
          {
              // The loop sets theme 0 before opening, so a 2 here was put there by the editor.
              EXPECT_EQ (currentThemeId, 2);
              EXPECT_EQ (e.getWidth(), 1100);
              EXPECT_EQ (e.getHeight(), 600);
              EXPECT_EQ (e.getMeteringColumn().getWidth(), 180);
              EXPECT_FLOAT_EQ (e.getUiScale(), 1.0f);
              EXPECT_FALSE (e.getMeteringColumn().getStereoPanel().isVisible());
              EXPECT_FALSE (e.getMeteringColumn().getLoudnessPanel().isVisible());
              EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getTarget(), -7.0f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Closing an editor writes sizes and panel flags, so without this a row could start from
        // what the previous one left behind.
        clearSettings();
        // Theme and text scale outlive an editor. Theme 0 and scale 1.2 are values no row expects,
        // so a check cannot pass on a leftover.
        setCurrentTheme (0);
        Typography::setTextScale (1.2f);
        writeRawSettings (c.stored);
        c.check (openEditor());
        closeEditor();
    }
}

TEST_F (EditorSettings, ClosingStoresTheUnscaledSizeAndTheMeterPanels)
{
    // A scale other than 1 is needed here, or scaled and unscaled sizes would be the same number.
    writeRawSettings ({ { "uiScale", "1.5" } });
    auto& e = openEditor();
    e.setSize (1650, 900);
    e.getFooter().lufsPill.setToggleState (true, juce::sendNotificationSync);
    e.getMeteringColumn().getDivider().onDrag (-30.0f);  // 30 px to the right at scale 1.5 narrows the column by 20
    closeEditor();

    // Stored without the scale: 1650 / 1.5 = 1100 and 900 / 1.5 = 600. Storing the scaled size
    // would multiply it again at the next opening.
    EXPECT_EQ (rawValue ("editorWidth").toString(), "1100");
    EXPECT_EQ (rawValue ("editorHeight").toString(), "600");
    // The default column is 180 wide, and 180 - 30 / 1.5 = 160.
    EXPECT_EQ (rawValue ("meteringPanelW").toString(), "160");
    EXPECT_EQ (rawValue ("meteringVisible").toString(), "0");
    EXPECT_EQ (rawValue ("lufsVisible").toString(), "1");
}

TEST_F (EditorSettings, KeyboardEngagementIsNeededOnlyInAHostAndAudioSettingsOnlyStandalone)
{
    // The undefined type has neither feature, so one flag is not simply the opposite of the other.
    const struct { juce::AudioProcessor::WrapperType type; bool needed; bool audioSettings; } cases[] {
        { juce::AudioProcessor::wrapperType_Standalone, false, true },
        { juce::AudioProcessor::wrapperType_Undefined, false, false },
        { juce::AudioProcessor::wrapperType_VST3, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        // JUCE's AudioProcessor constructor picks this type up, so it is set before the processor
        // is built and put back straight after, or later processors could inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        OrvantisAudioProcessor hosted;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        // Declared after the processor and so destroyed before it, as a JUCE editor must not
        // outlive its processor.
        std::unique_ptr<OrvantisAudioProcessorEditor> e (dynamic_cast<OrvantisAudioProcessorEditor*> (hosted.createEditor()));
        EXPECT_EQ (e->getKeyboardEngagement().needed, c.needed);
        EXPECT_FALSE (e->getKeyboardEngagement().engaged);
        EXPECT_EQ (e->getHeader()->onAudioSettings != nullptr, c.audioSettings);
    }
}
}
