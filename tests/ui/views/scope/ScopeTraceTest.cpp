#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "ui/views/scope/ScopeTrace.h"

namespace
{
/** A trace holding 0 .. n - 1 beside a plain vector rotated the same way. */
struct TraceAndReference
{
    ScopeTrace trace;
    std::vector<float> reference;

    explicit TraceAndReference (size_t n) : reference (n)
    {
        std::iota (reference.begin(), reference.end(), 0.0f);
        trace.resize (n, 0.0f);
        for (size_t p = 0; p < n; ++p)
            trace[p] = reference[p];
    }

    void rotate (size_t g)
    {
        trace.rotateLeft (g);
        std::rotate (reference.begin(), reference.begin() + (std::ptrdiff_t) g, reference.end());
    }

    ::testing::AssertionResult same() const
    {
        if (trace.size() != reference.size())
            return ::testing::AssertionFailure() << "size " << trace.size() << " against " << reference.size();
        for (size_t p = 0; p < reference.size(); ++p)
            if (trace[p] != reference[p])
                return ::testing::AssertionFailure() << "position " << p << ": " << trace[p] << " against " << reference[p];
        return ::testing::AssertionSuccess();
    }
};
} // namespace

TEST (ScopeTrace, RotationsFillsAndRangesMatchAPlainRotatedVector)
{
    constexpr size_t n = 1000;
    // Rotations that put the seam at the first and last positions, go past the end of the
    // storage, and add up to more than one turn.
    const std::vector<std::vector<size_t>> cases { { 0 }, { 1 }, { n - 1 }, { 999, 1 }, { 400, 700 }, { 3, 997, 500, 501 } };

    for (const auto& rotations : cases)
    {
        TraceAndReference t (n);
        for (size_t g : rotations)
            t.rotate (g);
        const auto name = ::testing::PrintToString (rotations);
        ASSERT_TRUE (t.same()) << name;

        for (const auto& [from, to] : { std::pair<size_t, size_t> { 0, n }, { 0, 1 }, { n - 1, n }, { 10, 990 }, { 500, 501 } })
        {
            const auto range = t.trace.findMinAndMax (from, to);
            const auto [lo, hi] = std::minmax_element (t.reference.begin() + (std::ptrdiff_t) from,
                                                       t.reference.begin() + (std::ptrdiff_t) to);
            EXPECT_EQ (range.getStart(), *lo) << name << " [" << from << ", " << to << ")";
            EXPECT_EQ (range.getEnd(), *hi) << name << " [" << from << ", " << to << ")";
        }

        t.trace.fill (5, 995, -1.0f);
        std::fill (t.reference.begin() + 5, t.reference.begin() + 995, -1.0f);
        EXPECT_TRUE (t.same()) << name << " after a fill";

        // Growing keeps every position where it was and adds the new ones at the end.
        t.trace.resize (n + 10, 7.0f);
        t.reference.resize (n + 10, 7.0f);
        EXPECT_TRUE (t.same()) << name << " after growing";

        auto copy = t.trace;
        EXPECT_TRUE (copy == t.trace) << name;
        copy[0] += 1.0f;
        EXPECT_FALSE (copy == t.trace) << name;
    }
}
