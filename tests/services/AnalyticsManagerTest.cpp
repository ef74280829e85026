/*
 * Drives the analytics manager against a local HTTP server and checks the requests, the stored
 * client id and the texts of the events. Consent and client id live in the settings that the
 * fixture manages, and the tests set them before building a manager, because construction itself
 * queues a "plugin_loaded" event. A typical test then queues events, waits for the expected number
 * of requests, waits for the pending count to reach zero and reads the server's record. Some tests
 * hold the server's answer to fix the moment at which consent is withdrawn or the manager
 * destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "services/AnalyticsManager.h"
#include "services/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/SettingsFileFixture.h"

using orvantis::test::LoopbackHttpServer;
using orvantis::test::SettingsFileFixture;
using orvantis::test::waitUntil;

namespace
{
    const juce::String testMeasurementId ("G-AB12CD34EF");
    const juce::String testApiSecret ("Xy2uD1eX5tL1nH4uU5jS9x");

    juce::String expectedRequestLine()
    {
        // The measurement id and the secret travel in the query string; the JSON body holds
        // neither.
        return "POST /mp/collect?measurement_id=" + testMeasurementId + "&api_secret=" + testApiSecret + " HTTP/1.1";
    }

    juce::var parseBody (const LoopbackHttpServer::Request& request)
    {
        return juce::JSON::parse (request.body);
    }

    juce::String eventNameOf (const LoopbackHttpServer::Request& request)
    {
        // Looks at the first event alone, which is enough because each request carries one. The
        // body must hold a non-empty "events" array, as indexing a juce::var by number requires
        // it.
        return parseBody (request)["events"][0]["name"].toString();
    }

    bool isVersion4ClientId (const juce::String& id)
    {
        // Without hyphens, the version digit of a UUID is at index 12 and the variant digit, 8 to
        // b, at index 16. In "55f5e308064349349..." these are '4' and '9'.
        return id.length() == 32 && id.containsOnly ("0123456789abcdef") && id[12] == '4'
               && juce::String ("89ab").containsChar (id[16]);
    }
}

class AnalyticsManagerTest : public SettingsFileFixture
{
protected:
    AnalyticsManager::Deployment deployment() const
    {
        return { server.getAddress(), testMeasurementId, testApiSecret };
    }

    // With consent already given, the new manager queues "plugin_loaded" at once, so tests count
    // one request more than they track.
    std::unique_ptr<AnalyticsManager> makeManager() const
    {
        return std::make_unique<AnalyticsManager> (deployment());
    }

    /** Waits until the manager has sent or dropped everything it queued. */
    static void waitUntilIdle (const AnalyticsManager& manager)
    {
        // A failed ASSERT leaves this helper only, not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE (waitUntil ([&] { return manager.getNumPendingEvents() == 0; }));
    }

    // A fixture member outlives the managers, which are locals of the test bodies, so the address
    // stays served until they are gone.
    LoopbackHttpServer server;
};

TEST_F (AnalyticsManagerTest, PostsEachEventAsJsonWithTheIdsInTheAddress)
{
    setAnalyticsConsent (true);
    auto manager = makeManager();
    manager->trackEvent (AnalyticsEvent::editorOpened());
    // Two requests: "plugin_loaded" from construction and the event tracked above.
    ASSERT_TRUE (server.waitForRequests (2));
    waitUntilIdle (*manager);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    // Read after the requests have arrived, since the manager makes and stores the id itself when
    // none exists.
    const auto clientId = rawValue ("analyticsClientId").toString();

    // The bodies are compared as whole text, so indentation, CRLF line ends and key order all
    // count. An event without parameters still has a "params" object, printed with its closing
    // brace on a line of its own.
    const juce::String expectedBodies[] = {
        "{\r\n"
        "  \"client_id\": \"" + clientId + "\",\r\n"
        "  \"events\": [\r\n"
        "    {\r\n"
        "      \"name\": \"plugin_loaded\",\r\n"
        "      \"params\": {\r\n"
        "        \"version\": \"1.3.8\",\r\n"
        "        \"os\": \"Unknown OS\",\r\n"
        "        \"format\": \"Unknown\"\r\n"
        "      }\r\n"
        "    }\r\n"
        "  ]\r\n"
        "}",
        "{\r\n"
        "  \"client_id\": \"" + clientId + "\",\r\n"
        "  \"events\": [\r\n"
        "    {\r\n"
        "      \"name\": \"editor_opened\",\r\n"
        "      \"params\": {\r\n"
        "      }\r\n"
        "    }\r\n"
        "  ]\r\n"
        "}",
    };

    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE (requests[i].raw);
        EXPECT_EQ (requests[i].requestLine, expectedRequestLine());
        EXPECT_EQ (requests[i].headers["Content-Type"], "application/json");
        // The length must count UTF-8 bytes, not characters; the two differ as soon as a body
        // holds non-ASCII text.
        EXPECT_EQ (requests[i].headers["Content-Length"].getIntValue(), (int) requests[i].body.getNumBytesAsUTF8());
        EXPECT_EQ (requests[i].body, expectedBodies[i]);
    }
}

TEST_F (AnalyticsManagerTest, QueuedEventsArriveInOrderOneRequestEach)
{
    setAnalyticsConsent (true);
    auto manager = makeManager();
    manager->trackEvent (AnalyticsEvent::channelModeChanged (2));
    manager->trackEvent (AnalyticsEvent::viewModeChanged (1));
    manager->trackEvent (AnalyticsEvent::presetSaved ("Mix A"));
    ASSERT_TRUE (server.waitForRequests (4));
    waitUntilIdle (*manager);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 4u);

    // The start event comes first, so the tracked events are at indices 1 to 3.
    const char* expectedNames[] = { "plugin_loaded", "channel_mode_changed", "view_mode_changed", "preset_saved" };
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ (eventNameOf (requests[i]), expectedNames[i]);
        EXPECT_EQ (parseBody (requests[i])["client_id"].toString(), rawValue ("analyticsClientId").toString());
    }

    EXPECT_EQ (parseBody (requests[1])["events"][0]["params"]["mode"].toString(), "Tonal/Transient");
    EXPECT_EQ (parseBody (requests[2])["events"][0]["params"]["mode"].toString(), "Oscilloscope");
    EXPECT_EQ (parseBody (requests[3])["events"][0]["params"]["name"].toString(), "Mix A");
}

TEST_F (AnalyticsManagerTest, WithoutConsentNothingIsQueuedAndNoClientIdMade)
{
    auto manager = makeManager();
    manager->trackEvent (AnalyticsEvent::editorOpened());
    manager->trackEvent (AnalyticsEvent::presetLoaded ("Init"));

    // The sender thread runs even without consent. It is trackEvent that turns the events away,
    // which lets a later consent take effect without a new manager.
    EXPECT_TRUE (manager->isThreadRunning());
    EXPECT_EQ (manager->getNumPendingEvents(), 0);
    EXPECT_TRUE (rawValue ("analyticsClientId").isVoid());

    // Once the user consents, only what is queued from then on goes out.
    setAnalyticsConsent (true);
    manager->trackEvent (AnalyticsEvent::presetLoaded ("After consent"));
    ASSERT_TRUE (server.waitForRequests (1));
    waitUntilIdle (*manager);

    const auto requests = server.getRequests();
    // Exactly one request shows that neither the two refused events nor a late "plugin_loaded" is
    // made up for after consent.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (parseBody (requests[0])["events"][0]["params"]["name"].toString(), "After consent");
}

TEST_F (AnalyticsManagerTest, ConsentWithdrawnAfterQueueingDropsTheEvent)
{
    setAnalyticsConsent (true);
    // The hold must be in place before the manager exists, or its first request could be answered
    // at once.
    server.holdRequests();
    auto manager = makeManager();
    ASSERT_TRUE (server.waitUntilHolding());   // "plugin_loaded" is on the line

    manager->trackEvent (AnalyticsEvent::editorOpened());
    // The request in flight still counts as pending, so it and the new event make 2.
    ASSERT_EQ (manager->getNumPendingEvents(), 2);
    // Consent goes while the answer is still held. In the other order the sender could already
    // have taken the second event.
    setAnalyticsConsent (false);
    server.answerWith (200, {});
    // The count can reach zero only if the second event is dropped, since the server records no
    // request for it.
    waitUntilIdle (*manager);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (eventNameOf (requests[0]), "plugin_loaded");
}

TEST_F (AnalyticsManagerTest, TheClientIdIsARandomVersion4UuidKeptAcrossStarts)
{
    setAnalyticsConsent (true);
    {
        auto first = makeManager();
        ASSERT_TRUE (server.waitForRequests (1));
        waitUntilIdle (*first);
    }

    const auto stored = rawValue ("analyticsClientId").toString();
    EXPECT_TRUE (isVersion4ClientId (stored)) << stored;

    // The server keeps its record across both managers, so the second one's request is counted
    // from here.
    const int before = server.getNumRequests();
    {
        auto second = makeManager();
        EXPECT_EQ (second->getAnalyticsClientId(), stored);
        ASSERT_TRUE (server.waitForRequests (before + 1));
        waitUntilIdle (*second);
    }

    for (const auto& request : server.getRequests())
        EXPECT_EQ (parseBody (request)["client_id"].toString(), stored);

    // A set drops duplicates, so its size equals the number of ids made only if all 200 differ.
    std::set<juce::String> made;
    for (int i = 0; i < 200; ++i)
    {
        const auto id = AnalyticsManager::makeClientId();
        EXPECT_TRUE (isVersion4ClientId (id)) << id;
        made.insert (id);
    }
    EXPECT_EQ (made.size(), 200u);
}

TEST_F (AnalyticsManagerTest, AStoredClientIdIsSentAsItIsWhateverDigitsItHolds)
{
    // Random ids that hold digits, an "e" and ten or more digits, about one in a hundred and
    // thirty: the settings file that holds one must never be taken for damaged.
    const char* const ids[] = {
        "55f5e30806434934924c98639092065c", "1792e43312234612a1ce5c02a87664fa",
        "6f57c43bb0e048699826194e0d56ca3c", "bbff9c06e592444785370c63ff379993",
    };

    // In the first id, "5e" is followed by fourteen digits, which a reader of numbers could take
    // for a huge exponent.
    for (const auto* id : ids)
    {
        // Clearing removes the previous id and the consent, so both are set again before the
        // manager is built.
        clearSettings();
        const int before = server.getNumRequests();
        setAnalyticsConsent (true);
        setAnalyticsClientId (id);

        auto manager = makeManager();
        EXPECT_EQ (manager->getAnalyticsClientId(), juce::String (id));
        manager->trackEvent (AnalyticsEvent::editorOpened());
        // Each pass adds two requests, "plugin_loaded" and "editor_opened", to those of the passes
        // before.
        ASSERT_TRUE (server.waitForRequests (before + 2)) << id;
        waitUntilIdle (*manager);

        const auto requests = server.getRequests();
        // Starts at this pass's first request, because earlier ones carry other ids.
        for (size_t i = (size_t) before; i < requests.size(); ++i)
            EXPECT_EQ (parseBody (requests[i])["client_id"].toString(), juce::String (id));

        // Consent is read back as well as the id, to show that the rest of the settings survived
        // next to it.
        EXPECT_TRUE (getAnalyticsConsent()) << id;
        EXPECT_EQ (rawValue ("analyticsClientId").toString(), juce::String (id));
    }
}

TEST_F (AnalyticsManagerTest, DestroyingDuringARequestCancelsItAndDropsTheQueue)
{
    setAnalyticsConsent (true);
    server.holdRequests();
    {
        auto manager = makeManager();
        // Makes sure that the first request is on the line, so the destructor meets a running
        // request and two events waiting behind it.
        ASSERT_TRUE (server.waitUntilHolding());
        manager->trackEvent (AnalyticsEvent::editorOpened());
        manager->trackEvent (AnalyticsEvent::viewModeChanged (0));
    }

    // The server must see the connection closed before it answers; otherwise the request could end
    // normally and prove no cancelling.
    EXPECT_TRUE (waitUntil ([&] { return server.heldConnectionWasClosedByClient(); }));
    server.answerWith (200, {});

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (eventNameOf (requests[0]), "plugin_loaded");
}

TEST_F (AnalyticsManagerTest, AnyEmptyDeploymentSettingKeepsTheSenderOff)
{
    setAnalyticsConsent (true);

    // One setting is left out at a time, then all three.
    const AnalyticsManager::Deployment cases[] = {
        { {}, testMeasurementId, testApiSecret },
        { server.getAddress(), {}, testApiSecret },
        { server.getAddress(), testMeasurementId, {} },
        {},
    };

    for (const auto& where : cases)
    {
        // The trace shows the length of the secret, not its text.
        SCOPED_TRACE (where.serviceAddress + " / " + where.measurementId + " / " + juce::String ((int) where.apiSecret.length()));
        AnalyticsManager manager (where);
        manager.trackEvent (AnalyticsEvent::editorOpened());

        EXPECT_FALSE (manager.isEnabled());
        EXPECT_FALSE (manager.isThreadRunning());
        // Consent is given, so it is the incomplete deployment that keeps the event out of the
        // queue.
        EXPECT_EQ (manager.getNumPendingEvents(), 0);
        EXPECT_TRUE (manager.getAnalyticsClientId().isEmpty());
    }

    // Checked after all the cases: none of them stored an id or reached the server.
    EXPECT_TRUE (rawValue ("analyticsClientId").isVoid());
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST (AnalyticsEventNames, EveryEventCarriesTheServiceTexts)
{
    struct Case
    {
        AnalyticsEvent event;
        const char* name;
        const char* key;       // nullptr: no parameters
        const char* value;
    };

    // Modes out of range fall back to a fixed text: channel modes 7 and -1 give "Mid/Side", the
    // text of mode 0, while view modes 9 and -1 give "Waterfall", the text of mode 2. The quotes
    // in the last name stay unescaped here, as an event holds plain text.
    const Case cases[] = {
        { AnalyticsEvent::editorOpened(), "editor_opened", nullptr, nullptr },
        { AnalyticsEvent::channelModeChanged (0), "channel_mode_changed", "mode", "Mid/Side" },
        { AnalyticsEvent::channelModeChanged (1), "channel_mode_changed", "mode", "Left/Right" },
        { AnalyticsEvent::channelModeChanged (2), "channel_mode_changed", "mode", "Tonal/Transient" },
        { AnalyticsEvent::channelModeChanged (3), "channel_mode_changed", "mode", "Mono (L+R)" },
        { AnalyticsEvent::channelModeChanged (7), "channel_mode_changed", "mode", "Mid/Side" },
        { AnalyticsEvent::channelModeChanged (-1), "channel_mode_changed", "mode", "Mid/Side" },
        { AnalyticsEvent::viewModeChanged (0), "view_mode_changed", "mode", "Spectrum" },
        { AnalyticsEvent::viewModeChanged (1), "view_mode_changed", "mode", "Oscilloscope" },
        { AnalyticsEvent::viewModeChanged (2), "view_mode_changed", "mode", "Waterfall" },
        { AnalyticsEvent::viewModeChanged (9), "view_mode_changed", "mode", "Waterfall" },
        { AnalyticsEvent::viewModeChanged (-1), "view_mode_changed", "mode", "Waterfall" },
        { AnalyticsEvent::presetLoaded ("Init"), "preset_loaded", "name", "Init" },
        { AnalyticsEvent::presetSaved ("Mix \"A\""), "preset_saved", "name", "Mix \"A\"" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.event.name);
        EXPECT_EQ (c.event.name, c.name);
        // The size check also catches an extra parameter, which the lookup by key below would
        // miss.
        EXPECT_EQ (c.event.params.size(), c.key != nullptr ? 1 : 0);
        if (c.key != nullptr)
        {
            EXPECT_EQ (c.event.params[c.key], c.value);
        }
    }

    const auto loaded = AnalyticsEvent::pluginLoaded ("1.3.8", "Unknown OS", "Standalone");
    // Joining the keys checks their order too, on which the exact body text depends.
    EXPECT_EQ (loaded.params.getAllKeys().joinIntoString (","), "version,os,format");
    EXPECT_EQ (loaded.params.getAllValues().joinIntoString (","), "1.3.8,Unknown OS,Standalone");

    using OS = juce::SystemStats::OperatingSystemType;
    // Systems other than Windows share one text. The last row asks for the machine running the
    // tests, so it holds on such a system, as does the "os" value in the expected body above.
    const std::pair<OS, const char*> systems[] = {
        { OS::Windows11, "Windows 11" }, { OS::Windows8_1, "Windows 8.1" }, { OS::WinVista, "Windows Vista" },
        { OS::Win2000, "Windows 2000" }, { OS::Linux, "Unknown OS" },      { OS::MacOSX, "Unknown OS" },
        { juce::SystemStats::getOperatingSystemType(), "Unknown OS" },
    };
    for (const auto& [os, expected] : systems)
        EXPECT_EQ (operatingSystemEventName (os), expected) << (int) os;

    using Wrapper = juce::AudioProcessor::WrapperType;
    // VST and AudioUnit v3 count as "Unknown", although VST3 and AudioUnit have texts of their
    // own.
    const std::pair<Wrapper, const char*> formats[] = {
        { Wrapper::wrapperType_VST3, "VST3" },        { Wrapper::wrapperType_AudioUnit, "AU" },
        { Wrapper::wrapperType_AAX, "AAX" },          { Wrapper::wrapperType_Standalone, "Standalone" },
        { Wrapper::wrapperType_VST, "Unknown" },      { Wrapper::wrapperType_AudioUnitv3, "Unknown" },
        { Wrapper::wrapperType_Undefined, "Unknown" },
    };
    for (const auto& [wrapper, expected] : formats)
        EXPECT_EQ (pluginFormatEventName (wrapper), expected) << (int) wrapper;
}
