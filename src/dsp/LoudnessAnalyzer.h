#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** A loudness meter after ITU-R BS.1770 / EBU R128 for a stereo signal: K-weighting, momentary
    (400 ms) and short-term (3 s) loudness, gated integrated loudness, loudness range, sample peaks,
    unweighted RMS figures, their maxima since the last reset and 5 minutes of short-term history.

    One thread feeds it (the audio thread in the DSP chain, the loader's own thread offline); the
    readings are atomics that any thread may poll, and a reset request is honoured by the feeding
    thread at its next call. Nothing allocates after construction. */
class LoudnessAnalyzer
{
public:
    static constexpr int historyLength = 3000;   // short-term values, 100 ms apart

    LoudnessAnalyzer();

    /** Feeding thread, while nothing else feeds it: clears everything for a sample rate. */
    void prepare (double fs);

    /** Feeding thread: K-weights and accumulates n samples; right may be null for a mono signal,
        which then counts as the same signal on both channels. Honours a pending reset first. */
    void process (const float* left, const float* right, int n) noexcept;

    /** Feeding thread: closes the open 100 ms block. process calls it every 100 ms of samples. */
    void finishBlock() noexcept;

    /** Feeding thread: restarts the long-term figures (integrated, range, maxima, long-term RMS and
        the history); the 3 s windows continue without a gap. */
    void resetStatistics() noexcept;

    /** Any thread: the feeding thread resets the statistics at its next process call. */
    void requestReset() noexcept { resetRequested.store (true); }

    /** Feeding thread: the filter design alone, with cleared filter states. */
    void designKWeighting (double fs) noexcept;

    /** Any thread: copies the newest min(maxCount, stored, 3000) short-term values, oldest first. */
    int getShortTermHistory (float* destination, int maxCount) const noexcept;

    //============================================================================== readings, any thread
    float getMomentaryLufs() const noexcept     { return momentaryLufs.load (std::memory_order_relaxed); }
    float getShortTermLufs() const noexcept     { return shortTermLufs.load (std::memory_order_relaxed); }
    float getIntegratedLufs() const noexcept    { return integratedLufs.load (std::memory_order_relaxed); }
    /** Highest sample peak of the last 3 s. */
    float getPeakDb() const noexcept            { return peakDb.load (std::memory_order_relaxed); }
    float getPsr() const noexcept               { return psr.load (std::memory_order_relaxed); }
    float getCrestDb() const noexcept           { return crestDb.load (std::memory_order_relaxed); }
    float getLoudnessRange() const noexcept     { return loudnessRange.load (std::memory_order_relaxed); }
    float getMaxMomentaryLufs() const noexcept  { return maxMomentaryLufs.load (std::memory_order_relaxed); }
    float getMaxShortTermLufs() const noexcept  { return maxShortTermLufs.load (std::memory_order_relaxed); }
    float getMaxPeakDb() const noexcept         { return maxPeakDb.load (std::memory_order_relaxed); }
    float getPlr() const noexcept               { return plr.load (std::memory_order_relaxed); }
    float getRmsDb() const noexcept             { return rmsDb.load (std::memory_order_relaxed); }
    float getLongTermRmsDb() const noexcept     { return longTermRmsDb.load (std::memory_order_relaxed); }
    float getMaxMomentaryRmsDb() const noexcept { return maxMomentaryRmsDb.load (std::memory_order_relaxed); }
    float getMaxRmsDb() const noexcept          { return maxRmsDb.load (std::memory_order_relaxed); }

    /** Any thread: samples per 100 ms block. */
    int getBlockLength() const noexcept { return blockLength.load (std::memory_order_relaxed); }

private:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;

        double process (double x) noexcept
        {
            // Transposed direct form II.
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    /** A ring of the last 30 blocks' values. */
    struct BlockRing
    {
        std::array<float, 30> values {};
        int pos = 0, count = 0;

        void clear() noexcept { values.fill (0.0f); pos = count = 0; }
        void push (float v) noexcept;
        float newest (int back) const noexcept { return values[(size_t) ((pos + 29 - back) % 30)]; }
    };

    double sampleRate = 48000.0;
    std::atomic<int> blockLength { 4800 };
    int sampleCount = 0;
    double weightedSum = 0.0, plainSum = 0.0;
    float blockPeak = 0.0f;

    Biquad shelfLeft, shelfRight, highPassLeft, highPassRight;

    std::array<float, 30> blockMs {};
    int blockPos = 0, blockCount = 0;
    double momentarySum = 0.0, shortTermSum = 0.0;

    BlockRing peakRing, plainRing;

    double longTermSum = 0.0;
    std::int64_t longTermCount = 0;

    std::vector<float> momentaryHistory;       // 400 ms mean squares, one per block: one hour
    int momentaryPos = 0, momentaryFilled = 0, integratedCountdown = 0;

    std::vector<float> shortTermMsHistory;     // 3 s mean squares, one per block: 30 minutes
    int shortTermPos = 0, shortTermFilled = 0, rangeCountdown = 0;
    std::vector<float> rangeScratch;

    std::unique_ptr<std::atomic<float>[]> shortTermLufsHistory;
    std::atomic<int> shortTermLufsCount { 0 };

    std::atomic<bool> resetRequested { false };

    std::atomic<float> momentaryLufs { -100.0f }, shortTermLufs { -100.0f }, integratedLufs { -100.0f },
                       peakDb { -100.0f }, psr { 0.0f }, crestDb { 0.0f }, loudnessRange { -100.0f },
                       maxMomentaryLufs { -100.0f }, maxShortTermLufs { -100.0f }, maxPeakDb { -100.0f },
                       plr { 0.0f }, rmsDb { -100.0f }, longTermRmsDb { -100.0f },
                       maxMomentaryRmsDb { -100.0f }, maxRmsDb { -100.0f };

    void resetReadings() noexcept;

    struct Windows
    {
        double momentaryMs, shortTermMs;  // mean squares
        float momentary, shortTerm;       // LUFS
    };
    Windows updateWindows (int length) noexcept;
    void recordLoudnessMaxima (float momentary, float shortTerm) noexcept;
    float updateSamplePeak (float shortTerm) noexcept;
    double updateRms (int length, float peak) noexcept;
    void updateLongTermRms (double plain) noexcept;
    void gateForIntegrated (double momentaryMs) noexcept;
    void collectForLoudnessRange (double shortTermMs) noexcept;
    void startNextBlock() noexcept;
    void updateIntegrated() noexcept;
    void updateLoudnessRange() noexcept;
};
