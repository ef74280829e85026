#pragma once

#include <cmath>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/LoudnessAnalyzer.h"
#include "support/SignalGenerators.h"

namespace orvantis::test
{
    /** A stretch of a stereo sine (the same on both channels) at a level in dBFS (peak). */
    struct ToneSegment
    {
        double dbfs;
        double seconds;
    };

    /** Synthesises tone segments with a continuous phase, one analyser block at a time, so that the
        caller can read the readings after every 100 ms block. */
    class ToneFeeder
    {
    public:
        ToneFeeder (double sampleRate, double frequencyHz = 1000.0)
            : fs (sampleRate), tone (radiansPerSample (frequencyHz, sampleRate)) {}

        /** onBlock (blockIndex) runs after each block the analyser closes; blocks count from 1. */
        template <typename OnBlock>
        void feed (LoudnessAnalyzer& meter, const std::vector<ToneSegment>& segments, OnBlock&& onBlock)
        {
            const int blockLength = meter.getBlockLength();
            std::vector<float> block ((size_t) blockLength);
            int fill = 0;

            for (const auto& s : segments)
            {
                const auto amplitude = std::pow (10.0, s.dbfs / 20.0);
                const auto samples = (int64_t) std::llround (s.seconds * fs);

                for (int64_t i = 0; i < samples; ++i)
                {
                    block[(size_t) fill++] = (float) (amplitude * tone.next());

                    if (fill == blockLength)
                    {
                        meter.process (block.data(), block.data(), fill);
                        fill = 0;
                        onBlock (++blocks);
                    }
                }
            }

            if (fill > 0)
                meter.process (block.data(), block.data(), fill);
        }

        void feed (LoudnessAnalyzer& meter, const std::vector<ToneSegment>& segments)
        {
            feed (meter, segments, [] (int) {});
        }

    private:
        double fs;
        SineOscillator tone;
        int blocks = 0;
    };
}
