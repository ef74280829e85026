#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/SignalGenerators.h"
#include "ui/views/waterfall/SpectralReassigner.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int order = 12;
constexpr int size = 1 << order;

/** A linear axis of one column per Hz from 20 Hz up to maxHz. */
FrequencyAxis linearAxis (float maxHz = 2000.0f, float minHz = 20.0f)
{
    FrequencyAxis axis;
    axis.minHz = minHz;
    axis.maxHz = maxHz;
    axis.log2Span = std::log2 (axis.maxHz / axis.minHz);
    axis.minDb = -100.0f;
    axis.maxDb = 0.0f;
    axis.scaleMode = FrequencyScaleMode::linear;
    return axis;
}

int columnsOf (const FrequencyAxis& axis) { return (int) (axis.maxHz - axis.minHz); }

int columnOf (const FrequencyAxis& axis, float hz)
{
    return (int) std::lround (frequencyToX (axis, hz, (float) columnsOf (axis)));
}

/** Rings holding one frame, written so that the oldest sample sits at start (a ring that has
    wrapped), with left and right as functions of the sample's age order. */
struct Rings
{
    template <typename Left, typename Right>
    Rings (int oldest, Left left, Right right) : start (oldest)
    {
        for (int i = 0; i < size; ++i)
        {
            const auto n = (size_t) ((oldest + i) % size);
            h0[n] = left (i);
            h1[n] = right (i);
        }
    }

    std::vector<float> h0 = std::vector<float> ((size_t) size), h1 = std::vector<float> ((size_t) size);
    int start;
};

auto sine (double hz, float amplitude)
{
    return [=] (int i) { return orvantis::test::sineSample (hz, rate, i, amplitude); };
}

auto silence() { return [] (int) { return 0.0f; }; }

struct Reassigner
{
    Reassigner() { r.prepare (order, rate, -100.0f); }

    std::vector<float> run (const Rings& rings, const FrequencyAxis& axis, int channelMode = 0)
    {
        std::vector<float> columns;
        r.process (rings.h0, rings.h1, rings.start, channelMode, columnsOf (axis), axis, columns);
        return columns;
    }

    SpectralReassigner r;
};

int loudestColumn (const std::vector<float>& columns)
{
    return (int) (std::max_element (columns.begin(), columns.end()) - columns.begin());
}

bool allAtFloor (const std::vector<float>& columns)
{
    return std::all_of (columns.begin(), columns.end(), [] (float v) { return v == -100.0f; });
}
} // namespace

TEST (SpectralReassigner, OffBinSineLandsOnItsTrueFrequencyAtFullLevel)
{
    // 1000.5 Hz lies a third of a bin above bin 85 (996.09 Hz): a plain spectrum would peak at
    // the bin and lose level to scalloping and smear it over the window's main lobe.
    // The axis puts 1000.5 Hz on a column's centre.
    Reassigner f;
    const auto axis = linearAxis (2000.0f, 20.5f);
    const auto columns = f.run (Rings (1234, sine (1000.5, 1.0f), sine (1000.5, 1.0f)), axis);

    const int expected = columnOf (axis, 1000.5f);
    EXPECT_EQ (loudestColumn (columns), expected);
    EXPECT_NEAR (columns[(size_t) expected], 0.0f, 1.0f);

    // Every bin of the main lobe went within 1 Hz of it (the lobe's faint edges, 60 dB down, the
    // farthest): the rest of the row is at the floor.
    for (int c = 0; c < (int) columns.size(); ++c)
    {
        if (std::abs (c - expected) > 1)
        {
            ASSERT_EQ (columns[(size_t) c], -100.0f) << "energy at " << (axis.minHz + (float) c) << " Hz";
        }
    }
}

TEST (SpectralReassigner, WindowsArePeriodicBlackmanHarrisAndItsDerivative)
{
    Reassigner f;
    const auto& w = f.r.getWindow();
    const auto& d = f.r.getDerivativeWindow();
    ASSERT_EQ ((int) w.size(), size);
    EXPECT_NEAR (w[0], 0.00006f, 1e-5f);
    EXPECT_NEAR (w[size / 2], 1.0f, 1e-5f);
    EXPECT_NEAR (w[1], w[size - 1], 1e-6f);  // periodic: symmetric about N / 2, not (N - 1) / 2

    // The derivative per sample against a central difference of the window.
    for (const int i : { 100, size / 4, size / 2 + 7, size - 300 })
        EXPECT_NEAR (d[(size_t) i], (w[(size_t) i + 1] - w[(size_t) i - 1]) * 0.5f, 2e-6f) << i;
}

TEST (SpectralReassigner, GateKeepsOnlyBinsTwelveDecibelsOverTheFloor)
{
    // Bin-centred tones (bin 85): their level is exact, so the table sits close to the gate.
    const double hz = 85.0 * rate / size;
    struct Case { float db; bool placed; };
    for (const auto c : { Case { -80.0f, true }, Case { -86.0f, true }, Case { -90.0f, false }, Case { -95.0f, false } })
    {
        Reassigner f;
        const auto axis = linearAxis();
        const float amplitude = std::pow (10.0f, c.db / 20.0f);
        const auto columns = f.run (Rings (0, sine (hz, amplitude), sine (hz, amplitude)), axis);

        if (c.placed)
        {
            EXPECT_NEAR (columns[(size_t) columnOf (axis, (float) hz)], c.db, 0.2f) << c.db;
        }
        else
        {
            EXPECT_TRUE (allAtFloor (columns)) << c.db;
        }
    }
}

TEST (SpectralReassigner, DcAndBinsOutsideTheAxisAreDroppedNotClamped)
{
    struct Case { const char* name; std::function<float (int)> signal; };
    const Case cases[] = {
        { "constant offset", [] (int) { return 0.5f; } },
        { "tone above the axis", sine (5000.0, 0.5f) },
        { "tone below the axis", sine (10.0, 0.5f) },
    };

    for (const auto& c : cases)
    {
        Reassigner f;
        const auto columns = f.run (Rings (77, c.signal, c.signal), linearAxis());
        EXPECT_TRUE (allAtFloor (columns)) << c.name << ": edge columns " << columns.front() << ", " << columns.back();
    }
}

TEST (SpectralReassigner, BinsSharingAColumnDoNotAddUp)
{
    // Ten columns over 20 Hz .. 20 kHz: 1000 and 1100 Hz fall into one column, the louder wins.
    FrequencyAxis coarse = linearAxis (20000.0f);
    coarse.scaleMode = FrequencyScaleMode::logarithmic;
    const int columns = 10;
    ASSERT_EQ (std::lround (frequencyToX (coarse, 1000.0f, columns)), std::lround (frequencyToX (coarse, 1100.0f, columns)));

    auto levelWith = [&] (bool second)
    {
        auto signal = [second] (int i) { return sine (1000.0, 0.5f) (i) + (second ? sine (1100.0, 0.25f) (i) : 0.0f); };
        Rings rings (5, signal, signal);
        Reassigner f;
        std::vector<float> out;
        f.r.process (rings.h0, rings.h1, rings.start, 0, columns, coarse, out);
        return out[(size_t) std::lround (frequencyToX (coarse, 1000.0f, columns))];
    };

    EXPECT_NEAR (levelWith (true), levelWith (false), 0.05f);
    EXPECT_NEAR (levelWith (false), -6.0f, 1.0f);
}

TEST (SpectralReassigner, LeftRightModeAnalysesTheLeftChannelOnly)
{
    const auto axis = linearAxis();
    const Rings rightOnly (9, silence(), sine (700.0, 0.5f));
    Reassigner f;

    EXPECT_TRUE (allAtFloor (f.run (rightOnly, axis, 1)));
    const auto mid = f.run (rightOnly, axis, 0);
    EXPECT_NEAR (mid[(size_t) columnOf (axis, 700.0f)], -12.0f, 1.0f);  // half of the right in the mid

    const Rings leftOnly (9, sine (700.0, 0.5f), silence());
    EXPECT_NEAR (f.run (leftOnly, axis, 1)[(size_t) columnOf (axis, 700.0f)], -6.0f, 1.0f);
}

TEST (SpectralReassigner, UnusableInputGivesARowAtTheFloor)
{
    const auto axis = linearAxis();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (const float bad : { nan, inf })
    {
        auto signal = [bad] (int i) { return i == 100 ? bad : sine (440.0, 0.5f) (i); };
        Reassigner f;
        EXPECT_TRUE (allAtFloor (f.run (Rings (0, signal, signal), axis))) << bad;
    }

    // Rings shorter than the frame, and a reassigner that was never prepared.
    Reassigner f;
    std::vector<float> shortRing (100, 0.5f), columns;
    f.r.process (shortRing, shortRing, 0, 0, 50, axis, columns);
    EXPECT_EQ (columns, std::vector<float> (50, -100.0f));

    SpectralReassigner unprepared;
    const Rings rings (0, sine (440.0, 0.5f), sine (440.0, 0.5f));
    unprepared.process (rings.h0, rings.h1, 0, 0, 30, axis, columns);
    EXPECT_EQ (columns, std::vector<float> (30, -100.0f));
}
