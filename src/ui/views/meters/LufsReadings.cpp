/*
 * Copies the figures of a loudness source into plain fields, from which the slot getters then
 * choose by unit, so they return what the last poll stored, or the defaults before the first.
 */
#include "ui/views/meters/LufsReadings.h"

#include <cmath>

void LufsReadings::poll (const ILufsSource& source)
{
    shortTerm = source.getShortTermLufs();
    integrated = source.getIntegratedLufs();
    psr = source.getPsr();
    crest = source.getCrestDb();
    loudnessRange = source.getLoudnessRange();
    plr = source.getPlr();
    maxMomentary = source.getMaxMomentaryLufs();
    maxShortTerm = source.getMaxShortTermLufs();
    maxPeak = source.getMaxPeakDb();
    dcOffset = source.getDcOffsetDb();
    rms = source.getRmsDb();
    longTermRms = source.getLongTermRmsDb();
    maxMomentaryRms = source.getMaxMomentaryRmsDb();
    maxRms = source.getMaxRmsDb();
}

float LufsReadings::shortTermFigure (LoudnessUnit unit) const noexcept
{
    return unit == LoudnessUnit::dbfs ? rms : shortTerm;
}

float LufsReadings::integratedFigure (LoudnessUnit unit) const noexcept
{
    return unit == LoudnessUnit::dbfs ? longTermRms : integrated;
}

float LufsReadings::maxMomentaryFigure (LoudnessUnit unit) const noexcept
{
    return unit == LoudnessUnit::dbfs ? maxMomentaryRms : maxMomentary;
}

float LufsReadings::maxShortTermFigure (LoudnessUnit unit) const noexcept
{
    return unit == LoudnessUnit::dbfs ? maxRms : maxShortTerm;
}

bool hasLoudnessValue (float reading) noexcept
{
    // The finite test is there for plus infinity, which would pass the comparison; NaN and minus
    // infinity fail it anyway. -99.5 itself has no value, -99.4 has one.
    return std::isfinite (reading) && reading > -99.5f;
}
