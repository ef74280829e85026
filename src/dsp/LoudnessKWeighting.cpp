// The loudness analyser's K-weighting: the two biquads of the loudness standard (a high shelf of
// about +4 dB above 1.7 kHz, then a high-pass at 38 Hz), designed for the sample rate.

#include "dsp/LoudnessAnalyzer.h"

#include <cmath>

void LoudnessAnalyzer::designKWeighting (double fs) noexcept
{
    Biquad shelf, highPass;

    // Without a usable rate the filters stay transparent rather than turning every reading into NaN.
    if (fs > 0.0 && std::isfinite (fs))
    {
        {
            const double K = std::tan (5284.078578647628 / fs);   // pi x 1681.974450955533 Hz
            const double Vh = std::pow (10.0, 0.19999219269865);  // +3.999843853973347 dB
            const double Vb = std::pow (Vh, 0.4996667741545416);
            const double Q = 0.7071752369554196;
            const double a0 = 1.0 + K / Q + K * K;
            shelf.b0 = (Vh + Vb * K / Q + K * K) / a0;
            shelf.b1 = 2.0 * (K * K - Vh) / a0;
            shelf.b2 = (Vh - Vb * K / Q + K * K) / a0;
            shelf.a1 = 2.0 * (K * K - 1.0) / a0;
            shelf.a2 = (1.0 - K / Q + K * K) / a0;
        }
        {
            const double K = std::tan (119.8061151453059 / fs);   // pi x 38.13547087602444 Hz
            const double Q = 0.5003270373238773;
            const double a0 = 1.0 + K / Q + K * K;
            // BS.1770 leaves the numerator at 1, -2, 1; scaling it by 1 / a0 as well would read every
            // signal about 0.04 LU low (at 48 kHz) against other meters.
            highPass.b0 = 1.0;
            highPass.b1 = -2.0;
            highPass.b2 = 1.0;
            highPass.a1 = 2.0 * (K * K - 1.0) / a0;
            highPass.a2 = (1.0 - K / Q + K * K) / a0;
        }
    }

    shelfLeft = shelfRight = shelf;
    highPassLeft = highPassRight = highPass;
}
