#include <gtest/gtest.h>

#include "services/SettingsStore.h"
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
        { "0,1,2,3,4,1", defaults },         // too long
        { "0,1,9,2,3,4", { 0, 1, 2, 3, 4 } },// out-of-range ids are dropped before the count test
        { "x,1,2,3,4", defaults },           // not a number, not a ghost
        { "-1,0,1,2,3", defaults },
        { " 2, 1,0 ,3,4", { 2, 1, 0, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        CurveDrawOrder order;
        int calls = 0;
        order.onChange = [&] { ++calls; };
        order.applyStoredText (c.text);
        EXPECT_EQ (order.ids, c.expected) << "\"" << c.text << "\"";
        EXPECT_EQ (calls, 0);
    }
}

TEST (CurveDrawOrder, LoadReadsTheStoredSetting)
{
    setCurveDrawOrder ("0,1,2,3,4");
    CurveDrawOrder order;
    order.load();
    EXPECT_EQ (order.ids, (std::vector<int> { 0, 1, 2, 3, 4 }));

    setCurveDrawOrder ("garbage");
    order.load();
    EXPECT_EQ (order.ids, (std::vector<int> { 0, 1, 2, 3, 4 }));
    setCurveDrawOrder ("");
}
