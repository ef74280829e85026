#pragma once

#include <juce_core/juce_core.h>

#include "dsp/FftPlanner.h"

/** FFTW's wisdom kept beside the settings file, so that the FFT planner measures each size once
    per machine rather than once per start. Any thread; no shared state. */
namespace FftWisdomFile
{
    /** Larger than FFTW's wisdom for every size the analyser has; anything larger is not one. */
    inline constexpr juce::int64 maxBytes = 256 * 1024;

    /** "fftw-wisdom" in the settings folder. */
    juce::File getDefaultFile();

    /** The wisdom text when the file is a regular file of at most maxBytes holding printable
        ASCII that starts the way FFTW's export does; empty otherwise (a FIFO is not waited for). */
    juce::String read (const juce::File& file);

    /** Replaces the file as a whole (a temporary file renamed over it): a reader in another
        process never sees half of it. False when it could not be written. */
    bool write (const juce::File& file, const juce::String& wisdom);

    /** Reads and writes that file on the planner thread. */
    FftPlanner::WisdomStore makeStore (const juce::File& file);
}
