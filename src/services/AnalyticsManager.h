#pragma once

// PLACEHOLDER: the consent-gated usage-statistics sender. It records nothing and sends nothing
// until the real sender is built.

#include <functional>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

struct AnalyticsEvent
{
    juce::String name;
    std::vector<std::pair<juce::String, juce::String>> parameters;
};

class AnalyticsManager
{
public:
    using Sender = std::function<bool (const AnalyticsEvent&)>;

    explicit AnalyticsManager (Sender senderOverride = {}) : sender (std::move (senderOverride)) {}

    /** Message thread. */
    void trackEvent (const juce::String& name,
                     std::vector<std::pair<juce::String, juce::String>> parameters = {})
    {
        juce::ignoreUnused (name, parameters);
    }

private:
    Sender sender;
};
