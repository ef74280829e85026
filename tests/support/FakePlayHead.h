#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvantis::test
{

/** A play head whose position the test sets directly. An empty position means "none". */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return hasPosition ? juce::Optional<PositionInfo> (info) : juce::nullopt; }

    PositionInfo info;
    bool hasPosition = true;
};

} // namespace orvantis::test
