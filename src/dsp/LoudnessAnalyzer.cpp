/*
 * Turns a stereo or mono stream into loudness, RMS and sample-peak readings, stored in atomics so
 * that they can be read without a lock. process filters the samples and adds them to running sums;
 * after each 100 ms finishBlock turns the sums into one block, from which the windows, maxima and
 * histories are built. Gated statistics over the long histories run once a second. prepare sets
 * the block length and filters for the sample rate, so it comes before process. resetStatistics
 * restarts the long-term figures but leaves the 3 s rings running. A level of -100 stands for no
 * value.
 */
#include "dsp/LoudnessAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int ringLength = 30;                 // 3 s of 100 ms blocks
    constexpr int momentaryBlocks = 4;             // 400 ms
    constexpr int momentaryHistoryLength = 36000;  // one hour of gating blocks
    constexpr int shortTermHistoryLength = 18000;  // 30 minutes of short-term values
    constexpr int updatesEvery = 10;               // integrated and range once a second

    const double absoluteGate = std::pow (10.0, -6.9309);  // the mean square of -70 LUFS
    constexpr double silenceFloor = 1.0e-12;

    // The -0.691 offset belongs to the K-weighted loudness scale: a mean square of 0.01 gives -20
    // - 0.691 = -20.691. Anything up to the silence floor, zero included, skips the logarithm and
    // reads -100.
    float loudnessOf (double meanSquare) noexcept
    {
        return meanSquare > silenceFloor ? (float) (10.0 * std::log10 (meanSquare) - 0.691) : -100.0f;
    }

    /** A maximum since the last reset: -100 means "none yet". */
    void applyMaximum (std::atomic<float>& maximum, float reading) noexcept
    {
        // The load and the store are separate steps, so this relies on one thread at a time
        // writing the maximum.
        const float stored = maximum.load (std::memory_order_relaxed);
        if (reading > -100.0f && (stored <= -100.0f || stored < reading))
            maximum.store (reading, std::memory_order_relaxed);
    }

    float powerDb (double meanSquare) noexcept
    {
        return meanSquare > silenceFloor ? (float) (10.0 * std::log10 (meanSquare)) : -100.0f;
    }

    bool isFiniteState (double a, double b) noexcept { return std::isfinite (a) && std::isfinite (b); }

    struct GatedMean
    {
        double mean = 0.0;
        int count = 0;
    };

    /** The mean of the mean squares at or above a gate. */
    template <typename Iterator>
    GatedMean gatedMean (Iterator begin, Iterator end, double gate) noexcept
    {
        double sum = 0.0;
        int count = 0;
        for (auto it = begin; it != end; ++it)
            if (*it >= gate)
            {
                sum += *it;
                ++count;
            }

        // When nothing reaches the gate, mean and count are both 0; callers must test the count
        // before they take a logarithm of the mean.
        return { count > 0 ? sum / count : 0.0, count };
    }

    /** Writes a reading into a history ring that drops its oldest once full, and counts towards the
        next evaluation of the history: true (and the count restarted) when one is due. */
    bool appendReading (std::vector<float>& history, int& pos, int& filled, int& countdown, double reading) noexcept
    {
        const int length = (int) history.size();
        history[(size_t) pos] = (float) reading;
        pos = (pos + 1) % length;
        filled = std::min (filled + 1, length);

        // The countdown runs upwards: the tenth call returns true, which at one reading per 100 ms
        // block makes one evaluation a second.
        if (++countdown < updatesEvery)
            return false;

        countdown = 0;
        return true;
    }
}

void LoudnessAnalyzer::BlockRing::push (float v) noexcept
{
    values[(size_t) pos] = v;
    pos = (pos + 1) % ringLength;
    count = std::min (count + 1, ringLength);
}

LoudnessAnalyzer::LoudnessAnalyzer()
    : momentaryHistory ((size_t) momentaryHistoryLength, 0.0f),
      shortTermMsHistory ((size_t) shortTermHistoryLength, 0.0f),
      rangeScratch ((size_t) shortTermHistoryLength, 0.0f),
      shortTermLufsHistory (new std::atomic<float>[(size_t) historyLength])
{
    // -100 marks a slot without a reading. The histories and the scratch get their full length in
    // this constructor and are later written in place, so finishing a block does not resize them.
    for (int i = 0; i < historyLength; ++i)
        shortTermLufsHistory[(size_t) i].store (-100.0f, std::memory_order_relaxed);
}

void LoudnessAnalyzer::prepare (double fs)
{
    sampleRate = fs;
    // 44100 Hz gives 4410 samples. A rate that is zero, negative or not finite ends up as 1
    // through the clamp, which keeps the divisions by the block length defined.
    const long length = std::isfinite (fs) ? std::lround (fs / 10.0) : 0;
    blockLength.store ((int) std::clamp (length, 1L, 100000000L), std::memory_order_relaxed);

    designKWeighting (fs);

    sampleCount = 0;
    weightedSum = plainSum = 0.0;
    blockPeak = 0.0f;

    blockMs.fill (0.0f);
    blockPos = blockCount = 0;
    momentarySum = shortTermSum = 0.0;
    peakRing.clear();
    plainRing.clear();

    std::fill (momentaryHistory.begin(), momentaryHistory.end(), 0.0f);
    std::fill (shortTermMsHistory.begin(), shortTermMsHistory.end(), 0.0f);
    std::fill (rangeScratch.begin(), rangeScratch.end(), 0.0f);

    resetStatistics();
    // A reset still pending has just been carried out, so the request is dropped. resetReadings
    // then also covers the live readings, which resetStatistics leaves alone.
    resetRequested.store (false);
    resetReadings();
}

void LoudnessAnalyzer::resetReadings() noexcept
{
    for (auto* reading : { &momentaryLufs, &shortTermLufs, &integratedLufs, &peakDb, &loudnessRange,
                           &maxMomentaryLufs, &maxShortTermLufs, &maxPeakDb, &rmsDb, &longTermRmsDb,
                           &maxMomentaryRmsDb, &maxRmsDb })
        reading->store (-100.0f, std::memory_order_relaxed);

    for (auto* reading : { &psr, &crestDb, &plr })
        reading->store (0.0f, std::memory_order_relaxed);
}

void LoudnessAnalyzer::process (const float* left, const float* right, int n) noexcept
{
    // The reset runs here, on the thread that updates the statistics, so it cannot land in the
    // middle of a block's evaluation. It stands before the early return so that an empty call
    // serves it too.
    if (resetRequested.exchange (false))
        resetStatistics();

    if (left == nullptr || n <= 0)
        return;

    // One NaN in the input would otherwise poison the filters for good.
    for (auto* stage : { &shelfLeft, &shelfRight, &highPassLeft, &highPassRight })
        if (! isFiniteState (stage->s1, stage->s2))
            stage->s1 = stage->s2 = 0.0;

    // A spoiled sum restarts from 0 while sampleCount goes on, so the current block loses what
    // came before but later blocks are unaffected.
    if (! std::isfinite (weightedSum))
        weightedSum = 0.0;
    if (! std::isfinite (plainSum))
        plainSum = 0.0;

    const int length = blockLength.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        const float l = left[i];
        // Mono counts as the same signal on both sides: the weighted sum takes it twice, 3 dB
        // above one channel alone, while the plain sum averages the two sides and so keeps the
        // channel's own level.
        const float r = right != nullptr ? right[i] : l;

        const float yl = (float) highPassLeft.process ((float) shelfLeft.process (l));
        const float yr = (float) highPassRight.process ((float) shelfRight.process (r));

        weightedSum += (double) yl * yl + (double) yr * yr;
        plainSum += ((double) l * l + (double) r * r) * 0.5;
        // The argument order matters: a NaN sample compares false and std::max then returns its
        // first argument, so the peak so far survives.
        blockPeak = std::max (blockPeak, std::abs (l));
        if (right != nullptr)
            blockPeak = std::max (blockPeak, std::abs (r));

        // sampleCount carries over between calls, so a block may span several calls and a long
        // call may finish several blocks.
        if (++sampleCount >= length)
            finishBlock();
    }
}

void LoudnessAnalyzer::finishBlock() noexcept
{
    const int length = blockLength.load (std::memory_order_relaxed);

    // The order of these steps matters. updateWindows advances blockCount, which both gating steps
    // test; updateSamplePeak raises the maximum peak that gateForIntegrated reads, and its result
    // feeds the crest factor; startNextBlock clears the sums and the peak, so it must come last.
    const auto windows = updateWindows (length);
    recordLoudnessMaxima (windows.momentary, windows.shortTerm);
    const float peak = updateSamplePeak (windows.shortTerm);
    const double meanSquare = updateRms (length, peak);
    updateLongTermRms (meanSquare);
    gateForIntegrated (windows.momentaryMs);
    collectForLoudnessRange (windows.shortTermMs);
    startNextBlock();
}

// Momentary and short-term windows through running sums over the block ring.
LoudnessAnalyzer::Windows LoudnessAnalyzer::updateWindows (int length) noexcept
{
    // The rounded float is both stored and added to the running sums, so what is subtracted later
    // is exactly the value that was added.
    float ms = (float) (weightedSum / length);
    if (! std::isfinite (ms) || ms < 0.0f)
        ms = 0.0f;

    // Both subtractions must precede the write below, because in a full ring blockPos still holds
    // the oldest block, the one leaving the 3 s window.
    if (blockCount == ringLength)
        shortTermSum -= blockMs[(size_t) blockPos];
    // The block leaving the 400 ms window lies four slots behind the write position: with blockPos
    // 2 that is (2 + 30 - 4) % 30 = 28, the oldest of slots 28, 29, 0 and 1.
    if (blockCount >= momentaryBlocks)
        momentarySum -= blockMs[(size_t) ((blockPos + ringLength - momentaryBlocks) % ringLength)];

    blockMs[(size_t) blockPos] = ms;
    momentarySum += ms;
    shortTermSum += ms;
    blockPos = (blockPos + 1) % ringLength;
    blockCount = std::min (blockCount + 1, ringLength);

    // While the windows fill, the divisor is the number of blocks present; blockCount is at least
    // 1 here, so neither division is by zero.
    const double momentaryMs = momentarySum / std::min (blockCount, momentaryBlocks);
    const double shortTermMs = shortTermSum / blockCount;
    const Windows windows { momentaryMs, shortTermMs, loudnessOf (momentaryMs), loudnessOf (shortTermMs) };
    momentaryLufs.store (windows.momentary, std::memory_order_relaxed);
    shortTermLufs.store (windows.shortTerm, std::memory_order_relaxed);
    return windows;

}

// The maxima and the short-term history.
void LoudnessAnalyzer::recordLoudnessMaxima (float momentary, float shortTerm) noexcept
{
    applyMaximum (maxMomentaryLufs, momentary);
    // Silent blocks add no entry, so neighbouring history values are not necessarily 100 ms apart.
    if (shortTerm > -100.0f)
    {
        applyMaximum (maxShortTermLufs, shortTerm);
        const int count = shortTermLufsCount.load (std::memory_order_relaxed);
        shortTermLufsHistory[(size_t) (count % historyLength)].store (shortTerm, std::memory_order_relaxed);
        // The count is the total since the reset, not a ring position. Its release store follows
        // the value's store, so a reader that acquires the new count also sees the new value.
        shortTermLufsCount.store (count + 1, std::memory_order_release);
    }

}

// The sample peak of the last 3 s, and peak to short-term loudness.
float LoudnessAnalyzer::updateSamplePeak (float shortTerm) noexcept
{
    peakRing.push (blockPeak);
    float largest = 0.0f;
    // A maximum cannot be updated by subtracting the block that leaves, so the ring is scanned
    // afresh for each block.
    for (int i = 0; i < peakRing.count; ++i)
        largest = std::max (largest, peakRing.values[(size_t) i]);

    const float peak = largest > 1.0e-12f ? std::max (-100.0f, 20.0f * std::log10 (largest)) : -100.0f;
    peakDb.store (peak, std::memory_order_relaxed);
    // The maximum takes this block's peak, not the 3 s peak: the ring survives a reset, and a peak
    // from before the reset would otherwise return as the new maximum.
    if (blockPeak > 1.0e-12f)
        applyMaximum (maxPeakDb, std::max (-100.0f, 20.0f * std::log10 (blockPeak)));

    // With a peak of -3 dB and a short-term loudness of -17 this gives 14; if either has no value
    // the difference is 0.
    psr.store (peak > -100.0f && shortTerm > -100.0f ? peak - shortTerm : 0.0f, std::memory_order_relaxed);

    return peak;
}

// The unweighted RMS of the last 3 s, the crest factor and the RMS maxima; gives the block's
// mean square.
double LoudnessAnalyzer::updateRms (int length, float peak) noexcept
{
    double plain = plainSum / length;
    if (! std::isfinite (plain) || plain < 0.0)
        plain = 0.0;
    plainRing.push ((float) plain);

    double plainTotal = 0.0;
    for (int i = 0; i < plainRing.count; ++i)
        plainTotal += plainRing.values[(size_t) i];

    // The total is summed anew from the ring for each block, so no rounding error builds up. A
    // full-scale sine in both channels reads about -3 dB here and gives a crest factor of about 3
    // dB.
    const float rms = powerDb (plainTotal / plainRing.count);
    rmsDb.store (rms, std::memory_order_relaxed);
    crestDb.store (peak > -100.0f && rms > -100.0f ? peak - rms : 0.0f, std::memory_order_relaxed);

    // Four blocks make the same 400 ms span as the momentary loudness; fewer are averaged while
    // the ring fills.
    const int recent = std::min (plainRing.count, momentaryBlocks);
    float recentSum = 0.0f;
    for (int back = 0; back < recent; ++back)
        recentSum += plainRing.newest (back);
    if (const float recentMean = recentSum / (float) recent; recentMean > 1.0e-12f)
        applyMaximum (maxMomentaryRmsDb, 10.0f * std::log10 (recentMean));
    applyMaximum (maxRmsDb, rms);

    return plain;
}

// The long-term RMS leaves out blocks below -70 dB.
void LoudnessAnalyzer::updateLongTermRms (double plain) noexcept
{
    // Each block that passes has equal weight, so a sum and a count are enough for the mean. A
    // block that fails leaves the last reading standing.
    if (plain >= 1.0e-7)
    {
        longTermSum += plain;
        ++longTermCount;
        longTermRmsDb.store (powerDb (longTermSum / (double) longTermCount), std::memory_order_relaxed);
    }

}

// Integrated loudness: 400 ms gating blocks every 100 ms (75 % overlap), evaluated once a second.
void LoudnessAnalyzer::gateForIntegrated (double momentaryMs) noexcept
{
    if (blockCount >= momentaryBlocks)
    {
        if (appendReading (momentaryHistory, momentaryPos, momentaryFilled, integratedCountdown, momentaryMs))
        {
            updateIntegrated();
            const float integrated = integratedLufs.load (std::memory_order_relaxed);
            const float maxPeak = maxPeakDb.load (std::memory_order_relaxed);
            // This is refreshed together with the integrated loudness, so a new maximum peak can
            // take up to a second to show here. A maximum of -1 and a loudness of -14 give 13.
            plr.store (maxPeak > -100.0f && integrated > -100.0f ? maxPeak - integrated : 0.0f,
                       std::memory_order_relaxed);
        }
    }

}

// The loudness range takes full 3 s windows only.
void LoudnessAnalyzer::collectForLoudnessRange (double shortTermMs) noexcept
{
    // After prepare the first reading comes with block 30 and the first evaluation with block 39.
    if (blockCount == ringLength)
    {
        if (appendReading (shortTermMsHistory, shortTermPos, shortTermFilled, rangeCountdown, shortTermMs))
            updateLoudnessRange();
    }

}

void LoudnessAnalyzer::startNextBlock() noexcept
{
    weightedSum = plainSum = 0.0;
    sampleCount = 0;
    blockPeak = 0.0f;
}

void LoudnessAnalyzer::updateIntegrated() noexcept
{
    // The ring fills from slot 0, so the first momentaryFilled slots are the valid ones, before
    // and after it wraps; their order does not matter to a mean.
    const auto begin = momentaryHistory.begin(), end = begin + momentaryFilled;
    const auto absolute = gatedMean (begin, end, absoluteGate);

    if (absolute.count == 0)
    {
        integratedLufs.store (-100.0f, std::memory_order_relaxed);
        return;
    }

    // The relative gate lies 10 LU below the loudness of what passed the absolute gate.
    const double absoluteLoudness = 10.0 * std::log10 (absolute.mean) - 0.691;
    // The 0.691 cancels out, so the relative gate is a tenth of the mean: 0.01 gives 0.001. For
    // quiet material the absolute gate is the higher one and takes over.
    const double relativeGate = std::max (std::pow (10.0, (absoluteLoudness - 10.0 + 0.691) / 10.0), absoluteGate);
    const auto relative = gatedMean (begin, end, relativeGate);

    integratedLufs.store (relative.count > 0 ? (float) (10.0 * std::log10 (relative.mean) - 0.691) : (float) absoluteLoudness,
                          std::memory_order_relaxed);
}

void LoudnessAnalyzer::updateLoudnessRange() noexcept
{
    const auto begin = shortTermMsHistory.begin(), end = begin + shortTermFilled;
    const auto absolute = gatedMean (begin, end, absoluteGate);

    // At least 30 readings are needed. Since they begin with the first full window, the range
    // after prepare first appears at block 59, about 5.9 s in.
    if (shortTermFilled < ringLength || absolute.count == 0)
    {
        loudnessRange.store (-100.0f, std::memory_order_relaxed);
        return;
    }

    // The range ignores what lies more than 20 LU below the short-term loudness.
    const double shortTermLoudness = 10.0 * std::log10 (absolute.mean) - 0.691;
    const double gate = std::max (std::pow (10.0, (shortTermLoudness - 20.0 + 0.691) / 10.0), absoluteGate);

    // The selection below reorders its input, so it works on a copy; the history must keep its
    // order for the ring to go on dropping its oldest reading.
    const auto scratchEnd = std::copy_if (begin, end, rangeScratch.begin(), [gate] (float v) { return v >= gate; });
    const auto k = (int) (scratchEnd - rangeScratch.begin());

    if (k < 2)
    {
        loudnessRange.store (0.0f, std::memory_order_relaxed);
        return;
    }

    // These are the 10 % and 95 % ranks, rounded down: 30 values give (29 * 0.1) = 2 and (29 *
    // 0.95) = 27. With two values both ranks are 0 and the range comes out as 0.
    const int lowIndex = std::clamp ((int) std::floor ((k - 1) * 0.1), 0, k - 1);
    const int highIndex = std::clamp ((int) std::floor ((k - 1) * 0.95), 0, k - 1);

    // The high rank lies above the low one, so one selection leaves the low part in front of it.
    std::nth_element (rangeScratch.begin(), rangeScratch.begin() + highIndex, scratchEnd);
    const float high = rangeScratch[(size_t) highIndex];
    std::nth_element (rangeScratch.begin(), rangeScratch.begin() + lowIndex, rangeScratch.begin() + highIndex);
    const float low = rangeScratch[(size_t) lowIndex];

    // The values are mean squares, so their ratio gives the difference in LU directly and the
    // loudness offset drops out: 0.01 over 0.001 is 10 LU.
    const float range = low > 0.0f && low < high ? std::max (0.0f, (float) (10.0 * std::log10 ((double) high / low))) : 0.0f;
    loudnessRange.store (range, std::memory_order_relaxed);
}

void LoudnessAnalyzer::resetStatistics() noexcept
{
    // Old values stay in the two histories, but evaluations stop at the filled count, so they are
    // not read before being overwritten. The block ring is untouched, so the first windows after a
    // reset still contain audio from before it.
    momentaryPos = momentaryFilled = integratedCountdown = 0;
    shortTermPos = shortTermFilled = rangeCountdown = 0;
    integratedLufs.store (-100.0f, std::memory_order_relaxed);
    loudnessRange.store (-100.0f, std::memory_order_relaxed);

    for (int i = 0; i < historyLength; ++i)
        shortTermLufsHistory[(size_t) i].store (-100.0f, std::memory_order_relaxed);
    shortTermLufsCount.store (0, std::memory_order_release);

    for (auto* maximum : { &maxMomentaryLufs, &maxShortTermLufs, &maxPeakDb })
        maximum->store (-100.0f, std::memory_order_relaxed);
    plr.store (0.0f, std::memory_order_relaxed);

    longTermSum = 0.0;
    longTermCount = 0;
    longTermRmsDb.store (-100.0f, std::memory_order_relaxed);
    maxMomentaryRmsDb.store (-100.0f, std::memory_order_relaxed);
    maxRmsDb.store (-100.0f, std::memory_order_relaxed);
}

int LoudnessAnalyzer::getShortTermHistory (float* destination, int maxCount) const noexcept
{
    if (destination == nullptr || maxCount <= 0)
        return 0;

    const int stored = shortTermLufsCount.load (std::memory_order_acquire);
    // At most historyLength entries still exist, however large the total count has grown.
    const int m = std::min ({ maxCount, stored, historyLength });

    // Copies the newest m readings, oldest first: with 5 stored and room for 3, the slots are 2, 3
    // and 4. The modulo follows the writer's own slot rule, so the two must change together.
    for (int i = 0; i < m; ++i)
        destination[i] = shortTermLufsHistory[(size_t) ((stored - m + i) % historyLength)].load (std::memory_order_relaxed);

    return m;
}
