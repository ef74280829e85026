// The analyser against libebur128, an independent BS.1770 implementation, on signals that exercise
// the K-weighting away from 1 kHz, uncorrelated channels and the gates.

#if ORVANTIS_HAVE_EBUR128

#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/LoudnessAnalyzer.h"

namespace
{
    // Well inside the 0.1 LU the meters must agree to: the two implementations differ only by rounding.
    constexpr double tolerance = 0.02;   // LU

    /** One stereo frame per call: (sample index, left, right). */
    using Source = std::function<void (int64_t, float&, float&)>;

    struct OracleCase
    {
        const char* name;
        double seconds;
        Source (*make) (double fs);
    };

    Source whiteNoise (double)
    {
        auto random = std::make_shared<juce::Random> (42);
        return [random] (int64_t i, float& l, float& r)
        {
            // Level steps every 2 s make the gates and the range do some work.
            const float level = (i / 88200) % 2 == 0 ? 0.25f : 0.05f;
            l = level * (2.0f * random->nextFloat() - 1.0f);
            r = level * (2.0f * random->nextFloat() - 1.0f);
        };
    }

    Source pinkishNoise (double)
    {
        // Paul Kellett's economy pink filter over white noise.
        struct State { juce::Random random { 7 }; float b[2][3] {}; };
        auto s = std::make_shared<State>();
        return [s] (int64_t, float& l, float& r)
        {
            float* out[2] = { &l, &r };
            for (int ch = 0; ch < 2; ++ch)
            {
                const float white = 2.0f * s->random.nextFloat() - 1.0f;
                auto& b = s->b[ch];
                b[0] = 0.99765f * b[0] + white * 0.0990460f;
                b[1] = 0.96300f * b[1] + white * 0.2965164f;
                b[2] = 0.57000f * b[2] + white * 1.0526913f;
                *out[ch] = 0.05f * (b[0] + b[1] + b[2] + white * 0.1848f);
            }
        };
    }

    Source toneSequence (double fs)
    {
        // Tones across the K-weighting's shelf and high-pass, with different levels per channel.
        return [fs] (int64_t i, float& l, float& r)
        {
            struct Step { double hz, left, right; };
            static const Step steps[] = { { 60.0, 0.5, 0.3 }, { 250.0, 0.1, 0.1 }, { 3000.0, 0.02, 0.2 },
                                          { 9000.0, 0.3, 0.0 }, { 16000.0, 0.05, 0.05 }, { 30.0, 0.7, 0.7 } };
            const auto& step = steps[(size_t) ((i / (int64_t) (fs * 1.5)) % 6)];
            const double phase = 2.0 * juce::MathConstants<double>::pi * step.hz * (double) i / fs;
            l = (float) (step.left * std::sin (phase));
            r = (float) (step.right * std::cos (phase));
        };
    }

    const OracleCase oracleCases[] = {
        { "WhiteNoiseSteps", 9.0, whiteNoise },
        { "PinkNoise", 6.0, pinkishNoise },
        { "ToneSequence", 10.0, toneSequence },
    };

    struct Ebur128
    {
        ebur128_state* state;
        Ebur128 (double fs) : state (ebur128_init (2, (unsigned long) fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I)) {}
        ~Ebur128() { ebur128_destroy (&state); }

        double read (int (*reader) (ebur128_state*, double*))
        {
            double value = 0.0;
            reader (state, &value);
            return value;
        }
    };

    class LoudnessOracle : public testing::TestWithParam<std::tuple<double, OracleCase>> {};
}

TEST_P (LoudnessOracle, AgreesWithLibebur128)
{
    const auto [fs, c] = GetParam();
    LoudnessAnalyzer meter;
    meter.prepare (fs);
    Ebur128 oracle (fs);
    ASSERT_NE (oracle.state, nullptr);

    auto source = c.make (fs);
    const int blockLength = meter.getBlockLength();
    std::vector<float> left ((size_t) blockLength), right ((size_t) blockLength), interleaved ((size_t) blockLength * 2);
    const int blocks = (int) std::lround (c.seconds * 10.0);
    int64_t index = 0;
    int compared = 0;

    for (int block = 1; block <= blocks; ++block)
    {
        for (int i = 0; i < blockLength; ++i, ++index)
        {
            source (index, left[(size_t) i], right[(size_t) i]);
            interleaved[(size_t) i * 2] = left[(size_t) i];
            interleaved[(size_t) i * 2 + 1] = right[(size_t) i];
        }

        meter.process (left.data(), right.data(), blockLength);
        ebur128_add_frames_float (oracle.state, interleaved.data(), (size_t) blockLength);

        // Before 3 s the oracle's windows still hold its initial silence; ours cover what exists.
        if (block >= 30)
        {
            ++compared;
            ASSERT_NEAR (meter.getMomentaryLufs(), oracle.read (ebur128_loudness_momentary), tolerance) << "block " << block;
            ASSERT_NEAR (meter.getShortTermLufs(), oracle.read (ebur128_loudness_shortterm), tolerance) << "block " << block;
        }

        // Our integrated figure is refreshed once a second, on every 10th gating block.
        if (block >= 13 && (block - 13) % 10 == 0)
        {
            ASSERT_NEAR (meter.getIntegratedLufs(), oracle.read (ebur128_loudness_global), tolerance) << "block " << block;
        }
    }

    EXPECT_GT (compared, 20);
}

INSTANTIATE_TEST_SUITE_P (Fixtures, LoudnessOracle,
                          testing::Combine (testing::Values (44100.0, 48000.0), testing::ValuesIn (oracleCases)),
                          [] (const auto& testInfo)
                          {
                              return std::string (std::get<1> (testInfo.param).name) + "_"
                                     + std::to_string ((int) std::get<0> (testInfo.param));
                          });

#endif
