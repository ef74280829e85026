#pragma once

#include "dsp/ISmoothingStrategy.h"

/** Leaves the spectrum as it is. */
class NoSmoothingStrategy final : public ISmoothingStrategy
{
public:
    void prepare (int, double, int, BandWindows&) override {}
    void apply (std::vector<float>&, const BandWindows&, std::vector<float>&, std::vector<float>&) override {}
};
