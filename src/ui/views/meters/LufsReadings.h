#pragma once

#include "processor/ILufsSource.h"
#include "ui/views/meters/LoudnessUnit.h"

/** The fourteen loudness figures the meter shows, as last polled from the processor, and which of
    them each display slot shows in a unit. Plain data; message thread. */
struct LufsReadings
{
    float shortTerm = -100.0f;
    float integrated = -100.0f;
    float loudnessRange = -100.0f;
    float psr = 0.0f;
    float crest = 0.0f;
    float plr = 0.0f;
    float maxMomentary = -100.0f;
    float maxShortTerm = -100.0f;
    float maxPeak = -100.0f;
    float dcOffset = -100.0f;
    float rms = -100.0f;
    float longTermRms = -100.0f;
    float maxMomentaryRms = -100.0f;
    float maxRms = -100.0f;

    /** Reads every figure from the source; allocates nothing. */
    void poll (const ILufsSource& source);

    /** The reading of the short-term slot (and the bar): short-term loudness, or 3 s RMS in dBFS. */
    float shortTermFigure (LoudnessUnit unit) const noexcept;
    /** The integrated slot (and the bar's pointer): integrated loudness, or long-term RMS in dBFS. */
    float integratedFigure (LoudnessUnit unit) const noexcept;
    /** The momentary-maximum tracker: loudness, or the 400 ms RMS maximum in dBFS. */
    float maxMomentaryFigure (LoudnessUnit unit) const noexcept;
    /** The short-term-maximum tracker: loudness, or the 3 s RMS maximum in dBFS. */
    float maxShortTermFigure (LoudnessUnit unit) const noexcept;
};

/** The processor floors its levels at -100; anything at or below -99.5, and anything that is not a
    finite number, is shown as having no value. */
bool hasLoudnessValue (float reading) noexcept;
