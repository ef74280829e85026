#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

#include "services/AnalyticsEvent.h"
#include "services/WebRequestSlot.h"

/** The consent-gated usage-statistics sender: events queued while the user consents are posted,
    one request each, to a Measurement Protocol collection service by a thread of its own, so the
    message thread never waits on the network.

    The service's address, measurement id and API secret come from the build settings; when any of
    them is empty the sender stays off: no thread, no queue, no request and no client id. */
class AnalyticsManager : public juce::Thread
{
public:
    /** Where events go. The secret travels only in the request's address; nothing shows it. */
    struct Deployment
    {
        juce::String serviceAddress;   // scheme, host and optional port; empty: no service
        juce::String measurementId;
        juce::String apiSecret;

        bool isComplete() const;

        /** "https://" and the build's collection host, with the build's id and secret. */
        static Deployment fromBuild();
    };

    static constexpr const char* collectPath = "/mp/collect";
    static constexpr const char* programVersion = "1.3.8";
    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int stopTimeoutMs = 2000;

    /** The thread that constructs the processor. When the deployment is complete, starts the thread
        and queues "plugin_loaded" (sent only when the user consents at this moment). */
    explicit AnalyticsManager (Deployment deployment = Deployment::fromBuild());

    /** Message thread. Stops the thread without waiting for the network; queued events are dropped. */
    ~AnalyticsManager() override;

    /** Any thread. True when the deployment is complete, so events can be sent at all. */
    bool isEnabled() const noexcept { return enabled; }

    /** Any thread. Queues a copy of the event when the sender is on and the user consents. Consent
        is asked again just before the event is sent, so withdrawing it also drops queued events. */
    void trackEvent (const AnalyticsEvent& event);

    /** Any thread. The persistent anonymous client id, created and stored when missing; empty (and
        nothing created) while the sender is off. */
    juce::String getAnalyticsClientId() const;

    /** Any thread. Events queued and not yet sent or dropped; tests wait for it to reach 0. */
    int getNumPendingEvents() const noexcept { return pendingEvents.load(); }

    /** Any thread. The request body of an event: JUCE's multi-line JSON of the client id and a one-
        element "events" array of the name and the parameters as texts. */
    static juce::String makeRequestBody (const juce::String& clientId, const AnalyticsEvent& event);

    /** Any thread. A new random version-4 UUID as 32 lower-case hexadecimal digits. */
    static juce::String makeClientId();

private:
    void run() override;

    bool shouldStop() const noexcept { return threadShouldExit() || shuttingDown.load(); }
    void sendBatch (const juce::Array<AnalyticsEvent>& batch);
    void sendIfConsented (const AnalyticsEvent& event);
    void post (const juce::String& body);

    const Deployment deployment;
    const bool enabled;

    juce::CriticalSection queueLock;
    juce::Array<AnalyticsEvent> queue;
    juce::WaitableEvent wakeEvent;
    std::atomic<bool> shuttingDown { false };
    std::atomic<int> pendingEvents { 0 };

    WebRequestSlot request;

    JUCE_DECLARE_NON_COPYABLE (AnalyticsManager)
};
