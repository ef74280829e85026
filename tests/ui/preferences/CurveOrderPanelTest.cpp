/*
 * Drives CurveOrderPanel with made-up mouse events and checks the curve order in the panel's rows,
 * in the stored setting and in both views. The rows are the first three entries of the draw order,
 * reversed: "1,2,0,3,4" shows curves 0, 2, 1, which are Ghost, Secondary and Primary. A drag
 * rearranges the rows alone; the release that ends it writes the setting, updates the views and
 * fires onChanged.
 */
#include <gtest/gtest.h>

#include "support/RenderOutput.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/preferences/CurveOrderPanel.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
class CurveOrderPanelTest : public SettingsFileFixture
{
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        analyser = std::make_unique<SpectrumAnalyzer>();
        scope = std::make_unique<OscilloscopeView>();
        // Hooked up before loadOrder(), so a notification fired by merely loading would be counted
        // and break the tests that expect exactly one change.
        analyser->curveDrawOrder.onChanged = [this] { ++changes; };
        panel = std::make_unique<CurveOrderPanel> (analyser.get(), scope.get());
        panel->setSize (300, 120);
        panel->loadOrder();
    }

    void press (int y) { panel->mouseDown (makeMouseEvent (*panel, 40.0f, (float) y)); }
    void dragTo (int y) { panel->mouseDrag (makeMouseEvent (*panel, 40.0f, (float) y)); }
    void release (int y) { panel->mouseUp (makeMouseEvent (*panel, 40.0f, (float) y, {})); }

    std::vector<juce::String> rowNames() const
    {
        std::vector<juce::String> names;
        for (const int id : panel->rows)
            names.push_back (getCurveName (id));
        return names;
    }

    using Names = std::vector<juce::String>;

    // The panel holds raw pointers to both views. Members are destroyed in reverse order, so it
    // must stay declared after them to go first.
    std::unique_ptr<SpectrumAnalyzer> analyser;
    std::unique_ptr<OscilloscopeView> scope;
    std::unique_ptr<CurveOrderPanel> panel;
    int changes = 0;
};
} // namespace

TEST_F (CurveOrderPanelTest, RowsUnderThePointer)
{
    struct Case { int y, row; };
    // Rows start at y 8 and repeat every 36 pixels, 32 of row and 4 of gap, and the gap counts to
    // the row above: (43 - 8) / 36 gives 0, (44 - 8) / 36 gives 1. Positions outside the list
    // clamp to the first or last row.
    const Case cases[] = { { -20, 0 }, { 0, 0 }, { 7, 0 }, { 8, 0 }, { 43, 0 }, { 44, 1 }, { 79, 1 }, { 80, 2 }, { 115, 2 }, { 500, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ (panel->rowAtY (c.y), c.row) << "y " << c.y;

    EXPECT_EQ (panel->getRowBounds (2), juce::Rectangle<int> (8, 80, 284, 32));
}

TEST_F (CurveOrderPanelTest, DraggingPrimaryToTheTopReordersBothViews)
{
    EXPECT_EQ (rowNames(), (Names { "Ghost", "Secondary", "Primary" }));

    press (96);       // Primary, the bottom row
    dragTo (77);      // 19 up: swaps with Secondary
    EXPECT_EQ (rowNames(), (Names { "Ghost", "Primary", "Secondary" }));
    dragTo (59);      // 18 more: still the same row, nothing
    dragTo (40);      // 37 from the last swap, over Ghost
    EXPECT_EQ (rowNames(), (Names { "Primary", "Ghost", "Secondary" }));
    EXPECT_EQ (changes, 0);   // nothing is stored before the release

    release (40);
    // Rows Primary, Ghost, Secondary are curves 1, 0, 2, reversed to 2, 0, 1; entries 3 and 4 have
    // no row and keep their places.
    EXPECT_EQ (analyser->curveDrawOrder.order, (std::vector<int> { 2, 0, 1, 3, 4 }));
    EXPECT_EQ (getCurveDrawOrder(), "2,0,1,3,4");
    EXPECT_EQ (scope->traceOrder, (std::vector<int> { 2, 0, 1 }));
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (panel->dragIndex, -1);
    EXPECT_EQ (panel->targetIndex, -1);
}

TEST_F (CurveOrderPanelTest, EighteenPixelsSwapNothingNineteenSwap)
{
    press (60);       // Secondary
    // At y 42 the pointer is already over row 0, so Ghost is the target, and only the distance
    // holds the swap back.
    dragTo (42);      // 18 up, over Ghost
    EXPECT_EQ (rowNames(), (Names { "Ghost", "Secondary", "Primary" }));
    EXPECT_EQ (panel->targetIndex, 0);
    dragTo (41);
    EXPECT_EQ (rowNames(), (Names { "Secondary", "Ghost", "Primary" }));

    // A fast move across two rows swaps with the row under the pointer; the middle one stays.
    release (41);
    press (20);       // Secondary, now on top
    dragTo (100);
    EXPECT_EQ (rowNames(), (Names { "Primary", "Ghost", "Secondary" }));
}

TEST_F (CurveOrderPanelTest, AReleaseWithoutAMoveStillStoresAndPushes)
{
    // An order unlike the default, so that the push on release is visible even though the drag
    // changed nothing.
    scope->traceOrder = { 0, 1, 2 };
    EXPECT_TRUE (rawValue ("curveDrawOrder").isVoid());

    press (20);
    release (20);
    EXPECT_EQ (getCurveDrawOrder(), "1,2,0,3,4");
    EXPECT_EQ (scope->traceOrder, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (changes, 1);

    // A release with no press before it stores nothing.
    scope->traceOrder = { 0, 1, 2 };
    release (20);
    EXPECT_EQ (scope->traceOrder, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (changes, 1);
}

TEST_F (CurveOrderPanelTest, ResetGivesTheDefaultsEverywhere)
{
    press (96);
    dragTo (40);
    release (40);
    ASSERT_NE (getCurveDrawOrder(), "1,2,0,3,4");

    panel->resetToDefault();
    EXPECT_EQ (rowNames(), (Names { "Ghost", "Secondary", "Primary" }));
    EXPECT_EQ (getCurveDrawOrder(), "1,2,0,3,4");
    EXPECT_EQ (analyser->curveDrawOrder.order, (std::vector<int> { 1, 2, 0, 3, 4 }));
    EXPECT_EQ (scope->traceOrder, (std::vector<int> { 1, 2, 0 }));
}

TEST_F (CurveOrderPanelTest, WithoutAScopeTheAnalyserIsStillEdited)
{
    CurveOrderPanel alone (analyser.get(), nullptr);
    alone.setSize (300, 120);
    alone.loadOrder();
    alone.mouseDown (makeMouseEvent (alone, 40.0f, 96.0f));
    // One jump from the bottom row to the top exchanges the two ends: Primary, Secondary, Ghost,
    // stored reversed as 0, 2, 1.
    alone.mouseDrag (makeMouseEvent (alone, 40.0f, 20.0f));
    alone.mouseUp (makeMouseEvent (alone, 40.0f, 20.0f, {}));
    EXPECT_EQ (analyser->curveDrawOrder.order, (std::vector<int> { 0, 2, 1, 3, 4 }));
    EXPECT_EQ (getCurveDrawOrder(), "0,2,1,3,4");
}

TEST_F (CurveOrderPanelTest, PaintsTheDraggedRowHighlighted)
{
    press (60);
    // Two pixels are too few for a swap, so the dragged row is still the middle one. The samples
    // at y 24, 60 and 96 are the vertical centres of the three rows.
    dragTo (62);
    const auto image = paintToImage (*panel);
    keepRenderedImage (image, "curve-order-drag.png");

    // The dragged row carries both highlights, the others none.
    const auto middle = image.getPixelAt (150, 60);
    const auto top = image.getPixelAt (150, 24);
    EXPECT_NE (middle, top);
    EXPECT_EQ (top, image.getPixelAt (150, 96));
}
