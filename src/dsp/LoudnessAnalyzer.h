#pragma once

// PLACEHOLDER: stands in for the BS.1770 loudness analyser until it is built. It reports silence.

#include <atomic>

class LoudnessAnalyzer
{
public:
    void prepare (double) {}
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_relaxed); }

    float getMomentaryLufs() const noexcept { return -100.0f; }
    float getShortTermLufs() const noexcept { return -100.0f; }
    float getIntegratedLufs() const noexcept { return -100.0f; }
    float getPeakDb() const noexcept { return -100.0f; }
    float getPsr() const noexcept { return 0.0f; }
    float getCrestDb() const noexcept { return 0.0f; }
    float getLoudnessRange() const noexcept { return -100.0f; }
    float getMaxMomentaryLufs() const noexcept { return -100.0f; }
    float getMaxShortTermLufs() const noexcept { return -100.0f; }
    float getMaxPeakDb() const noexcept { return -100.0f; }
    float getPlr() const noexcept { return 0.0f; }
    float getRmsDb() const noexcept { return -100.0f; }
    float getLongTermRmsDb() const noexcept { return -100.0f; }
    float getMaxMomentaryRmsDb() const noexcept { return -100.0f; }
    float getMaxRmsDb() const noexcept { return -100.0f; }
    int getShortTermHistory (float*, int) const noexcept { return 0; }

    bool isResetRequested() const noexcept { return resetRequested.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> resetRequested { false };
};
