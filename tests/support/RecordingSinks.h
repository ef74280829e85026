#pragma once

#include <vector>

#include "processor/IAudioDataSink.h"

namespace orvantis::test
{

/** An audio sink that records what it was given: the first sample of each channel of every block,
    block sizes, the transport and the sample rate. Test thread or audio thread (one at a time). */
class RecordingAudioSink : public IAudioDataSink
{
public:
    struct Block { int numChannels = 0, numSamples = 0; float first0 = 0, first1 = 0, last0 = 0; };
    struct Transport { double ppqEnd = 0; bool playing = false; double loopLength = 0, loopStart = 0; };

    void pushSamples (const juce::AudioBuffer<float>& b) override
    {
        Block r;
        r.numChannels = b.getNumChannels();
        r.numSamples = b.getNumSamples();
        if (r.numChannels > 0 && r.numSamples > 0)
        {
            r.first0 = b.getSample (0, 0);
            r.last0 = b.getSample (0, r.numSamples - 1);
        }
        if (r.numChannels > 1 && r.numSamples > 0)
            r.first1 = b.getSample (1, 0);
        blocks.push_back (r);
    }

    void setSampleRate (double rate) override { sampleRates.push_back (rate); }

    void setTransportInfo (double ppqEnd, bool playing, double loopLength, double loopStart) override
    {
        transports.push_back ({ ppqEnd, playing, loopLength, loopStart });
    }

    std::vector<Block> blocks;
    std::vector<Transport> transports;
    std::vector<double> sampleRates;
};

class RecordingGhostSink : public IGhostDataSink
{
public:
    void pushGhostSamples (const juce::AudioBuffer<float>& g) override
    {
        sizes.push_back (g.getNumSamples());
        channels.push_back (g.getNumChannels());
    }

    std::vector<int> sizes, channels;
};

} // namespace orvantis::test
