/*
 * Runs UpdateChecker against a loopback HTTP server and checks what it requests, what it stores in
 * the settings and what it hands to its callback. Most tests follow one path: prepare the server's
 * answer and the settings, call checkIfDue(), wait for the checker's thread, then dispatch the
 * message queue so that the callback runs. The stored check date and the latest known version are
 * the state that links one checker to the next, so the table-driven tests clear the settings
 * before each case. The last test needs neither server nor settings and compares version strings
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "services/SettingsStore.h"
#include "services/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"

using orvantis::test::LoopbackHttpServer;
using orvantis::test::SettingsFileFixture;

namespace
{
    // The call count separates a callback that never came from one that reported no update, since
    // both leave updateAvailable false.
    struct ReceivedResult
    {
        int calls = 0;
        juce::String version;
        bool updateAvailable = false;
    };

    /** A checker aimed at the test server, recording what its callback receives. */
    std::unique_ptr<UpdateChecker> makeChecker (const LoopbackHttpServer& server, ReceivedResult& received)
    {
        auto checker = std::make_unique<UpdateChecker> ("1.3.8", server.getAddress());
        // The callback keeps a reference to the caller's ReceivedResult, so callers declare that
        // object before the checker; locals are destroyed in reverse order and the checker goes
        // first.
        checker->setCallback ([&received] (const juce::String& version, bool available)
        {
            ++received.calls;
            received.version = version;
            received.updateAvailable = available;
        });
        return checker;
    }

    /** Lets a started check run to its end and delivers its hand-over to the message thread. */
    void finishCheck (UpdateChecker& checker)
    {
        // The wait must precede the dispatch: a hand-over posted by a thread still running could
        // miss it. A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE (checker.waitForThreadToExit (10000));
        orvantis::test::dispatchPendingMessages();
    }
}

class UpdateCheckerTest : public SettingsFileFixture
{
protected:
    LoopbackHttpServer server;
};

TEST_F (UpdateCheckerTest, AsksForTheVersionFileWithOnePlainGet)
{
    server.answerWith (200, R"({"version":"1.3.8"})");
    ReceivedResult received;
    auto checker = makeChecker (server, received);

    checker->checkIfDue();
    finishCheck (*checker);

    const auto requests = server.getRequests();
    // This has to be an ASSERT, because the lines below index the first request.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /plugins/orvantis/version.json HTTP/1.1");
    EXPECT_TRUE (requests[0].body.isEmpty());
    EXPECT_FALSE (requests[0].headers.containsKey ("Content-Length"));
    EXPECT_FALSE (requests[0].headers.containsKey ("Content-Type"));
}

TEST_F (UpdateCheckerTest, StoresAndHandsOverOnlyAnObjectNamingAVersion)
{
    struct Case
    {
        int status;
        const char* body;
        const char* expectedVersion;   // nullptr: nothing stored, nothing called
        bool expectedUpdate;
    };

    // The status plays no part in the expected result: a 500 whose body names 2.0.0 still counts
    // as an answer. The unquoted number 1.4 is expected as the text "1.4", and 1.3.10 is newer
    // than 1.3.8 because 10 is compared with 8 as a number.
    const Case cases[] = {
        { 200, R"({"version":"1.3.8"})", "1.3.8", false },
        { 200, R"({"version":1.4})", "1.4", true },
        { 200, R"({"name":"Orvantis","version":"1.3.10"})", "1.3.10", true },
        { 500, R"({"version":"2.0.0"})", "2.0.0", true },
        { 404, R"({"version":"1.3.7"})", "1.3.7", false },
        { 200, "", nullptr, false },
        { 200, "not json at all", nullptr, false },
        { 200, R"(["1.4.0"])", nullptr, false },
        { 200, R"({"version":""})", nullptr, false },
        { 200, R"({"release":"1.4.0"})", nullptr, false },
        { 200, "\"1.4.0\"", nullptr, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.status) + " " + c.body);
        // Without this, the date stored by one successful case would make the next case's check
        // not due.
        clearSettings();
        server.answerWith (c.status, c.body);
        ReceivedResult received;
        auto checker = makeChecker (server, received);

        checker->checkIfDue();
        finishCheck (*checker);

        if (c.expectedVersion == nullptr)
        {
            // Void means the key is absent, so storing even an empty string would fail here.
            EXPECT_TRUE (rawValue ("lastUpdateCheckDate").isVoid());
            EXPECT_TRUE (rawValue ("latestKnownVersion").isVoid());
            EXPECT_EQ (received.calls, 0);
            continue;
        }

        EXPECT_EQ (rawValue ("lastUpdateCheckDate").toString(), UpdateChecker::getTodayDateString());
        EXPECT_EQ (rawValue ("latestKnownVersion").toString(), c.expectedVersion);
        EXPECT_EQ (received.calls, 1);
        EXPECT_EQ (received.version, c.expectedVersion);
        EXPECT_EQ (received.updateAvailable, c.expectedUpdate);
        EXPECT_EQ (checker->isUpdateAvailable(), c.expectedUpdate);
    }
}

TEST_F (UpdateCheckerTest, ChecksOnlyWhenTheLastSuccessfulCheckWasNotToday)
{
    struct Case
    {
        juce::String storedDate;   // empty: the key is absent
        int expectedRequests;
    };

    // Only today's exact date suppresses the request. A date in the future, such as 2999-12-31,
    // does not, so a wrong clock in the past cannot silence the checks for good.
    const Case cases[] = {
        { UpdateChecker::getTodayDateString(), 0 },
        { {}, 1 },
        { "2000-01-01", 1 },
        { "2999-12-31", 1 },
        { "garbage", 1 },
    };

    server.answerWith (200, R"({"version":"1.3.8"})");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedDate);
        clearSettings();
        if (c.storedDate.isNotEmpty())
            setLastUpdateCheckDate (c.storedDate);

        // The server counts requests across all cases, so each case is judged by the difference.
        const int before = server.getNumRequests();
        {
            ReceivedResult received;
            auto checker = makeChecker (server, received);

            // The decision is taken once per checker, whatever its outcome.
            for (int call = 0; call < 2; ++call)
            {
                checker->checkIfDue();
                finishCheck (*checker);
            }
        }

        EXPECT_EQ (server.getNumRequests() - before, c.expectedRequests);
    }
}

TEST_F (UpdateCheckerTest, ALaterEditorReadsTheStoredAnswer)
{
    struct Case
    {
        const char* storedVersion;   // nullptr: the key is absent
        bool expected;
    };

    // All are measured against 1.3.8: "2.0-beta" is newer through its leading 2, while "beta" has
    // no number to offer and ranks below.
    const Case cases[] = {
        { nullptr, false }, { "1.3.8", false }, { "1.3.7", false }, { "1.3.9", true },
        { "1.4", true }, { "2.0-beta", true }, { "beta", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedVersion != nullptr ? c.storedVersion : "(absent)");
        clearSettings();
        setLastUpdateCheckDate (UpdateChecker::getTodayDateString());
        if (c.storedVersion != nullptr)
            setLatestKnownVersion (c.storedVersion);

        // Today's date is already stored, so the answer has to come from the settings alone; there
        // is no thread to wait for and no callback to set.
        UpdateChecker checker ("1.3.8", server.getAddress());
        checker.checkIfDue();

        EXPECT_FALSE (checker.isThreadRunning());
        EXPECT_EQ (checker.isUpdateAvailable(), c.expected);
        EXPECT_EQ (checker.getLatestKnownVersion(), c.storedVersion != nullptr ? c.storedVersion : "");
    }

    // This total covers every case above, as the server lives as long as the test.
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (UpdateCheckerTest, WithoutASiteAddressNothingStarts)
{
    UpdateChecker checker ("1.3.8", {});
    checker.checkIfDue();

    EXPECT_FALSE (checker.isThreadRunning());
    // Not even an empty settings file may be left behind.
    EXPECT_FALSE (getSettingsFile().exists());
}

TEST_F (UpdateCheckerTest, DestroyingDuringARequestCancelsItAndStoresNothing)
{
    // Holding the answer back keeps the request in flight until the checker is destroyed at the
    // end of the block below.
    server.holdRequests();
    ReceivedResult received;
    {
        auto checker = makeChecker (server, received);
        checker->checkIfDue();
        ASSERT_TRUE (server.waitUntilHolding());
    }

    // The server notices the closed connection on its own time, so the condition is polled rather
    // than read once.
    EXPECT_TRUE (orvantis::test::waitUntil ([&] { return server.heldConnectionWasClosedByClient(); }));
    // Anything posted before the destruction is delivered now; otherwise the zero call count would
    // prove nothing.
    orvantis::test::dispatchPendingMessages();

    EXPECT_EQ (received.calls, 0);
    EXPECT_TRUE (rawValue ("lastUpdateCheckDate").isVoid());
    EXPECT_TRUE (rawValue ("latestKnownVersion").isVoid());
}

TEST (UpdateCheckerVersions, CompareVersionsComponentByComponent)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };

    // Missing or empty components count as 0, so "1.3" equals "1.3.0" and "1..2" equals "1.0.2". A
    // minus sign is honoured, which puts "1.-1" below "1.0". The twenty-digit component exceeds 64
    // bits and must still rank above 1 rather than wrap round.
    const Case cases[] = {
        { "1.3.10", "1.3.8", 1 },  { "1.3", "1.3.0", 0 },     { "1.4", "1.3.8", 1 },
        { "1.3.8", "1.3.8", 0 },   { "beta", "1.3.8", -1 },   { "2.0-beta", "1.3.8", 1 },
        { "", "0", 0 },            { "1.3.8", "1.3.10", -1 }, { "1..2", "1.0.2", 0 },
        { " 1.+4", "1.4", 0 },     { "1.-1", "1.0", -1 },     { "1.3.8.1", "1.3.8", 1 },
        { "10.0", "9.99", 1 },     { "99999999999999999999.1", "1.0", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
}
