/*
 * Queues events from four threads into one manager and checks what a local HTTP server receives.
 * Each event name carries its thread and index, so the recorded requests can be sorted back by
 * producer and compared with the order of queueing. The producers are joined first, then the test
 * waits for the expected requests and an empty queue before it reads the server's record.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "services/AnalyticsManager.h"
#include "services/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/SettingsFileFixture.h"

using orvantis::test::LoopbackHttpServer;
using orvantis::test::SettingsFileFixture;

class AnalyticsManagerConcurrency : public SettingsFileFixture {};

// Several threads queue while the sender thread takes batches and sends: every event arrives
// exactly once, and each thread's events keep their order.
TEST_F (AnalyticsManagerConcurrency, EventsQueuedFromSeveralThreadsAreEachSentOnceInOrder)
{
    constexpr int numThreads = 4, eventsPerThread = 5;

    LoopbackHttpServer server;
    // Consent comes before the manager is built, so that its own start event is queued too. That
    // event is the 1 in the expected 1 + 4 * 5 = 21 requests.
    setAnalyticsConsent (true);
    AnalyticsManager manager ({ server.getAddress(), "G-AB12CD34EF", "Xy7kQ2mN9pR4sT6vW8zA1b" });

    std::vector<std::thread> producers;
    // The thread number is captured by value because the loop changes it while earlier threads
    // run.
    for (int t = 0; t < numThreads; ++t)
        producers.emplace_back ([&manager, t]
        {
            for (int i = 0; i < eventsPerThread; ++i)
                manager.trackEvent (AnalyticsEvent::presetSaved (juce::String (t) + ":" + juce::String (i)));
        });

    for (auto& p : producers)
        p.join();

    ASSERT_TRUE (server.waitForRequests (1 + numThreads * eventsPerThread, 30000));
    ASSERT_TRUE (orvantis::test::waitUntil ([&] { return manager.getNumPendingEvents() == 0; }, 30000));

    std::map<int, std::vector<int>> seenPerThread;
    for (const auto& request : server.getRequests())
    {
        // Copies the event out of the parsed tree, which is a temporary and ends with this
        // statement.
        const auto event = juce::JSON::parse (request.body)["events"][0];
        if (event["name"].toString() != "preset_saved")
            continue;

        const auto name = event["params"]["name"].toString();
        // A name such as "2:3" files index 3 under thread 2, in order of arrival.
        seenPerThread[name.upToFirstOccurrenceOf (":", false, false).getIntValue()]
            .push_back (name.fromFirstOccurrenceOf (":", false, false).getIntValue());
    }

    ASSERT_EQ ((int) seenPerThread.size(), numThreads);
    for (const auto& [thread, indices] : seenPerThread)
    {
        // The size is asserted before the loop below indexes the vector.
        ASSERT_EQ ((int) indices.size(), eventsPerThread) << "thread " << thread;
        for (int i = 0; i < eventsPerThread; ++i)
            EXPECT_EQ (indices[(size_t) i], i) << "thread " << thread;
    }

    // Counted again once the queue is empty, so that a repeated send after the first wait would
    // show.
    EXPECT_EQ (server.getNumRequests(), 1 + numThreads * eventsPerThread);
}
