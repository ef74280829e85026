#pragma once

// PLACEHOLDER: the daily update check. It never starts a thread and never touches the network
// until the real checker is built.

#include <atomic>

#include <juce_core/juce_core.h>

class UpdateChecker
{
public:
    explicit UpdateChecker (juce::String programVersion) : version (std::move (programVersion)) {}

    /** Message thread. Decides at most once per checker whether a check is due. */
    void checkIfDue() { bool expected = false; started.compare_exchange_strong (expected, true); }

    const juce::String& getVersion() const noexcept { return version; }

private:
    juce::String version;
    std::atomic<bool> started { false };
};
