#include <gtest/gtest.h>

#include <cmath>

#include "dsp/AuditionFilter.h"
#include "support/SignalGenerators.h"

namespace
{
    constexpr int blockSize = 512;

    class AuditionFilterTest : public testing::Test
    {
    protected:
        double fs = 48000.0;
        AuditionFilter filter;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::Random random { 1234 };

        void prepare() { filter.prepare ({ fs, (juce::uint32) blockSize, 2 }); }

        void processBuffer()
        {
            juce::dsp::AudioBlock<float> block (buffer);
            filter.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        void fillNoise (float amplitude)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
        }

        void fillSine (int64_t start, float hz, float amplitude)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, orvantis::test::sineSample (hz, fs, (double) (start + i), amplitude));
        }

        /** RMS in and out of the filter over the last of the given number of blocks of a sine. */
        float sineGainDb (float hz, int blocks)
        {
            float in = 0.0f, out = 0.0f;
            for (int b = 0; b < blocks; ++b)
            {
                fillSine ((int64_t) b * blockSize, hz, 0.25f);
                in = buffer.getRMSLevel (0, 0, blockSize);
                processBuffer();
                out = buffer.getRMSLevel (0, 0, blockSize);
            }
            return juce::Decibels::gainToDecibels (out / in, -200.0f);
        }
    };
}

TEST_F (AuditionFilterTest, ClampsFrequencyAndQ)
{
    struct Case { double rate; float hz, q, expectedHz, expectedQ; };
    const Case cases[] = {
        { 48000.0, 5.0f,     1.0f,   10.0f,    1.0f },
        { 48000.0, 30000.0f, 1.0f,   23520.0f, 1.0f },
        { 44100.0, 30000.0f, 0.0f,   21609.0f, 0.1f },
        { 48000.0, 1000.0f,  100.0f, 1000.0f,  30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz rate, " << c.hz << " Hz, Q " << c.q);
        fs = c.rate;
        prepare();
        filter.setParameters (true, c.hz, c.q, false);
        fillNoise (0.1f);
        processBuffer();
        EXPECT_NEAR (filter.getActiveFrequency(), c.expectedHz, 0.01f);
        EXPECT_NEAR (filter.getActiveQ(), c.expectedQ, 1.0e-6f);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    }
}

// The fourth-order notch against the analogue prototype |H|^2 = ((1 - r^2)^2 / ((1 - r^2)^2 + (r / Q)^2))
// per biquad, with r = f / fc; the bilinear transform bends it a little at these frequencies.
TEST_F (AuditionFilterTest, NotchRemovesItsBandWithoutMakeUp)
{
    prepare();
    filter.setParameters (true, 1000.0f, 1.0f, true);

    EXPECT_LT (sineGainDb (1000.0f, 40), -60.0f);
    EXPECT_FLOAT_EQ (filter.getMakeUpGain(), 1.0f);

    for (float hz : { 4000.0f, 250.0f })
    {
        SCOPED_TRACE (hz);
        const double r = hz / 1000.0, d = 1.0 - r * r;
        const double analogueDb = 2.0 * 10.0 * std::log10 (d * d / (d * d + r * r));
        EXPECT_NEAR (sineGainDb (hz, 40), analogueDb, 0.3);
    }
}

TEST_F (AuditionFilterTest, BandPassBringsNoiseBackToTheInputLevel)
{
    prepare();
    filter.setParameters (true, 1000.0f, 4.0f, false);

    double inSum = 0.0, outSum = 0.0;
    const int blocks = (int) (2.0 * fs / blockSize), measured = (int) (0.5 * fs / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        fillNoise (0.1f);
        const double in = AuditionFilter::blockMeanSquare (juce::dsp::AudioBlock<float> (buffer));
        processBuffer();
        if (b >= blocks - measured)
        {
            inSum += in;
            outSum += AuditionFilter::blockMeanSquare (juce::dsp::AudioBlock<float> (buffer));
        }
    }

    EXPECT_NEAR (10.0 * std::log10 (outSum / inSum), 0.0, 2.0);
    EXPECT_GT (filter.getMakeUpTarget(), 5.0f);   // the band alone is far below the full-band level
    EXPECT_LE (filter.getMakeUpTarget(), 31.63f);
}

// A tone entering the band on top of loud full-band noise: the smoothed make-up still aims high, but
// the band may never come out at more than three times the input's mean square (about +4.8 dB).
TEST_F (AuditionFilterTest, ComponentEnteringTheBandIsHeldBelowTheInputLevel)
{
    prepare();
    filter.setParameters (true, 1000.0f, 4.0f, false);
    for (int b = 0; b < (int) (fs / blockSize); ++b)
    {
        fillNoise (0.5f);
        processBuffer();
    }
    ASSERT_GT (filter.getMakeUpGain(), 4.0f);

    double inSum = 0.0, outSum = 0.0;
    for (int b = 0; b < 2; ++b)
    {
        juce::AudioBuffer<float> noise (2, blockSize);
        fillNoise (0.5f);
        noise.makeCopyOf (buffer);
        fillSine ((int64_t) b * blockSize, 1000.0f, 0.2f);
        for (int ch = 0; ch < 2; ++ch)
            buffer.addFrom (ch, 0, noise, ch, 0, blockSize);

        auto input = buffer;
        processBuffer();
        for (int i = 0; i < blockSize; ++i)
            if (b * blockSize + i >= (int) (0.005 * fs))   // from 5 ms on
            {
                inSum += input.getSample (0, i) * input.getSample (0, i);
                outSum += buffer.getSample (0, i) * buffer.getSample (0, i);
            }
    }

    EXPECT_LT (10.0 * std::log10 (outSum / inSum), 10.0 * std::log10 (3.0) + 0.5);
}

TEST_F (AuditionFilterTest, SwitchingToNotchResetsTheMakeUpGain)
{
    prepare();
    filter.setParameters (true, 2000.0f, 2.0f, false);
    for (int b = 0; b < 20; ++b)
    {
        fillNoise (0.1f);
        processBuffer();
    }
    ASSERT_GT (filter.getMakeUpGain(), 1.5f);

    filter.setParameters (true, 2000.0f, 2.0f, true);
    fillNoise (0.1f);
    processBuffer();
    EXPECT_FLOAT_EQ (filter.getMakeUpGain(), 1.0f);
    EXPECT_FLOAT_EQ (filter.getMakeUpTarget(), 1.0f);
}

TEST_F (AuditionFilterTest, SilenceKeepsTheTargetAndReEnablingStartsClean)
{
    prepare();
    filter.setParameters (true, 1000.0f, 2.0f, false);
    for (int b = 0; b < 20; ++b)
    {
        fillNoise (0.1f);
        processBuffer();
    }
    const float target = filter.getMakeUpTarget();

    // Silence says nothing about the band: the make-up neither falls to unity nor jumps to the limit.
    for (int b = 0; b < (int) (3.0 * fs / blockSize); ++b)
    {
        buffer.clear();
        processBuffer();
    }
    EXPECT_NEAR (filter.getMakeUpTarget(), target, 0.05f * target);
    EXPECT_NEAR (filter.getMakeUpGain(), filter.getMakeUpTarget(), 0.05f * target);

    // Loud ringing in the filters, then off and on again at the same frequency: silence in gives
    // silence out, because the states were cleared, and the coefficients are built afresh.
    fillSine (0, 1000.0f, 0.5f);
    processBuffer();
    filter.setParameters (false, 1000.0f, 2.0f, false);
    fillSine (0, 1000.0f, 0.5f);
    auto copy = buffer;
    processBuffer();
    EXPECT_EQ (buffer.getSample (0, 100), copy.getSample (0, 100));   // disabled: passes unchanged
    EXPECT_FLOAT_EQ (filter.getActiveFrequency(), -1.0f);

    filter.setParameters (true, 1000.0f, 2.0f, false);
    buffer.clear();
    processBuffer();
    EXPECT_FLOAT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_FLOAT_EQ (filter.getActiveFrequency(), 1000.0f);
}
