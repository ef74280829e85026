// The callback wiring: whatever it assigned or remembered is empty once it unwires or goes.

#include <gtest/gtest.h>

#include <functional>

#include "ui/common/CallbackWiring.h"

namespace
{
struct Callbacks
{
    std::function<void()> onClick;
    std::function<void (int)> onChange;
    std::function<bool()> isAllowed;
};

TEST (CallbackWiring, UnwiringEmptiesEverySlotItFilledOrRemembered)
{
    Callbacks target;
    int clicks = 0;
    target.isAllowed = [] { return true; };  // filled by someone else

    {
        CallbackWiring wiring;
        wiring.assign (target.onClick, [&clicks] { ++clicks; });
        wiring.assign (target.onChange, [&clicks] (int by) { clicks += by; });
        wiring.remember (target.isAllowed);

        target.onClick();
        target.onChange (2);
        EXPECT_EQ (clicks, 3);

        wiring.unwire();
        EXPECT_FALSE (target.onClick || target.onChange || target.isAllowed);
        EXPECT_TRUE (wiring.isEmpty());

        // Wired again, it empties the slot when it goes.
        wiring.assign (target.onClick, [&clicks] { ++clicks; });
    }

    EXPECT_FALSE (target.onClick);
}
} // namespace
