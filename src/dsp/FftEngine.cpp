#include "dsp/FftEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/NoSmoothingStrategy.h"
#include "dsp/OctaveSmoothingStrategy.h"

// The per-sample and per-bin loops are built for AVX-512 and AVX2 as well as the baseline, and
// picked at load time, as the widest vectors (and AVX-512's twice as many registers, which keep
// the logarithm's constants out of memory) more than double their speed.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
 #define ORVANTIS_WIDEST_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define ORVANTIS_WIDEST_VECTORS
#endif

namespace
{
    // N/2 times the window's coherent gain (0.35875) is N / 5.5749: a full-scale sine at a bin
    // centre then reads 0 dB.
    constexpr float fullScaleSineFactor = 5.5749f;
    // A rise larger than this shows at once; anything smaller is averaged like a fall, so that
    // noise does not make the curve jitter.
    constexpr float instantRiseDb = 0.5f;

    // dB per doubling of a power (10 log10 2) and of a magnitude (20 log10 2).
    constexpr float powerDbPerDoubling = 3.01029996f;
    constexpr float magnitudeDbPerDoubling = 6.02059991f;

    /** log2 of a positive finite float, within 3e-6 of it (so levels within 2e-5 dB), in
        straight-line code without a division that the compiler turns into vector instructions
        (std::log10 per bin cost more than the two transforms). */
    inline float fastLog2 (float x) noexcept
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        float exponent = (float) ((bits >> 23) - 127);
        const std::int32_t mantissaBits = (bits & 0x007fffff) | 0x3f800000;
        float m;
        std::memcpy (&m, &mantissaBits, sizeof m);

        // m in [sqrt 1/2, sqrt 2): both sides of the choice are computed, so that it is a
        // select rather than a branch.
        const bool upper = m > 1.41421356f;
        const float halved = m * 0.5f;
        m = upper ? halved : m;
        exponent += upper ? 1.0f : 0.0f;

        // log2 (1 + u), a degree-6 fit at the Chebyshev nodes of u in [sqrt 1/2 - 1, sqrt 2 - 1].
        const float u = m - 1.0f;
        const float p = -0.196548278f;
        return exponent + (-1.69588841e-06f + u * (1.4427095f + u * (-0.721020947f + u * (0.479587772f
                          + u * (-0.369369218f + u * (0.319914128f + u * p))))));
    }
}

FftEngine::FftEngine()
    : smoothing (std::make_unique<NoSmoothingStrategy>())
{
    prepare (13, -90.0f);
}

FftEngine::~FftEngine() = default;

void FftEngine::prepare (int newOrder, float newFloorDb)
{
    order = juce::jlimit (1, 16, newOrder);
    size = 1 << order;
    numBins = size / 2 + 1;
    if (std::isfinite (newFloorDb))
        floorDb = newFloorDb;

    if (midFft == nullptr || midFft->getSize() != size)
    {
        midFft = std::make_unique<RealFft> (order);
        pairFft = std::make_unique<RealFftPair> (order);
    }

    // Periodic form (denominator N): successive overlapping frames then tile without a seam.
    window.resize ((size_t) size);
    const float step = juce::MathConstants<float>::twoPi / (float) size;
    for (int i = 0; i < size; ++i)
    {
        const float x = step * (float) i;
        window[(size_t) i] = 0.35875f - 0.48829f * std::cos (x) + 0.14128f * std::cos (2.0f * x)
                             - 0.01168f * std::cos (3.0f * x);
    }

    halfWindow.resize ((size_t) size);
    juce::FloatVectorOperations::multiply (halfWindow.data(), window.data(), 0.5f, size);  // the mid and side carry 1/2

    primaryPowers.assign ((size_t) numBins, 0.0f);
    secondaryPowers.assign ((size_t) numBins, 0.0f);
    transientMagnitudes.assign ((size_t) numBins, 0.0f);
    tonalMagnitudes.assign ((size_t) numBins, 0.0f);
    smoothedScratch.resize ((size_t) numBins);
    tonalAverage.assign ((size_t) numBins, 0.0f);

    updateSlopeWeights();
    setSmoothing (smoothingMode);
}

void FftEngine::setSmoothing (int mode)
{
    smoothingMode = mode;

    // Each band reaches a factor f either side of its bin: f = 2^(1/6) spans a third of an octave.
    switch (static_cast<SmoothingMode> (mode))
    {
        case SmoothingMode::none:          smoothing = std::make_unique<NoSmoothingStrategy>(); break;
        case SmoothingMode::thirdOctave:   smoothing = std::make_unique<OctaveSmoothingStrategy> (1.1224620f); break;
        case SmoothingMode::sixthOctave:   smoothing = std::make_unique<OctaveSmoothingStrategy> (1.0594631f); break;
        case SmoothingMode::twelfthOctave: smoothing = std::make_unique<OctaveSmoothingStrategy> (1.0293022f); break;
        default: break;
    }

    smoothing->prepare (numBins, sampleRate, size);
}

void FftEngine::setSampleRate (double fs)
{
    if (std::isfinite (fs) && fs > 0.0)
        sampleRate = fs;

    smoothing->prepare (numBins, sampleRate, size);
    updateSlopeWeights();
}

void FftEngine::updateSlopeWeights()
{
    slopeWeights.assign ((size_t) numBins, 1.0f);
    slopeDb.assign ((size_t) numBins, 0.0f);
    if (! std::isfinite (slopeDbPerOctave) || std::abs (slopeDbPerOctave) < 0.001f)
        return;

    // A weight below -100 dB is silence: its offset sends the bin to the floor whatever it holds.
    for (int i = 1; i < numBins; ++i)
    {
        const float frequency = (float) i * (float) sampleRate / (float) size;
        const float x = slopeDbPerOctave * std::log2 (frequency / 1000.0f);
        slopeWeights[(size_t) i] = x > -100.0f ? std::pow (10.0f, x / 20.0f) : 0.0f;
        slopeDb[(size_t) i] = x > -100.0f ? x : -1.0e30f;
    }
}

//==============================================================================
namespace
{
    struct DecibelScale
    {
        float dbPerDoubling, gainDb, floor, keep;
    };

    /** The new level averaged with the previous one in out. */
    inline float averaged (float v, float offset, float previous, const DecibelScale& scale) noexcept
    {
        // A frame with an infinite or NaN sample reads as silence rather than leave the
        // average, and through the smoothing its neighbours, at infinity or NaN for good.
        const bool valid = (v > 0.0f) & (v <= std::numeric_limits<float>::max());
        const float level = scale.dbPerDoubling * fastLog2 (valid ? v : 1.0f) + scale.gainDb + offset;
        const float fresh = valid ? (level > scale.floor ? level : scale.floor) : scale.floor;
        const float mixed = (1.0f - scale.keep) * fresh + scale.keep * previous;
        return fresh - previous > instantRiseDb ? fresh : mixed;
    }

    ORVANTIS_WIDEST_VECTORS
    void averageMagnitudeDecibels (const float* magnitudes, float* out, int numBins, DecibelScale scale) noexcept
    {
        for (int i = 0; i < numBins; ++i)
            out[i] = averaged (magnitudes[i], 0.0f, out[i], scale);
    }

    /** From powers, so that no root is taken; the tilt is an offset in dB. */
    ORVANTIS_WIDEST_VECTORS
    void averagePowerDecibels (const float* powers, const float* offsets, float* out, int numBins, DecibelScale scale) noexcept
    {
        for (int i = 0; i < numBins; ++i)
            out[i] = averaged (powers[i], offsets[i], out[i], scale);
    }

    /** From interleaved bins as powers, so that no root is taken; the tilt is an offset in dB. */
    ORVANTIS_WIDEST_VECTORS
    void averageSpectrumDecibels (const float* bins, const float* offsets, float* out, int numBins, DecibelScale scale) noexcept
    {
        for (int i = 0; i < numBins; ++i)
        {
            const float re = bins[2 * i], im = bins[2 * i + 1];
            out[i] = averaged (re * re + im * im, offsets[i], out[i], scale);
        }
    }
}

void FftEngine::magnitudesToDecibels (const float* magnitudes, std::vector<float>& output) const noexcept
{
    const float keep = std::isfinite (decay) ? juce::jlimit (0.0f, 1.0f, decay) : 0.95f;
    const float gainDb = 20.0f * std::log10 (fullScaleSineFactor / (float) size);
    averageMagnitudeDecibels (magnitudes, output.data(), numBins, { magnitudeDbPerDoubling, gainDb, floorDb, keep });
}

void FftEngine::spectrumToDecibels (const RealFft& transform, std::vector<float>& output) const noexcept
{
    const float keep = std::isfinite (decay) ? juce::jlimit (0.0f, 1.0f, decay) : 0.95f;
    const float gainDb = 20.0f * std::log10 (fullScaleSineFactor / (float) size);
    averageSpectrumDecibels (transform.getSpectrum(), slopeDb.data(), output.data(), numBins,
                             { powerDbPerDoubling, gainDb, floorDb, keep });
}

void FftEngine::powersToDecibels (const float* powers, std::vector<float>& output) const noexcept
{
    const float keep = std::isfinite (decay) ? juce::jlimit (0.0f, 1.0f, decay) : 0.95f;
    const float gainDb = 20.0f * std::log10 (fullScaleSineFactor / (float) size);
    averagePowerDecibels (powers, slopeDb.data(), output.data(), numBins, { powerDbPerDoubling, gainDb, floorDb, keep });
}

void FftEngine::process (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex,
                         std::vector<float>& primaryDb, std::vector<float>& secondaryDb)
{
    if (ring0.size() != (size_t) size || ring1.size() != (size_t) size)
        return;

    if (primaryDb.size() != (size_t) numBins)
        primaryDb.assign ((size_t) numBins, floorDb);
    if (secondaryDb.size() != (size_t) numBins)
        secondaryDb.assign ((size_t) numBins, floorDb);

    windowFrame (ring0, ring1, startIndex);
    transformFrames();

    // The running average works against the previous frame, which the outputs carry in.
    if (channelMode == ChannelMode::tonalTransient)
    {
        splitTonalAndTransient();
        magnitudesToDecibels (transientMagnitudes.data(), primaryDb);
        magnitudesToDecibels (tonalMagnitudes.data(), secondaryDb);
    }
    else if (analysesMidOnly (channelMode))
    {
        // Both signals are the mid in mono.
        spectrumToDecibels (*midFft, primaryDb);
        spectrumToDecibels (*midFft, secondaryDb);
    }
    else
    {
        pairFft->getPowerSpectra (primaryPowers.data(), secondaryPowers.data());
        powersToDecibels (primaryPowers.data(), primaryDb);
        powersToDecibels (secondaryPowers.data(), secondaryDb);
    }

    smoothSpectra (primaryDb, secondaryDb);
}

namespace
{
    // One pass per signal pair, into the interleaved input of the pair's transform: the sums,
    // differences and window products of separate passes each went over both frames again.
    ORVANTIS_WIDEST_VECTORS
    void windowSumAndDifference (const float* __restrict a, const float* __restrict b, const float* __restrict w,
                                 float* __restrict pairs, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            pairs[2 * i] = (a[i] + b[i]) * w[i];
            pairs[2 * i + 1] = (a[i] - b[i]) * w[i];
        }
    }

    ORVANTIS_WIDEST_VECTORS
    void windowSum (const float* __restrict a, const float* __restrict b, const float* __restrict w,
                    float* __restrict sum, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            sum[i] = (a[i] + b[i]) * w[i];
    }

    ORVANTIS_WIDEST_VECTORS
    void windowEach (const float* __restrict a, const float* __restrict b, const float* __restrict w,
                     float* __restrict pairs, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            pairs[2 * i] = a[i] * w[i];
            pairs[2 * i + 1] = b[i] * w[i];
        }
    }
}

void FftEngine::windowFrame (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex) noexcept
{
    // Oldest sample first: the ring from the start index to its end, then from its beginning.
    const int start = startIndex & (size - 1);
    const int head = size - start;
    float* mid = midFft->getInput();
    float* pairs = pairFft->getInput();
    const float* a = ring0.data();
    const float* b = ring1.data();

    auto eachPart = [&] (auto&& operation)
    {
        operation (0, start, head);
        if (start > 0)
            operation (head, 0, start);
    };

    switch (channelMode)
    {
        case ChannelMode::leftRight:
            eachPart ([&] (int to, int from, int n)
            {
                windowEach (a + from, b + from, window.data() + to, pairs + 2 * to, n);
            });
            break;

        case ChannelMode::tonalTransient:
        case ChannelMode::monoSum:
            eachPart ([&] (int to, int from, int n) { windowSum (a + from, b + from, halfWindow.data() + to, mid + to, n); });
            break;

        case ChannelMode::midSide:
        default:
            eachPart ([&] (int to, int from, int n)
            {
                windowSumAndDifference (a + from, b + from, halfWindow.data() + to, pairs + 2 * to, n);
            });
            break;
    }
}

void FftEngine::transformFrames() noexcept
{
    // In TRN and mono both signals are the mid, so one transform serves both.
    if (analysesMidOnly (channelMode))
        midFft->transform();
    else
        pairFft->transform();
}

void FftEngine::splitTonalAndTransient() noexcept
{
    // The running average of the tilted magnitudes is the tonal part, the excess over it the
    // transient part.
    const float* bins = midFft->getSpectrum();
    const float* weights = slopeWeights.data();
    float* average = tonalAverage.data();
    float* transient = transientMagnitudes.data();
    float* tonal = tonalMagnitudes.data();

    for (int i = 0; i < numBins; ++i)
    {
        const float re = bins[2 * i], im = bins[2 * i + 1];
        const float tilted = std::sqrt (re * re + im * im) * weights[i];
        // An infinite or NaN sample would stay in the average for good: such bins count as silence.
        const float magnitude = tilted <= std::numeric_limits<float>::max() ? tilted : 0.0f;
        const float next = 0.85f * average[i] + 0.14999998f * magnitude;
        average[i] = next;
        transient[i] = std::max (magnitude - next, 0.0f);
        tonal[i] = next;
    }
}

void FftEngine::smoothSpectra (std::vector<float>& primaryDb, std::vector<float>& secondaryDb)
{
    // apply may hand back the scratch vector, so the average of the next frame starts from the
    // smoothed values.
    smoothing->apply (primaryDb, smoothedScratch);
    smoothing->apply (secondaryDb, smoothedScratch);
}
