#include <gtest/gtest.h>

#include "services/SettingsStore.h"
#include "support/SettingsFileFixture.h"
#include "ui/views/CurveDrawOrder.h"

TEST (CurveDrawOrder, StoredTextRules)
{
    const std::vector<int> defaults { 1, 2, 0, 3, 4 };
    struct Case { const char* text; std::vector<int> expected; };
    const Case cases[] = {
        { "", defaults },
        { "0,1,2,3,4", { 0, 1, 2, 3, 4 } },
        { "4,3,2,1,0", { 4, 3, 2, 1, 0 } },
        { "0,1,2,3", defaults },             // too short
        { "1,2,0,3", defaults },
        { "0,1,2,3,4,1", defaults },         // too long
        { "1,2,0,3,4,4", defaults },
        { "0,1,9,2,3,4", { 0, 1, 2, 3, 4 } },// out-of-range ids are dropped before the count test
        { "1,2,0,3,9", defaults },           // 9 dropped leaves four
        { "x,1,2,3,4", { 0, 1, 2, 3, 4 } },  // a token without digits reads 0, as atoi reads it
        { "x,1,2,0,4", defaults },           // ... so here it repeats the ghost
        { "-1,0,1,2,3", defaults },
        { "-1,2,0,3,4", defaults },
        { " 2, 1,0 ,3,4", { 2, 1, 0, 3, 4 } },
        { "+2,1x,0,3,4", { 2, 1, 0, 3, 4 } },
        { "1,1,1,1,1", defaults },           // repeats would hide four curves
        { "3,3,3,3,4", defaults },
        { "1,2,0,3,", defaults },            // the empty last token reads 0, a repeat
        { "1,2,,3,4", { 1, 2, 0, 3, 4 } },   // an empty token between commas is the ghost
        { "4294967296,1,2,0,3,4", { 1, 2, 0, 3, 4 } },  // too big for an int: skipped, not wrapped to 0
    };

    for (const auto& c : cases)
    {
        CurveDrawOrder order;
        int calls = 0;
        order.onChanged = [&] { ++calls; };
        order.applyStoredText (c.text);
        EXPECT_EQ (order.order, c.expected) << "\"" << c.text << "\"";
        EXPECT_EQ (calls, 0);
    }
}

TEST (CurveDrawOrder, CurveNames)
{
    const char* const names[] = { "Ghost", "Primary", "Secondary", "Peak Hold", "Reference Lines" };
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ (getCurveName (id), names[id]);
    EXPECT_EQ (getCurveName (5), "Unknown");
    EXPECT_EQ (getCurveName (-1), "Unknown");
}

class CurveDrawOrderSetting : public orvantis::test::SettingsFileFixture {};

TEST_F (CurveDrawOrderSetting, LoadReadsTheStoredSetting)
{
    setCurveDrawOrder ("0,1,2,3,4");
    CurveDrawOrder order;
    order.load();
    EXPECT_EQ (order.order, (std::vector<int> { 0, 1, 2, 3, 4 }));

    setCurveDrawOrder ("garbage");
    order.load();
    EXPECT_EQ (order.order, (std::vector<int> { 0, 1, 2, 3, 4 }));

    setCurveDrawOrder ("1,1,1,1,1");
    order.load();
    EXPECT_EQ (order.order, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

TEST_F (CurveDrawOrderSetting, ChangesAreStoredAndAnnounced)
{
    CurveDrawOrder order;
    int calls = 0;
    order.onChanged = [&] { ++calls; };

    EXPECT_TRUE (rawValue ("curveDrawOrder").isVoid());

    order.setOrder ({ 2, 0, 1, 3, 4 });
    EXPECT_EQ (order.order, (std::vector<int> { 2, 0, 1, 3, 4 }));
    EXPECT_EQ (rawValue ("curveDrawOrder").toString(), "2,0,1,3,4");
    EXPECT_EQ (calls, 1);

    order.setOrder ({ 0, 1, 2 });   // wrong length: nothing at all
    EXPECT_EQ (order.order, (std::vector<int> { 2, 0, 1, 3, 4 }));
    EXPECT_EQ (getCurveDrawOrder(), "2,0,1,3,4");
    EXPECT_EQ (calls, 1);

    order.resetToDefault();
    EXPECT_EQ (order.order, makeDefaultCurveOrder());
    EXPECT_EQ (getCurveDrawOrder(), "1,2,0,3,4");
    EXPECT_EQ (calls, 2);

    // What save writes, load reads back.
    CurveDrawOrder other;
    other.order = { 4, 3, 2, 1, 0 };
    other.save();
    order.load();
    EXPECT_EQ (order.order, (std::vector<int> { 4, 3, 2, 1, 0 }));

    other.order.clear();
    other.save();
    EXPECT_EQ (rawValue ("curveDrawOrder").toString(), "");
}
