#pragma once

// STAND-IN: the daily update check. It never starts a thread and never touches the network
// until the real checker is built.

#include <atomic>
#include <functional>

#include <juce_core/juce_core.h>

class UpdateChecker
{
public:
    using Callback = std::function<void (juce::String version, bool updateAvailable)>;

    explicit UpdateChecker (juce::String programVersion) : version (std::move (programVersion)) {}

    /** Message thread. Decides at most once per checker whether a check is due. */
    void checkIfDue() { bool expected = false; started.compare_exchange_strong (expected, true); }

    const juce::String& getVersion() const noexcept { return version; }

    /** Message thread: replaces the result callback (empty clears it). */
    void setCallback (Callback newCallback)
    {
        const juce::ScopedLock sl (callbackLock);
        onResult = std::move (newCallback);
    }

    bool hasCallback() const
    {
        const juce::ScopedLock sl (callbackLock);
        return onResult != nullptr;
    }

    bool isUpdateAvailable() const { return false; }
    juce::String getLatestKnownVersion() const { return {}; }

private:
    juce::String version;
    std::atomic<bool> started { false };
    juce::CriticalSection callbackLock;
    Callback onResult;
};
