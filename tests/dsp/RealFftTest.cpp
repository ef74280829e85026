/*
 * Checks the in-place magnitude transform of RealFft against a direct Fourier sum in double
 * precision, from 2 to 65536 points. The caller's buffer holds 2n floats: n samples go in, n/2 + 1
 * magnitudes come out and the rest must be zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/RealFft.h"

TEST (RealFft, MagnitudesMatchADirectFourierSum)
{
    for (int order : { 1, 4, 9, 16 })
    {
        RealFft fft (order);
        const int n = fft.getSize();
        ASSERT_EQ (n, 1 << order);

        // The 7.0f left in the upper half shows whether the transform clears it. The input is kept
        // apart because data is overwritten.
        std::vector<float> data ((size_t) n * 2, 7.0f), input ((size_t) n);
        for (int i = 0; i < n; ++i)
            input[(size_t) i] = data[(size_t) i] = (float) std::sin (0.37 * i) + 0.25f * (float) ((i * 31) % 5) - 0.5f;

        fft.performFrequencyOnlyForwardTransform (data.data());

        for (int bin : { 0, 1, n / 4, n / 2 - 1, n / 2 })
        {
            if (bin < 0 || bin > n / 2)
                continue;
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
                sum += (double) input[(size_t) i] * std::polar (1.0, -2.0 * 3.14159265358979323846 * bin * i / n);
            EXPECT_NEAR (data[(size_t) bin], std::abs (sum), 1e-4 * n) << RealFft::getBackEndName() << ", order " << order << ", bin " << bin;
        }
        for (int i = n / 2 + 1; i < 2 * n; ++i)
            ASSERT_EQ (data[(size_t) i], 0.0f) << "order " << order << ", index " << i;
    }
}
