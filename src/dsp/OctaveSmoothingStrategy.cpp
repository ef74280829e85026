#include "dsp/OctaveSmoothingStrategy.h"

#include <algorithm>
#include <cmath>

OctaveSmoothingStrategy::OctaveSmoothingStrategy (float bandFactor)
    : factor (std::isfinite (bandFactor) && bandFactor >= 1.0f ? bandFactor : 1.0f)
{
}

void OctaveSmoothingStrategy::prepare (int numBins, double sampleRate, int fftSize, BandWindows& windows)
{
    numBins = std::max (0, numBins);
    windows.resize ((size_t) numBins);
    if (numBins == 0 || fftSize <= 0)
        return;

    windows[0] = { 0, 0 };

    // The bin width cancels out; it is kept so that the bands round the way a frequency-based
    // computation in single precision does.
    const float binWidth = (float) sampleRate / (float) fftSize;
    if (! (binWidth > 0.0f) || ! std::isfinite (binWidth))
    {
        for (int i = 1; i < numBins; ++i)
            windows[(size_t) i] = { i, i };
        return;
    }

    for (int i = 1; i < numBins; ++i)
    {
        const float centre = (float) i * binWidth;
        int low = (int) (centre / factor / binWidth);
        if (low < 2)
            low = 1;
        const int high = std::min ((int) (factor * centre / binWidth), numBins - 1);
        windows[(size_t) i] = { low, std::max (low, high) };
    }
}

void OctaveSmoothingStrategy::apply (std::vector<float>& values, const BandWindows& windows,
                                     std::vector<float>& prefix, std::vector<float>& out)
{
    const size_t n = values.size();
    if (n == 0 || &values == &out || prefix.size() < n + 1 || out.size() < n)
        return;

    prefix[0] = 0.0f;
    for (size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + values[i];

    out[0] = values[0];
    const size_t windowed = std::min (windows.size(), n);
    for (size_t i = 1; i < windowed; ++i)
    {
        const auto [low, high] = windows[i];
        if (low < 0 || high < low || (size_t) high >= n)
        {
            out[i] = values[i];
            continue;
        }
        out[i] = (prefix[(size_t) high + 1] - prefix[(size_t) low]) / (float) (high - low + 1);
    }
    for (size_t i = std::max<size_t> (windowed, 1); i < n; ++i)
        out[i] = values[i];

    std::swap (values, out);
}
