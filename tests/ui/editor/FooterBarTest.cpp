// The footer bar driven through JUCE's entry points against recording views and a real parameter
// state. Set ORVANTIS_RENDER_DIR to keep renders of the bar in each view at scale 1 and 2.

#include <gtest/gtest.h>

#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/OrvantisAudioProcessor.h"
#include "ui/common/HintManager.h"
#include "ui/editor/FooterBar.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "support/BareProcessor.h"
#include "support/RecordingViewControls.h"
#include "support/UiTestHelpers.h"

namespace
{
    using Log = std::vector<std::string>;

    // Writes setter calls to the log that the two recording views also write to, so one vector
    // holds the order of calls across all three. The getters log nothing, so a read by the bar
    // can't disturb a test that compares the whole log.
    struct FakeChannelState : IChannelDisplayState
    {
        explicit FakeChannelState (Log& l) : log (l) {}
        void setChannelMode (int m) override      { log.push_back ("state.mode=" + std::to_string (m)); }
        void setPrimaryVisible (bool v) override  { primary = v; log.push_back ("state.primary=" + std::to_string (v)); }
        bool isPrimaryVisible() const override    { return primary; }
        void setSecondaryVisible (bool v) override { secondary = v; log.push_back ("state.secondary=" + std::to_string (v)); }
        bool isSecondaryVisible() const override  { return secondary; }

        Log& log;
        bool primary = true, secondary = true;
    };

    // Member order matters here. The log comes first because the recorders and the fake keep
    // references to it, and the bar comes last so that it is destroyed first, while the
    // parameters, views and channel state it was given still exist.
    struct FooterFixture : ::testing::Test
    {
        Log log;
        OrvantisAudioProcessor processor;
        orvantis::test::RecordingSpectrumControls analyser { log, "spec.", orvantis::test::LoggedValues::written };
        orvantis::test::RecordingScopeControls scope { log, "scope.", orvantis::test::LoggedValues::written };
        FakeChannelState channelState { log };
        std::unique_ptr<FooterBar> bar;

        // Also called by hand from the row test to get a new bar. The processor isn't rebuilt
        // then, so parameter values carry over, and the new bar is constructed before the
        // assignment destroys the old one.
        void SetUp() override
        {
            // The theme is global, so it is set before the bar is built and doesn't depend on
            // which test ran earlier.
            setCurrentTheme (2);
            bar = std::make_unique<FooterBar> (&channelState, processor.parameters, &analyser, &scope);
            bar->setBounds (0, 0, 1400, 52);
            // Drops whatever construction and layout logged, so a test's log begins with its own
            // first action.
            log.clear();
        }

        // Gives the value in the parameter's own range, not normalised. The id must be one the
        // processor registers: for an unknown id getRawParameterValue returns null, and this
        // dereferences it.
        float parameter (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

        /** The visible controls, left to right, by name (dividers left out). */
        std::vector<std::string> visibleRow()
        {
            auto& b = *bar;
            const std::vector<std::pair<juce::Component*, std::string>> names {
                { &b.viewPill, "view" }, { &b.channelPill, "channel" }, { &b.midPill, "mid" }, { &b.sidePill, "side" },
                { &b.refPill, "ref" }, { &b.ghostPill, "ghost" }, { &b.freezePill, "freeze" }, { &b.holdPill, "hold" },
                { &b.scopeScalePill, "scale" }, { &b.scopeSyncPill, "sync" }, { &b.scopeDivisionPill, "division" },
                { &b.scopeWindowPill, "window" }, { &b.spectralPill, "spectral" }, { &b.waterfallFftPill, "fft" },
                { &b.waterfallRowsPill, "rows" }, { &b.sharpPill, "sharp" }, { &b.waterfallSchemePill, "scheme" },
                { &b.lufsPill, "lufs" }, { &b.stereoPill, "stereo" } };

            // The x position comes first in the pair so that the sort gives left-to-right order.
            // Two pills at the same x would fall back to alphabetical order.
            std::vector<std::pair<int, std::string>> shown;
            for (const auto& [c, name] : names)
                if (c->isVisible())
                    shown.push_back ({ c->getX(), name });
            std::sort (shown.begin(), shown.end());
            std::vector<std::string> row;
            for (const auto& item : shown)
                row.push_back (item.second);
            return row;
        }
    };
}

// The label always comes to 14 characters here: "REF", two spaces, and a field of nine. Shorter
// names are padded with spaces, and longer ones keep six characters followed by three dots.
TEST (FooterBarLabels, FormatReferenceLabel)
{
    EXPECT_EQ (formatReferenceLabel (""), "REF           ");
    EXPECT_EQ (formatReferenceLabel ("ab"), "REF  ab       ");
    // Nine characters fill the field exactly, so nothing is cut. The 13 characters of the next
    // name are too many and become "Mix 2 " plus the dots, again nine.
    EXPECT_EQ (formatReferenceLabel ("NO SOURCE"), "REF  NO SOURCE");
    EXPECT_EQ (formatReferenceLabel ("Mix 2 final.x"), "REF  Mix 2 ...");
    EXPECT_EQ (formatReferenceLabel ("fourteen chars"), "REF  fourte...");
}

// Sets each view up through the pills' own callbacks, then compares the names of the visible pills
// from left to right. The rows differ by view, by the scope's sync choice, which swaps "division"
// for "window", and by channel mode 3, which drops "side".
TEST_F (FooterFixture, VisibilityAndRowOrderPerView)
{
    using Row = std::vector<std::string>;
    struct Case { const char* name; int view; int sync; int channelMode; Row row; };
    const Case cases[] = {
        { "spectrum", 0, 0, 0, { "view", "channel", "mid", "side", "ref", "ghost", "freeze", "hold", "lufs", "stereo" } },
        { "scope HOST", 1, 0, 0, { "view", "channel", "mid", "side", "ref", "ghost", "freeze", "scale", "sync", "division", "spectral", "lufs", "stereo" } },
        { "scope FREE", 1, 1, 0, { "view", "channel", "mid", "side", "ref", "ghost", "freeze", "scale", "sync", "window", "spectral", "lufs", "stereo" } },
        { "waterfall", 2, 0, 0, { "view", "ref", "ghost", "freeze", "fft", "rows", "sharp", "scheme", "lufs", "stereo" } },
        { "spectrum L+R", 0, 0, 3, { "view", "channel", "mid", "ref", "ghost", "freeze", "hold", "lufs", "stereo" } },
    };

    for (const auto& c : cases)
    {
        // A new bar for each row, so that pills hidden by one case can't affect the next.
        SetUp();
        bar->channelPill.onChange (c.channelMode);
        // The callback is run directly instead of through a click, so the pill's own selection is
        // set in a separate step.
        bar->scopeSyncPill.onChange (c.sync);
        bar->scopeSyncPill.setSelectedIndex (c.sync);
        bar->viewPill.onChange (c.view);
        bar->updateControlVisibility();
        // Layout runs after visibility is settled, so the x positions read below belong to this
        // row's set of pills.
        bar->resized();

        const auto row = visibleRow();
        EXPECT_EQ (row, c.row) << c.name;

        // Widths: a toggle its ideal width, a dropdown its label and glyph measured in the bold face.
        const auto font = Typography::makeBoldFont (14.0f);
        // The label and the glyph are measured separately, 51 fixed pixels are added, and the sum
        // is rounded up so that a fraction of a pixel isn't lost.
        const auto expectedView = (int) std::ceil (font.getStringWidthFloat (bar->viewPill.getSelectedLabel())
                                                   + font.getStringWidthFloat (juce::String::fromUTF8 ("\xe2\x96\xbe")) + 33.0f + 18.0f);
        EXPECT_EQ (bar->viewPill.getWidth(), expectedView) << c.name;
        EXPECT_EQ (bar->freezePill.getWidth(), bar->freezePill.getIdealWidth()) << c.name;
        EXPECT_EQ (bar->freezePill.getHeight(), 28) << c.name;
        // A 28 px pill centred in the 52 px bar: (52 - 28) / 2 = 12.
        EXPECT_EQ (bar->freezePill.getY(), 12) << c.name;
        EXPECT_EQ (bar->stereoPill.getRight(), 1400) << c.name;
    }

    // In L+R the hidden SIDE pill keeps its slot between MID and the divider.
    EXPECT_FALSE (bar->sidePill.isVisible());
    // These checks rely on "spectrum L+R" being the last case, since they read the bar the loop
    // left behind. The gaps on both sides of the hidden pill are 4 px.
    EXPECT_EQ (bar->sidePill.getX(), bar->midPill.getRight() + 4);
    EXPECT_EQ (bar->channelDivider.getX(), bar->sidePill.getRight() + 4);
}

// A mode change reaches both views first, then the secondary trace is shown or hidden in both, and
// the shared state hears of the mode last. The log is compared whole, so an extra call, such as
// one to the state's secondary flag, would fail.
TEST_F (FooterFixture, ChannelModesAndTheSecondaryTrace)
{
    struct Case { int mode; const char* mid; const char* side; };
    // Mode 0 follows mode 3 on purpose of the check: the secondary trace, switched off for L+R,
    // must come back on. The captions are padded to five characters, and in mode 3 the side
    // caption equals the one mode 2 gave just before.
    for (const auto& c : { Case { 1, "LEFT ", "RIGHT" }, Case { 2, "TRANS", "TONAL" }, Case { 3, "L+R  ", "TONAL" }, Case { 0, "MID  ", "SIDE " } })
    {
        log.clear();
        bar->channelPill.onChange (c.mode);
        EXPECT_EQ (bar->midPill.getButtonText(), c.mid);
        EXPECT_EQ (bar->sidePill.getButtonText(), c.side);
        const auto secondary = c.mode == 3 ? "0" : "1";
        EXPECT_EQ (log, (Log { "spec.setChannelMode " + std::to_string (c.mode), "scope.setChannelMode " + std::to_string (c.mode),
                               std::string ("spec.setSecondaryVisible ") + secondary, std::string ("scope.setSecondaryVisible ") + secondary,
                               "state.mode=" + std::to_string (c.mode) })) << c.mode;
    }
}

TEST_F (FooterFixture, MidPillZonesAndTheOutputSwitch)
{
    // Both are preconditions: the steps below flip the switch off and on again and would prove
    // nothing if it started off.
    ASSERT_GE (parameter ("outputPrimaryEnable"), 0.5f);
    ASSERT_TRUE (bar->midPill.active);

    // The icon zone toggles the output switch; the MID toggle stays.
    const bool shown = bar->midPill.getToggleState();
    bar->midPill.onIconClick();
    EXPECT_LT (parameter ("outputPrimaryEnable"), 0.5f);
    EXPECT_EQ (bar->midPill.getToggleState(), shown);
    EXPECT_FALSE (bar->midPill.active); // the message thread changed it: shown at once

    // With shift held, a click at x 40, on the caption, acts like the icon: the output comes back
    // on and the trace toggle stays as it was.
    orvantis::test::clickAt (bar->midPill, 40.0f, 14.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_GE (parameter ("outputPrimaryEnable"), 0.5f);
    EXPECT_EQ (bar->midPill.getToggleState(), shown);

    // A caption click shows or hides the trace in both views and the processor's state.
    log.clear();
    // onTextClick is called directly, so the toggle is moved first, as a real click would have
    // done. The handler passes on the state it finds and doesn't flip it, which is why the log
    // shows 0.
    bar->midPill.setToggleState (false, juce::dontSendNotification);
    bar->midPill.onTextClick();
    EXPECT_EQ (log, (Log { "spec.setPrimaryVisible 0", "scope.setPrimaryVisible 0", "state.primary=0" }));

    // Changed on another thread: stored there, shown once the message thread has run.
    std::thread host ([this] { bar->parameterChanged ("outputSecondaryEnable", 0.0f); });
    host.join();
    EXPECT_TRUE (bar->sidePill.active);
    // Called by hand in place of waiting for the message loop. Until it runs, the pill still shows
    // the old state.
    bar->applyPendingOutputStates();
    EXPECT_FALSE (bar->sidePill.active);
}

TEST (FooterBarParameters, AMissingParameterDoesNothing)
{
    // Declared before the parameter state, which refers to it, and the bar comes after both, so
    // destruction runs in the safe order.
    orvantis::test::BareProcessor bare;
    juce::AudioProcessorValueTreeState state (bare, nullptr, "P", { std::make_unique<juce::AudioParameterFloat> ("x", "x", 0.0f, 1.0f, 0.0f) });

    // The state holds one unrelated parameter, and the channel state and both views are null.
    // Construction and every call below must cope with that, and a missing output switch shows as
    // inactive.
    FooterBar bar (nullptr, state, nullptr, nullptr);
    bar.toggleOutputEnable (0);
    bar.toggleOutputEnable (1);
    bar.syncOutputEnables();
    bar.midPill.onIconClick();
    EXPECT_FALSE (bar.midPill.active);
}

// Listening can be switched on only while a source is available but can be switched off at any
// time. The reference label follows the same availability for a file source.
TEST_F (FooterFixture, ListenGatingAndReferenceLabel)
{
    std::vector<bool> listens;
    bar->onListenChanged = [&] (bool on) { listens.push_back (on); };

    bar->ghostPill.onIconClick();
    EXPECT_TRUE (listens.empty());

    // Of these three clicks two are reported. The first turns listening on, the second turns it
    // off although the source has gone, and the third would turn it on again and is dropped.
    // Losing the source reports nothing by itself.
    bar->setGhostSourceAvailable (true);
    bar->ghostPill.onIconClick();
    bar->setGhostSourceAvailable (false);
    bar->ghostPill.onIconClick(); // switching off always works
    bar->ghostPill.onIconClick();
    EXPECT_EQ (listens, (std::vector<bool> { true, false }));

    // No source is available at this point, so the label ignores the name "ab". Once there is one,
    // the same call shows the name.
    bar->setReferenceSource (referenceSourceFile, "ab");
    EXPECT_EQ (bar->refPill.getButtonText(), "REF  NO SOURCE");
    bar->setGhostSourceAvailable (true);
    bar->setReferenceSource (referenceSourceFile, "ab");
    EXPECT_EQ (bar->refPill.getButtonText(), "REF  ab       ");
    // The sidechain label doesn't use the file name. The pill is active because the source was
    // made available above.
    bar->setReferenceSource (referenceSourceSidechain, "ab");
    EXPECT_EQ (bar->refPill.getButtonText(), "REF  SIDECHAIN");
    EXPECT_TRUE (bar->refPill.active);
}

TEST_F (FooterFixture, OneHintPerZoneCrossing)
{
    HintManager hints;
    std::vector<juce::String> posted;
    bar->setHintManager (&hints);

    auto topText = [&] { return hints.getTopContent().text; };
    // Sends the event straight to the bar and notes the top hint only when it differs from the
    // last one noted, so the list shows changes of text and not the number of moves.
    auto move = [&] (juce::Component& c, float x, bool enter)
    {
        const auto e = orvantis::test::makeMouseEvent (c, x, 10.0f, {});
        if (enter) bar->mouseEnter (e); else bar->mouseMove (e);
        if (posted.empty() || posted.back() != topText())
            posted.push_back (topText());
    };

    const auto w = (float) bar->midPill.getWidth();
    // Five moves cross the zone border twice: x 2 and 3 lie over the icon, 0.6 and 0.7 of the
    // width over the caption, and x 1 over the icon again. That gives three texts.
    move (bar->midPill, 2.0f, true);
    move (bar->midPill, 3.0f, false);
    move (bar->midPill, 0.6f * w, false);
    move (bar->midPill, 0.7f * w, false);
    move (bar->midPill, 1.0f, false);
    EXPECT_EQ (posted, (std::vector<juce::String> { "Mute / unmute audio", "Show / hide display", "Mute / unmute audio" }));

    bar->mouseExit (orvantis::test::makeMouseEvent (bar->midPill, 1.0f, 10.0f, {}));
    EXPECT_TRUE (topText().isEmpty());

    bar->mouseEnter (orvantis::test::makeMouseEvent (bar->refPill, 5.0f, 10.0f, {}));
    EXPECT_EQ (topText(), "Reference panel  |  Load a file to compare");
    bar->setGhostSourceAvailable (true);
    // The text is chosen when the pointer enters, so the pill is entered again after the source
    // has appeared.
    bar->mouseEnter (orvantis::test::makeMouseEvent (bar->refPill, 5.0f, 10.0f, {}));
    EXPECT_EQ (topText(), "Reference panel  |  Source, file, loop");
}

TEST_F (FooterFixture, ThemeChangeRecoloursWithoutChangingState)
{
    // The toggle and the selection are set before the theme changes, so the checks below can tell
    // whether recolouring reset them.
    bar->holdPill.setToggleState (true, juce::dontSendNotification);
    bar->channelPill.setSelectedIndex (1);
    bar->channelPill.onChange (1);
    setCurrentTheme (1);
    bar->refreshColours();
    EXPECT_EQ (bar->midPill.accentColour, currentPalette.primaryTrace);
    EXPECT_EQ (bar->sidePill.accentColour, currentPalette.secondaryTrace);
    EXPECT_EQ (bar->ghostPill.accentColour, currentPalette.referencePrimaryTrace);
    EXPECT_EQ (bar->viewPill.accentColour, currentPalette.accent);
    EXPECT_TRUE (bar->holdPill.getToggleState());
    EXPECT_EQ (bar->channelPill.selectedIndex, 1);
    // The theme is global and would otherwise stay changed for later tests.
    setCurrentTheme (2);
}

TEST_F (FooterFixture, Renders)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
    bar->setBounds (0, 0, 1100, 52);
    for (int view = 0; view < 3; ++view)
    {
        bar->viewPill.onChange (view);
        for (const float scale : { 1.0f, 2.0f })
        {
            juce::Image image (juce::Image::ARGB, (int) (1100 * scale), (int) (52 * scale), true);
            {
                // The inner scope ends the Graphics object before any pixel is read. The transform
                // lets the bar paint in its own 1100 by 52 coordinates at both scales.
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                bar->paintEntireComponent (g, false);
            }
            // The outline lines at the top and bottom.
            EXPECT_NE (image.getPixelAt ((int) (600 * scale), 0), image.getPixelAt ((int) (600 * scale), (int) (20 * scale)));
            if (folder.isNotEmpty())
            {
                juce::FileOutputStream out (juce::File (folder).getChildFile ("footer-" + juce::String (view) + "-x" + juce::String ((int) scale) + ".png"));
                // FileOutputStream opens an existing file at its end, so the stream is moved to
                // the start and cut to replace an earlier render.
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
    }
}

TEST_F (FooterFixture, TheRefPillIsLitWhileASourceExistsWhetherTheStripIsOpenOrNot)
{
    struct Case { bool source, stripOpen, lit; };
    // All four combinations: the expected lit state equals the source flag each time, whatever the
    // strip does.
    const Case cases[] = { { false, false, false }, { true, false, true }, { false, true, false }, { true, true, true } };

    bar->resized();
    for (const auto& c : cases)
    {
        bar->setGhostSourceAvailable (c.source);
        bar->setReferencePanelOpen (c.stripOpen);
        const auto image = orvantis::test::paintToImage (bar->refPill);
        // The icon alone is drawn in the accent: a lit pill shows it, a dim one draws nothing in it.
        const auto accentPixels = orvantis::test::countPixelsNear (image, bar->refPill.accentColour, 24);
        const auto bright = orvantis::test::countPixelsNear (image, currentPalette.text, 24);
        const auto dim = orvantis::test::countPixelsNear (image, currentPalette.textDim, 24);
        if (c.lit)
        {
            EXPECT_GT (accentPixels, 6) << "source " << c.source << ", strip " << c.stripOpen;
            EXPECT_GT (bright, dim) << "source " << c.source << ", strip " << c.stripOpen;
        }
        else
        {
            EXPECT_LT (accentPixels, 3) << "source " << c.source << ", strip " << c.stripOpen;
            EXPECT_GT (dim, bright) << "source " << c.source << ", strip " << c.stripOpen;
        }
    }
}
