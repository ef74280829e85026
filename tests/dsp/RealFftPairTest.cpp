#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/RealFft.h"
#include "dsp/RealFftPair.h"

namespace
{
    /** The squared magnitude of one bin of a real frame, by the direct sum in double precision. */
    double directPower (const std::vector<float>& frame, int bin)
    {
        const int n = (int) frame.size();
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += (double) frame[(size_t) i] * std::polar (1.0, -2.0 * 3.14159265358979323846 * bin * i / n);
        return std::norm (sum);
    }

    struct Powers
    {
        std::vector<float> first, second;
    };

    Powers pairPowers (const std::vector<float>& first, const std::vector<float>& second, int order)
    {
        RealFftPair pair (order);
        const int n = pair.getSize();
        for (int i = 0; i < n; ++i)
        {
            pair.getInput()[2 * i] = first[(size_t) i];
            pair.getInput()[2 * i + 1] = second[(size_t) i];
        }
        pair.transform();
        Powers p { std::vector<float> ((size_t) n / 2 + 1), std::vector<float> ((size_t) n / 2 + 1) };
        pair.getPowerSpectra (p.first.data(), p.second.data());
        return p;
    }
}

// Each frame's power spectrum out of the shared transform, at 0 Hz and Nyquist (their own mirror
// bins), next to them and in between, against the direct sum: a mirror bin off by one or a
// part taken from the wrong half shows at once.
TEST (RealFftPair, EachFramesPowersMatchADirectFourierSum)
{
    for (int order : { 1, 2, 5, 6, 10, 16 })
    {
        const int n = 1 << order;
        std::vector<float> first ((size_t) n), second ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            first[(size_t) i] = (float) std::sin (0.37 * i) + 0.25f * (float) ((i * 31) % 5) - 0.5f;
            second[(size_t) i] = 0.7f * (float) std::cos (1.9 * i) + 0.1f * (float) ((i * 17) % 3);
        }
        const auto powers = pairPowers (first, second, order);

        for (int bin : { 0, 1, 2, 16, 17, n / 4 + 1, n / 2 - 1, n / 2 })
        {
            if (bin < 0 || bin > n / 2)
                continue;
            for (const auto& [frame, computed] : { std::pair (&first, &powers.first), std::pair (&second, &powers.second) })
            {
                EXPECT_NEAR (std::sqrt ((*computed)[(size_t) bin]), std::sqrt (directPower (*frame, bin)), 1e-4 * n)
                    << RealFftPair::getBackEndName() << ", order " << order << ", bin " << bin << (frame == &first ? ", first" : ", second");
            }
        }
    }
}

// A frame of silence beside a full-scale tone must stay far below anything the analyser shows:
// the two share every bin of the transform, so the tone's rounding is all that reaches the other.
TEST (RealFftPair, ASilentFrameBesideAFullScaleToneStaysBelowMinus140Decibels)
{
    const int order = 13, n = 1 << order;
    for (const double cycles : { 100.0, 1234.5, 4000.25 })
    {
        std::vector<float> tone ((size_t) n), silence ((size_t) n, 0.0f);
        for (int i = 0; i < n; ++i)
            tone[(size_t) i] = (float) std::sin (2.0 * 3.14159265358979323846 * cycles * i / n);

        for (const bool toneFirst : { true, false })
        {
            const auto powers = toneFirst ? pairPowers (tone, silence, order) : pairPowers (silence, tone, order);
            const auto& quiet = toneFirst ? powers.second : powers.first;
            // A full-scale sine's bin holds (n/2)^2: levels relative to that.
            double loudest = 0.0;
            for (float p : quiet)
                loudest = std::max (loudest, (double) p);
            EXPECT_LT (10.0 * std::log10 (loudest / (0.25 * n * n) + 1e-300), -140.0)
                << cycles << " cycles, tone " << (toneFirst ? "first" : "second");
        }
    }
}
