#pragma once

/** The unit the loudness meter shows its main figures in; stored in the settings as 0, 1, 2. */
enum class LoudnessUnit : int
{
    lufs = 0,   // absolute loudness
    lu = 1,     // loudness relative to the target
    dbfs = 2    // unweighted RMS
};

/** 0, 1 and 2 as above; any other number reads as LUFS. */
constexpr LoudnessUnit loudnessUnitFromInt (int unit) noexcept
{
    return unit == 1 ? LoudnessUnit::lu : unit == 2 ? LoudnessUnit::dbfs : LoudnessUnit::lufs;
}
