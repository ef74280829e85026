/*
 * Passes the spectrum through untouched, whatever sizes it was prepared for.
 */
#pragma once

#include "dsp/ISmoothingStrategy.h"

/** Leaves the spectrum as it is. */
class NoSmoothingStrategy final : public ISmoothingStrategy
{
public:
    void prepare (int, double, int) override {}
    void apply (std::vector<float>&, std::vector<float>&) override {}
    const BandWindows& getBandWindows() const noexcept override { return none; }

private:
    /* Stays empty, with no entry per bin; a member because getBandWindows returns a reference. */
    BandWindows none;
};
