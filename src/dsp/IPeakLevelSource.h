#pragma once

/** Block peaks of the DSP chain's input: |L + R| / 2 (primary) and |L - R| / 2 (secondary),
    in dBFS with a floor of -100. Read by the meters on the message thread without a lock. */
class IPeakLevelSource
{
public:
    virtual ~IPeakLevelSource() = default;

    /** Any thread. */
    virtual float getPrimaryPeakDb() const = 0;
    /** Any thread. */
    virtual float getSecondaryPeakDb() const = 0;
};
