/*
 * Pins the editor's geometry in exact pixels, along with which parts are shown, how overlays come
 * and go, and a few painted marks. The tests open an editor through the fixture, drive it by
 * pills, keys, mouse events or direct calls, then read bounds and visibility back. Rectangles are
 * in the unscaled coordinates of the content root, a 1100 x 600 area whatever the UI scale.
 * Overlays are hidden at once but destroyed only when pending messages run, so tests that expect a
 * null pointer dispatch messages first.
 */
#include <functional>
#include <vector>

#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;
using orvantis::test::makeMouseEvent;
using orvantis::test::dispatchPendingMessages;

using Rect = juce::Rectangle<int>;

class EditorLayout : public EditorFixture
{
};

// One arrangement of the table test: how to bring it about in a freshly opened editor, and the
// rectangles that must follow. Parts left out of the expected list are not checked.
struct LayoutCase
{
    const char* name;
    std::function<void (OrvantisAudioProcessorEditor&)> arrange;
    std::vector<std::pair<const char*, Rect>> expected;
};

// Maps the names used in the table to live components. An unknown name gives nullptr, which the
// caller's ASSERT_NE turns into a failure, so a misspelt table entry cannot pass unnoticed.
juce::Component* partNamed (OrvantisAudioProcessorEditor& e, const juce::String& name)
{
    if (name == "header")   return e.getHeader();
    if (name == "view")     return &e.getAnalyzer();
    if (name == "scope")    return &e.getOscilloscope();
    if (name == "footer")   return &e.getFooter();
    if (name == "hints")    return &e.getHintBar();
    if (name == "strip")    return &e.getReferencePanel();
    if (name == "divider")  return &e.getMeteringColumn().getDivider();
    if (name == "stereo")   return &e.getMeteringColumn().getStereoPanel();
    if (name == "loudness") return &e.getMeteringColumn().getLoudnessPanel();
    return nullptr;
}

// The column at 1100 x 600 in its arrangements: every part's rectangle in unscaled pixels.
TEST_F (EditorLayout, EveryArrangementPlacesThePartsWhereTheyBelong)
{
    // The numbers add up. Down the height: 40 header + 484 view + 52 footer + 24 hints = 600. The
    // strip takes its 56 from the view (484 - 56 = 428). Across the width: 891 view + 5 divider +
    // 180 panel = 1076, which is 1100 less a 12 px margin on either side.
    const std::vector<LayoutCase> cases {
        { "plain", [] (auto&) {},
          { { "header", { 12, 0, 1076, 40 } }, { "view", { 12, 40, 1076, 484 } },
            { "footer", { 12, 524, 1076, 52 } }, { "hints", { 0, 576, 1100, 24 } } } },
        { "reference strip open", [] (auto& e) { e.getFooter().refPill.onClick(); },
          { { "view", { 12, 40, 1076, 428 } }, { "strip", { 12, 468, 1076, 56 } }, { "footer", { 12, 524, 1076, 52 } } } },
        { "stereo panel", [] (auto& e) { e.getFooter().stereoPill.setToggleState (true, juce::sendNotificationSync); },
          { { "view", { 12, 40, 891, 484 } }, { "divider", { 903, 40, 5, 484 } }, { "stereo", { 908, 40, 180, 484 } } } },
        { "loudness panel", [] (auto& e) { e.getFooter().lufsPill.setToggleState (true, juce::sendNotificationSync); },
          { { "view", { 12, 40, 891, 484 } }, { "loudness", { 908, 40, 180, 484 } } } },
        { "oscilloscope", [] (auto& e) { e.setViewMode (1); },
          { { "scope", { 12, 40, 1076, 484 } }, { "footer", { 12, 524, 1076, 52 } } } },
        { "full screen", [] (auto& e) { e.setFullScreen (true); },
          { { "view", { 0, 0, 1100, 576 } }, { "hints", { 0, 576, 1100, 24 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearSettings();
        processor.displayState = juce::ValueTree (StateIds::display);  // the last case's view stays with the processor
        auto& e = openEditor();
        // The pills notify synchronously, so the new layout is in place when this returns and no
        // messages need dispatching before the checks.
        c.arrange (e);
        for (const auto& [name, rect] : c.expected)
        {
            auto* part = partNamed (e, name);
            ASSERT_NE (part, nullptr);
            EXPECT_EQ (part->getBounds(), rect) << name;
            EXPECT_TRUE (part->isVisible()) << name;
            // Bounds are relative to the parent, so the rectangles are comparable only while every
            // part is a direct child of the content root.
            EXPECT_EQ (part->getParentComponent(), &e.getContentRoot()) << name;
        }
        closeEditor();
    }
}

TEST_F (EditorLayout, BothMeterPanelsStackTheLoudnessPanelOnTop)
{
    auto& e = openEditor();
    // The pills switch each other off; the column still handles both.
    e.getFooter().stereoPill.setToggleState (true, juce::sendNotificationSync);
    // Shown without its pill, so that both panels are up when the loudness pill is switched on
    // below.
    e.getMeteringColumn().getLoudnessPanel().setVisible (true);
    e.getFooter().lufsPill.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (e.getMeteringColumn().getStereoPanel().isVisible());
    EXPECT_FALSE (e.getFooter().stereoPill.getToggleState());
    // With the stereo panel gone, the loudness panel has the column's full height, from 40 down to
    // 524.
    EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getBounds(), Rect (908, 40, 180, 484));
}

TEST_F (EditorLayout, FullScreenHidesTheBarsAndLeavingItRestoresThem)
{
    auto& e = openEditor();
    // A meter panel is opened first, so that full screen has a column to hide and leaving it has
    // one to bring back at the same place and width.
    e.getFooter().stereoPill.setToggleState (true, juce::sendNotificationSync);
    e.setFullScreen (true);
    EXPECT_FALSE (e.getHeader()->isVisible());
    EXPECT_FALSE (e.getFooter().isVisible());
    EXPECT_FALSE (e.getMeteringColumn().getStereoPanel().isVisible());
    EXPECT_FALSE (e.getMeteringColumn().getDivider().isVisible());
    EXPECT_TRUE (e.getHintBar().isVisible());

    e.setFullScreen (false);
    EXPECT_TRUE (e.getHeader()->isVisible());
    EXPECT_TRUE (e.getFooter().isVisible());
    EXPECT_TRUE (e.getMeteringColumn().getStereoPanel().isVisible());
    EXPECT_EQ (e.getMeteringColumn().getStereoPanel().getBounds(), Rect (908, 40, 180, 484));
}

TEST_F (EditorLayout, TheUiScaleIsOneTransformOfTheContentRoot)
{
    auto& e = openEditor();
    e.setUiScale (1.5f);
    EXPECT_EQ (e.getWidth(), 1650);
    EXPECT_EQ (e.getHeight(), 900);
    // getBounds leaves a component's own transform out, so the root still reads 1100 x 600 while
    // the editor around it has grown to 1650 x 900.
    EXPECT_EQ (e.getContentRoot().getBounds(), Rect (0, 0, 1100, 600));
    EXPECT_TRUE (e.getContentRoot().getTransform() == juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (e.getHintBar().getBounds(), Rect (0, 576, 1100, 24));
    EXPECT_EQ (e.getContentRoot().getComponentID(), "orvantis.contentRoot");
    // Apart from the resize corner, nothing may be added to the editor itself: a component placed
    // beside the content root would miss its scale transform.
    for (auto* child : e.getChildren())
        EXPECT_TRUE (child == &e.getContentRoot() || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr);
}

TEST_F (EditorLayout, DraggingTheDividerResizesTheColumnInUnscaledPixelsWithinItsLimits)
{
    auto& e = openEditor();
    e.setUiScale (2.0f);
    e.getFooter().stereoPill.setToggleState (true, juce::sendNotificationSync);
    auto& divider = e.getMeteringColumn().getDivider();

    // The drags run in order on one editor, each starting from the width the last one left. Moving
    // left widens: 180 + 15 = 195, then 195 + 300 is held at 320, then 320 - 400 is held at 160.
    const struct { float from, to; int width; } drags[] {
        { 400.0f, 385.0f, 195 },   // 15 px of the scaled divider are 30 screen px: 15 wider
        { 400.0f, 100.0f, 320 },   // never wider than 320
        { 100.0f, 500.0f, 160 },   // never narrower than 160
    };

    for (const auto& d : drags)
    {
        divider.mouseDown (makeMouseEvent (divider, d.from, 10.0f));
        divider.mouseDrag (makeMouseEvent (divider, d.to, 10.0f));
        divider.mouseUp (makeMouseEvent (divider, d.to, 10.0f));
        EXPECT_EQ (e.getMeteringColumn().getWidth(), d.width) << d.from << " -> " << d.to;
        EXPECT_EQ (e.getMeteringColumn().getStereoPanel().getWidth(), d.width);
    }
}

TEST_F (EditorLayout, OverlayPanelsSitAtTheirPlacesAboveABackdrop)
{
    auto& e = openEditor();
    e.showCalibration();
    ASSERT_NE (e.getOverlays().getCalibrationPanel(), nullptr);
    EXPECT_EQ (e.getOverlays().getCalibrationPanel()->getBounds(), Rect (472, 36, 620, 450));
    ASSERT_NE (e.getOverlays().getBackdrop(), nullptr);
    EXPECT_EQ (e.getOverlays().getBackdrop()->getBounds(), Rect (0, 0, 1100, 600));

    // Opening the settings closes calibration first; both share one backdrop.
    e.showPreferences();
    ASSERT_NE (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_EQ (e.getOverlays().getPreferencePanel()->getBounds(), Rect (472, 36, 620, 550));
    // Hidden at once, yet the object lives on until the messages are dispatched; only then does
    // the pointer become null. The backdrop stays, now serving the settings panel.
    EXPECT_FALSE (e.getOverlays().getCalibrationPanel()->isVisible());
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getCalibrationPanel(), nullptr);
    ASSERT_NE (e.getOverlays().getBackdrop(), nullptr);
    EXPECT_TRUE (e.getOverlays().getBackdrop()->isVisible());

    // A click outside the panel cancels it.
    e.getOverlays().getBackdrop()->mouseDown (makeMouseEvent (*e.getOverlays().getBackdrop(), 20.0f, 20.0f));
    EXPECT_FALSE (e.getOverlays().getPreferencePanel()->isVisible());
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_EQ (e.getOverlays().getBackdrop(), nullptr);
}

TEST_F (EditorLayout, TheGameOverlayCoversTheContentAndGoesAsynchronously)
{
    auto& e = openEditor();
    e.toggleGameOverlay();
    ASSERT_NE (e.getOverlays().getGameOverlay(), nullptr);
    EXPECT_EQ (e.getOverlays().getGameOverlay()->getBounds(), Rect (0, 0, 1100, 600));

    // The plain view shortcut is consumed here too, and Escape leaves the overlay in place until
    // the messages run.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('v'), &e));  // every key is the game's
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &e));
    EXPECT_NE (e.getOverlays().getGameOverlay(), nullptr);
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getGameOverlay(), nullptr);
}

TEST_F (EditorLayout, TheDropOverlayAndTheDividerPaintTheirMarks)
{
    orvantis::test::ScopedTheme theme (1);
    DropOverlay overlay ("Drop to load as reference");
    overlay.setSize (200, 100);
    // Both start as true, so the false results below must come from the overlay: clicks pass
    // through it and its children.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    const auto image = orvantis::test::paintToImage (overlay);
    // Samples the accent mark halfway down the left edge; the pixel near the corner, at (2, 2),
    // shows the dimming alone, 0x99 being 60 % opacity.
    EXPECT_TRUE (orvantis::test::coloursNear (image.getPixelAt (6, 50), currentPalette.accent, 40));
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0x99);

    PanelDivider divider;
    divider.setSize (5, 50);
    auto plain = orvantis::test::paintToImage (divider);
    // The line runs down the middle of the 5 px width, at x = 2, while the outer column x = 0
    // stays fully transparent.
    EXPECT_TRUE (orvantis::test::coloursNear (plain.getPixelAt (2, 25), currentPalette.outline, 2));
    EXPECT_EQ (plain.getPixelAt (0, 25).getAlpha(), 0);
    divider.mouseEnter (makeMouseEvent (divider, 2.0f, 2.0f));
    auto hovered = orvantis::test::paintToImage (divider);
    EXPECT_EQ (hovered.getPixelAt (2, 25).getAlpha(), 0x73);
}
}

namespace
{
TEST_F (EditorLayout, EscapeClosesTheOpenPanelAndIsOtherwiseLeftToTheShortcuts)
{
    auto& e = openEditor();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // With no panel open the key is reported as not handled.
    EXPECT_FALSE (e.keyPressed (escape, &e));

    e.showCalibration();
    EXPECT_TRUE (e.keyPressed (escape, &e));
    EXPECT_FALSE (e.getOverlays().getCalibrationPanel()->isVisible());

    // No messages have been dispatched since calibration was closed, so the single dispatch below
    // has to finish the removal of both panels.
    e.showPreferences();
    EXPECT_TRUE (e.keyPressed (escape, &e));
    EXPECT_FALSE (e.getOverlays().getPreferencePanel()->isVisible());
    orvantis::test::dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_EQ (e.getOverlays().getCalibrationPanel(), nullptr);

    // While a key is being captured, every key goes to the capture first.
    bool captured = false;
    // The assignment also yields the return value true, which marks the key as taken, so Escape
    // never reaches the panel and calibration stays open.
    e.getController().keyOverride = [&] (const juce::KeyPress&) { return captured = true; };
    e.showCalibration();
    EXPECT_TRUE (e.keyPressed (escape, &e));
    EXPECT_TRUE (captured);
    EXPECT_TRUE (e.getOverlays().getCalibrationPanel()->isVisible());
}
}

namespace
{
TEST_F (EditorLayout, ThePerformanceReadOutWaitsHiddenInItsCornerWithTheProcessor)
{
    auto& e = openEditor();
    auto& readOut = e.getPerformanceDisplay();
    EXPECT_FALSE (readOut.isVisible());
    EXPECT_EQ (readOut.getParentComponent(), &e.getContentRoot());
    EXPECT_EQ (readOut.getBounds(), Rect (2, 2, 210, 178));
    EXPECT_NE (readOut.getCachedComponentImage(), nullptr);

    // Called directly, so the summary is filled without waiting for a timer and while the read-out
    // is still hidden.
    readOut.timerCallback();
    EXPECT_TRUE (readOut.getLastSummary().isNotEmpty()) << "figures come only from a processor";
}
}
