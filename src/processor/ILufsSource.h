#pragma once

/** The processor's loudness readings, polled by the loudness meter and the reference strip.
    Every getter reads a value the audio thread writes, with no lock; a reading may be a block old. */
class ILufsSource
{
public:
    virtual ~ILufsSource() = default;

    virtual float getMomentaryLufs() const = 0;
    virtual float getShortTermLufs() const = 0;
    virtual float getIntegratedLufs() const = 0;
    virtual float getPeakDb() const = 0;
    virtual float getPsr() const = 0;
    virtual float getCrestDb() const = 0;
    virtual float getHeadroomDb() const = 0;
    virtual float getLoudnessRange() const = 0;
    virtual float getMaxMomentaryLufs() const = 0;
    virtual float getMaxShortTermLufs() const = 0;
    virtual float getMaxPeakDb() const = 0;
    virtual float getPlr() const = 0;
    virtual float getDcOffsetDb() const = 0;
    virtual float getRmsDb() const = 0;
    virtual float getLongTermRmsDb() const = 0;
    virtual float getMaxMomentaryRmsDb() const = 0;
    virtual float getMaxRmsDb() const = 0;

    /** Message thread. Copies up to min (maxCount, 3000, stored) short-term readings taken 100 ms
        apart, oldest first; returns the number copied. */
    virtual int getShortTermHistory (float* destination, int maxCount) const = 0;

    /** Any thread. The audio thread honours the request at its next block. */
    virtual void requestReset() = 0;
};
