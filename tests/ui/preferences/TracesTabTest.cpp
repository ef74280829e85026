/*
 * Exercises the trace colour page: four swatches, the colours held by the display target and, when
 * an analyser is given, a panel for the curve order. A colour travels from a swatch to its setter
 * on the target and then to one general callback; both write to a shared log, so their order can
 * be checked. Reset also works on the settings file, where colours are kept per theme under a stem
 * and a theme number. The text scale is global state, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include "PreferenceFakes.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"
#include "ui/preferences/TracesTab.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
const char* const traceKeyStems[] = { "midColour", "sideColour", "refMidColour", "refSideColour" };

class TracesTabTest : public SettingsFileFixture
{
protected:
    void SetUp() override
    {
        // The base prepares the settings file first. The four colours all differ, so a swatch
        // wired to the wrong row cannot pass by chance.
        SettingsFileFixture::SetUp();
        settings.colours = { juce::Colour (0xff112233), juce::Colour (0xff445566), juce::Colour (0xff778899),
                             juce::Colour (0xffaabbcc) };
    }

    void TearDown() override
    {
        // Other tests measure layouts at scale 1, and a failed assertion can leave a test before
        // it restores the scale itself.
        Typography::setTextScale (1.0f);
        SettingsFileFixture::TearDown();
    }

    std::unique_ptr<TracesTab> makePage (SpectrumAnalyzer* analyser = nullptr)
    {
        coloursChanged = [this] { log.push_back ("traceColours"); };
        auto page = std::make_unique<TracesTab> (settings, &coloursChanged, analyser, nullptr);
        page->setBounds (0, 0, 596, 464);
        return page;
    }

    ScopedTheme theme { 1 };
    EventLog log;
    RecordingDisplaySettings settings { log };
    std::function<void()> coloursChanged;
};
} // namespace

TEST_F (TracesTabTest, ResetForgetsTheColoursOfEveryThemeAndShowsTheThemeDefaults)
{
    std::vector<std::pair<const char*, const char*>> stored;
    std::vector<std::string> keys;
    // Four stems for ten themes give 40 keys, from midColour_0 to refSideColour_9.
    for (int themeId = 0; themeId < 10; ++themeId)
        for (const auto* stem : traceKeyStems)
            keys.push_back (std::string (stem) + "_" + std::to_string (themeId));
    // stored keeps raw pointers into these strings, so it is filled only once keys is complete.
    // Growing keys afterwards could move the strings and leave the pointers dangling.
    for (const auto& key : keys)
        stored.emplace_back (key.c_str(), "-1");
    // Near names that belong to nobody's reset.
    stored.emplace_back ("midColour_10", "5");
    stored.emplace_back ("midColour", "6");
    stored.emplace_back ("uiTheme", "1");
    writeRawSettings (stored);

    auto page = makePage();
    page->resetToDefaults();

    // Void means the key is gone from the file, not merely overwritten with a default colour.
    for (const auto& key : keys)
        EXPECT_TRUE (rawValue (key).isVoid()) << key;
    // midColour_10 begins with midColour_1, so a reset that matched keys by prefix would wrongly
    // remove it.
    EXPECT_EQ (rawValue ("midColour_10"), juce::var ("5"));
    EXPECT_EQ (rawValue ("midColour"), juce::var ("6"));
    EXPECT_EQ (rawValue ("uiTheme"), juce::var ("1"));

    // The defaults come from the active theme's palette, at entries 5, 6, 8 and 9; entry 7 is not
    // a trace colour here.
    EXPECT_EQ (settings.colours[0], currentPalette.getEntry (5));
    EXPECT_EQ (settings.colours[1], currentPalette.getEntry (6));
    EXPECT_EQ (settings.colours[2], currentPalette.getEntry (8));
    EXPECT_EQ (settings.colours[3], currentPalette.getEntry (9));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (page->swatches[i].getCurrentColour(), settings.colours[i]) << i;
    // The four setters run first and the callback once at the end, not once per colour.
    EXPECT_EQ (log, (EventLog { "setPrimaryColour", "setSecondaryColour", "setReferencePrimaryColour",
                                "setReferenceSecondaryColour", "traceColours" }));
}

TEST_F (TracesTabTest, ResetAlsoRestoresTheDefaultCurveOrderOfTheAnalyser)
{
    // Written before the analyser is built, because the analyser takes its order from the store at
    // construction, as the assertion below confirms.
    writeRawSettings ({ { "curveDrawOrder", "0,1,2,3,4" } });
    SpectrumAnalyzer analyser;
    ASSERT_EQ (analyser.curveDrawOrder.order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    auto page = makePage (&analyser);
    ASSERT_NE (page->getCurveOrderPanel(), nullptr);

    page->resetToDefaults();

    EXPECT_EQ (analyser.curveDrawOrder.order, (std::vector<int> { 1, 2, 0, 3, 4 }));
    EXPECT_EQ (rawValue ("curveDrawOrder"), juce::var ("1,2,0,3,4"));
    // The panel lists the first three curves of the order backwards: 1, 2, 0 becomes rows 0, 2, 1.
    // Curves 3 and 4 have no row.
    EXPECT_EQ (page->getCurveOrderPanel()->rows, (std::vector<int> { 0, 2, 1 }));
}

TEST_F (TracesTabTest, CancelPutsBackTheColoursFoundAtTheOpening)
{
    // A copy, taken before the page can change the colours it is compared with.
    const auto opening = settings.colours;
    auto page = makePage();
    // Calls the swatch's handler directly, so no selector has to be opened. The reset that follows
    // changes the colours once more, and Cancel must still reach the opening ones.
    page->swatches[0].onColourChanged (juce::Colour (0xffff0000));
    page->swatches[3].onColourChanged (juce::Colour (0xff00ff00));
    page->resetToDefaults();
    log.clear();

    page->revertChanges();

    EXPECT_EQ (settings.colours, opening);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (page->swatches[i].getCurrentColour(), opening[i]) << i;
    EXPECT_EQ (log, (EventLog { "setPrimaryColour", "setSecondaryColour", "setReferencePrimaryColour",
                                "setReferenceSecondaryColour", "traceColours" }));
}

TEST_F (TracesTabTest, APickedColourReachesTheAnalyserOpaqueThenTheEditor)
{
    juce::Component root;
    root.setComponentID (SkinBackground::contentRootId);
    root.setBounds (0, 0, 620, 550);
    auto page = makePage();
    root.addAndMakeVisible (*page);

    struct Case { size_t row; const char* setter; };
    const Case cases[] = { { 0, "setPrimaryColour" }, { 1, "setSecondaryColour" },
                           { 2, "setReferencePrimaryColour" }, { 3, "setReferenceSecondaryColour" } };
    for (const auto& c : cases)
    {
        log.clear();
        auto& swatch = page->swatches[c.row];
        swatch.mouseDown (makeMouseEvent (swatch, 5, 5));
        ASSERT_NE (swatch.getOpenSelector(), nullptr);
        // The selector has to start from the row's present colour, otherwise merely opening it
        // could change the trace.
        EXPECT_EQ (swatch.getOpenSelector()->getCurrentColour(), settings.colours[c.row]);

        // A separate selector with an alpha channel plays the source of the change, since it can
        // hold a translucent colour. The swatch must force alpha to full: 0x40a0b0c0 arrives as
        // 0xffa0b0c0.
        juce::ColourSelector translucent (juce::ColourSelector::showAlphaChannel);
        translucent.setCurrentColour (juce::Colour (0x40a0b0c0), juce::dontSendNotification);
        swatch.changeListenerCallback (&translucent);

        EXPECT_EQ (settings.colours[c.row], juce::Colour (0xffa0b0c0)) << c.row;
        EXPECT_EQ (log, (EventLog { c.setter, "traceColours" })) << c.row;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Modal components finish closing through posted messages, so these are run before the
        // next row opens its own selector.
        dispatchPendingMessages();
    }
    EXPECT_TRUE (rawValue ("midColour_1").isVoid());   // nothing is stored before Save
}

TEST_F (TracesTabTest, RowsAndLabelsFollowTheTextScale)
{
    struct Case { float scale; int labelWidth; };
    // The label width follows the scale: 120 * 1.3 = 156.
    for (const auto& c : { Case { 1.0f, 120 }, Case { 1.3f, 156 } })
    {
        Typography::setTextScale (c.scale);
        auto page = makePage();
        const int rowY[] = { 42, 76, 110, 144 };
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (page->rowLabels[i].getBounds(), juce::Rectangle<int> (8, rowY[i], c.labelWidth, 30)) << c.scale << " " << i;
            // The swatch gives up what the label gains, so the right edge stays at 588: 128 + 460
            // at scale 1 and 164 + 424 at 1.3.
            EXPECT_EQ (page->swatches[i].getBounds(), juce::Rectangle<int> (8 + c.labelWidth, rowY[i], 580 - c.labelWidth, 30));
        }
        ASSERT_EQ (page->getSectionBoxes().size(), 2u);
        // The first row starts at 42, below the title; the fourth ends at 144 + 30 = 174, and 8 of
        // padding makes 182. The next box begins 8 lower, at 190.
        EXPECT_EQ (page->getSectionBoxes()[0], juce::Rectangle<int> (0, 0, 596, 182));
        EXPECT_EQ (page->getSectionBoxes()[1], juce::Rectangle<int> (0, 190, 596, 236));
    }

    // The stacking editor fills the second box under its title.
    SpectrumAnalyzer analyser;
    // The scale is still 1.3 from the last case. The panel starts 42 below the box's top, 190 + 42
    // = 232, and ends at 418, 8 above its bottom.
    auto page = makePage (&analyser);
    EXPECT_EQ (page->getCurveOrderPanel()->getBounds(), juce::Rectangle<int> (8, 232, 580, 186));
}

TEST_F (TracesTabTest, ARestyleShowsWhatTheAnalyserHoldsNow)
{
    auto page = makePage();
    // Written past the setters, so the page hears nothing of it until it is asked to refresh.
    settings.colours[2] = juce::Colour (0xff0a0b0c);   // a theme change gave the analyser new colours
    page->refreshStyle();
    EXPECT_EQ (page->swatches[2].getCurrentColour(), juce::Colour (0xff0a0b0c));
    EXPECT_EQ (page->rowLabels[0].findColour (juce::Label::textColourId), currentPalette.textBright);
}
