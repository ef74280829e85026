// The EBU conformance signals that apply to a stereo meter (Tech 3341 for loudness, Tech 3342 for
// the loudness range), synthesised here, at both common sample rates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoudnessTestSignals.h"

using orvantis::test::ToneFeeder;
using orvantis::test::ToneSegment;

namespace
{
    constexpr float noReading = -1000.0f;

    struct ConformanceCase
    {
        const char* name;
        std::vector<ToneSegment> segments;
        float momentary, shortTerm, integrated, range;   // noReading: not checked
        double frequencyHz = 1000.0;
    };

    const ConformanceCase conformanceCases[] = {
        // Tech 3341 cases 1 and 2: a steady tone reads its level in every window (a few seconds do).
        { "Sine23", { { -23.0, 4.0 } }, -23.0f, -23.0f, -23.0f, noReading },
        { "Sine33", { { -33.0, 4.0 } }, -33.0f, -33.0f, -33.0f, noReading },
        { "Sine997At20", { { -20.0, 4.0 } }, -20.0f, -20.0f, -20.0f, noReading, 997.0 },
        // Cases 3 to 5: the gates leave the quiet parts out.
        { "Gated36_23_36", { { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 } }, noReading, noReading, -23.0f, noReading },
        { "Gated72_36_23_36_72", { { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } },
          noReading, noReading, -23.0f, noReading },
        { "Mean26_20_26", { { -26.0, 20.0 }, { -20.0, 20.1 }, { -26.0, 20.0 } }, noReading, noReading, -23.0f, noReading },
        // Tech 3342 cases 1 to 4.
        { "Range20_30", { { -20.0, 20.0 }, { -30.0, 20.0 } }, noReading, noReading, noReading, 10.0f },
        { "Range20_15", { { -20.0, 20.0 }, { -15.0, 20.0 } }, noReading, noReading, noReading, 5.0f },
        { "Range40_20", { { -40.0, 20.0 }, { -20.0, 20.0 } }, noReading, noReading, noReading, 20.0f },
        { "Range50_35_20_35_50", { { -50.0, 20.0 }, { -35.0, 20.0 }, { -20.0, 20.0 }, { -35.0, 20.0 }, { -50.0, 20.0 } },
          noReading, noReading, noReading, 15.0f },
    };

    class LoudnessConformance : public testing::TestWithParam<std::tuple<double, ConformanceCase>> {};
}

TEST_P (LoudnessConformance, ReadsWithinTheEbuTolerances)
{
    const auto [fs, c] = GetParam();
    LoudnessAnalyzer meter;
    meter.prepare (fs);
    ToneFeeder (fs, c.frequencyHz).feed (meter, c.segments);

    if (c.momentary != noReading)
    {
        EXPECT_NEAR (meter.getMomentaryLufs(), c.momentary, 0.1f);
    }
    if (c.shortTerm != noReading)
    {
        EXPECT_NEAR (meter.getShortTermLufs(), c.shortTerm, 0.1f);
    }
    if (c.integrated != noReading)
    {
        EXPECT_NEAR (meter.getIntegratedLufs(), c.integrated, 0.1f);
    }
    if (c.range != noReading)
    {
        EXPECT_NEAR (meter.getLoudnessRange(), c.range, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (EbuCases, LoudnessConformance,
                          testing::Combine (testing::Values (44100.0, 48000.0), testing::ValuesIn (conformanceCases)),
                          [] (const auto& testInfo)
                          {
                              return std::string (std::get<1> (testInfo.param).name) + "_"
                                     + std::to_string ((int) std::get<0> (testInfo.param));
                          });

// Tech 3341 case 9 and its momentary counterpart: bursts whose period equals the window keep the
// reading constant wherever the window falls.
TEST (LoudnessConformanceBursts, WindowsOverPeriodicBurstsReadConstant)
{
    struct Case { const char* window; double period; bool shortTerm; };
    const Case cases[] = { { "short-term", 3.0, true }, { "momentary", 0.4, false } };

    for (double fs : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.window << " at " << fs);

            // Loud part x of the period at -20 dBFS, the rest at -30 dBFS, so the window's mean is -23 LUFS.
            const double loud = std::pow (10.0, -2.0), quiet = std::pow (10.0, -3.0), goal = std::pow (10.0, -2.3);
            const double x = c.period * (goal - quiet) / (loud - quiet);

            std::vector<ToneSegment> segments;
            for (int i = 0; i < (c.shortTerm ? 5 : 10); ++i)
            {
                segments.push_back ({ -20.0, x });
                segments.push_back ({ -30.0, c.period - x });
            }

            LoudnessAnalyzer meter;
            meter.prepare (fs);
            const int settled = (int) std::lround (c.period * 10.0) + 1;
            int checked = 0;
            ToneFeeder (fs).feed (meter, segments, [&] (int block)
            {
                if (block < settled)
                    return;
                ++checked;
                const float reading = c.shortTerm ? meter.getShortTermLufs() : meter.getMomentaryLufs();
                ASSERT_NEAR (reading, -23.0f, 0.1f) << "block " << block;
            });
            EXPECT_GT (checked, 10);
        }
}
