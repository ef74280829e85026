/*
 * Sends usage events as JSON POST requests from a low-priority thread, so callers never wait for
 * the network. trackEvent appends to a queue under queueLock and signals wakeEvent; run wakes,
 * swaps the whole queue out and posts its events one by one. Consent is checked on queueing and
 * again just before sending. With an incomplete deployment the thread is not started and events
 * are dropped. The destructor refuses new events, wakes the thread and then stops it.
 */
#include "services/AnalyticsManager.h"

#include <random>

#include "services/SettingsStore.h"

#ifndef ORVANTIS_ANALYTICS_HOST
 #define ORVANTIS_ANALYTICS_HOST ""
#endif
#ifndef ORVANTIS_ANALYTICS_MEASUREMENT_ID
 #define ORVANTIS_ANALYTICS_MEASUREMENT_ID ""
#endif
#ifndef ORVANTIS_ANALYTICS_API_SECRET
 #define ORVANTIS_ANALYTICS_API_SECRET ""
#endif

// The constructor copies this answer into enabled, so one absent setting switches off the whole
// sender.
bool AnalyticsManager::Deployment::isComplete() const
{
    return serviceAddress.isNotEmpty() && measurementId.isNotEmpty() && apiSecret.isNotEmpty();
}

AnalyticsManager::Deployment AnalyticsManager::Deployment::fromBuild()
{
    const juce::String host (ORVANTIS_ANALYTICS_HOST);
    return { host.isEmpty() ? juce::String() : "https://" + host,
             ORVANTIS_ANALYTICS_MEASUREMENT_ID,
             ORVANTIS_ANALYTICS_API_SECRET };
}

//==============================================================================
AnalyticsManager::AnalyticsManager (Deployment where)
    : juce::Thread ("AnalyticsManager"),
      deployment (std::move (where)),
      enabled (deployment.isComplete())
{
    if (! enabled)
        return;

    startThread (juce::Thread::Priority::low);
    trackEvent (AnalyticsEvent::pluginLoaded (programVersion,
                                              operatingSystemEventName (juce::SystemStats::getOperatingSystemType()),
                                              pluginFormatEventName (juce::PluginHostType::getPluginLoadedAs())));
}

AnalyticsManager::~AnalyticsManager()
{
    // The flag goes up first so that trackEvent takes no more events. The wake-up is needed
    // because run waits without a timeout and would otherwise not notice the exit request. The
    // request slot is passed along because a post may be in progress.
    shuttingDown = true;
    signalThreadShouldExit();
    wakeEvent.signal();
    WebRequestSlot::stopWithoutKilling (*this, request, stopTimeoutMs);
}

void AnalyticsManager::trackEvent (const AnalyticsEvent& event)
{
    // Events that arrive without consent are discarded, not kept until it is given.
    if (! enabled || shuttingDown || ! getAnalyticsConsent())
        return;

    {
        const juce::ScopedLock sl (queueLock);
        queue.add (event);
        // Counting inside the lock keeps the worker from taking the event and lowering the counter
        // before it was raised.
        ++pendingEvents;
    }

    wakeEvent.signal();
}

juce::String AnalyticsManager::getAnalyticsClientId() const
{
    if (! enabled)
        return {};

    // The leading :: selects the settings function of the same name; without it this method would
    // call itself.
    auto id = ::getAnalyticsClientId();

    if (id.isEmpty())
    {
        // A failed write goes unnoticed: this event still carries the id, the next makes another.
        id = makeClientId();
        setAnalyticsClientId (id);
    }

    return id;
}

//==============================================================================
void AnalyticsManager::run()
{
    while (! shouldStop())
    {
        // Several signals may merge into one wake-up. Nothing is lost, since the swap below takes
        // everything queued so far, and an empty batch does no work.
        wakeEvent.wait (-1);

        if (shouldStop())
            return;

        juce::Array<AnalyticsEvent> batch;
        {
            // The lock is held only for the swap, so trackEvent is not blocked while a request is
            // running.
            const juce::ScopedLock sl (queueLock);
            batch.swapWith (queue);
        }

        sendBatch (batch);
    }
}

void AnalyticsManager::sendBatch (const juce::Array<AnalyticsEvent>& batch)
{
    for (const auto& event : batch)
    {
        if (! shouldStop())
            sendIfConsented (event);

        // Skipped events are counted off too. If a stop comes after the first of three events, one
        // is handled and the counter still falls by three.
        --pendingEvents;
    }
}

void AnalyticsManager::sendIfConsented (const AnalyticsEvent& event)
{
    // Consent may have been withdrawn while the event was queued. Checking before the client ID is
    // fetched also means that sending creates no ID without consent.
    if (! getAnalyticsConsent())
        return;

    post (makeRequestBody (getAnalyticsClientId(), event));
}

void AnalyticsManager::post (const juce::String& body)
{
    // The parameters stay in the address: a stream that puts them into the body would put them
    // ahead of the JSON, breaking it and moving the secret into it.
    const auto url = juce::URL (deployment.serviceAddress + collectPath)
                         .withParameter ("measurement_id", deployment.measurementId)
                         .withParameter ("api_secret", deployment.apiSecret)
                         .withPOSTData (body);

    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (connectionTimeoutMs)
          .withExtraHeaders ("Content-Type: application/json");

    // When the slot refuses the stream, no connection is attempted.
    if (! request.publish (stream, *this))
        return;

    // The answer is neither read nor examined: a lost event is not retried.
    stream.connect (nullptr);
    // The stream is a local object, so the slot must let go of it before this method returns.
    request.clear();
}

//==============================================================================
juce::String AnalyticsManager::makeRequestBody (const juce::String& clientId, const AnalyticsEvent& event)
{
    // Each raw object is reference counted and owned by the juce::var that wraps it, so nothing is
    // deleted by hand. An event without parameters still gets an empty "params" object, and
    // "events" holds exactly one entry per body.
    auto* params = new juce::DynamicObject();
    for (int i = 0; i < event.params.size(); ++i)
        params->setProperty (event.params.getAllKeys()[i], event.params.getAllValues()[i]);

    auto* eventObject = new juce::DynamicObject();
    eventObject->setProperty ("name", event.name);
    eventObject->setProperty ("params", juce::var (params));

    auto* root = new juce::DynamicObject();
    root->setProperty ("client_id", clientId);
    root->setProperty ("events", juce::Array<juce::var> { juce::var (eventObject) });

    return juce::JSON::toString (juce::var (root), false);
}

juce::String AnalyticsManager::makeClientId()
{
    std::random_device entropy;
    juce::uint8 bytes[16];

    for (auto& b : bytes)
        b = (juce::uint8) (entropy() & 0xff);

    // The masks keep the random low bits and fix the high ones as a version 4 UUID has them: 0xa7
    // becomes 0x47 here, and 0xff becomes 0xbf in the variant byte.
    bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | 0x40);   // version 4
    bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);   // variant bits 1 0

    // A group size of 0 leaves out separators, so the ID is 32 hex digits without hyphens.
    return juce::String::toHexString (bytes, (int) sizeof (bytes), 0).toLowerCase();
}
