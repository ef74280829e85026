#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace orvantis::test
{

/** A small HTTP server on a free loopback port, run by a thread of its own for one test. It takes
    one connection at a time, records each raw request, and either answers it with the chosen status
    and body (then closes the connection) or holds the line without answering until the client
    gives up, the test releases it with a new answer, or the server is destroyed. */
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Request
    {
        juce::String raw;          // everything received: request line, headers and body
        juce::String requestLine;  // e.g. "GET /path HTTP/1.1"
        juce::StringPairArray headers;
        juce::String body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    /** "http://127.0.0.1:" and the port: the base address to give the class under test. */
    juce::String getAddress() const;

    /** The answer to every later request, and to the one being held, which is released. */
    void answerWith (int status, const juce::String& body);
    /** Every later request is held open without an answer. */
    void holdRequests();

    std::vector<Request> getRequests() const;
    int getNumRequests() const;
    /** True once a held connection has been closed by its client. */
    bool heldConnectionWasClosedByClient() const noexcept { return clientClosedHeld.load(); }
    bool isHolding() const noexcept { return holding.load(); }

    /** Waits (polling) until at least count requests have arrived; false after timeoutMs. */
    bool waitForRequests (int count, int timeoutMs = 10000) const;
    /** Waits until a request is being held open. */
    bool waitUntilHolding (int timeoutMs = 10000) const;

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    bool readRequest (juce::StreamingSocket& client, Request& request);
    /** False when the client closed the line or the server is stopping, true once released. */
    bool holdUntilReleased (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;

    juce::CriticalSection lock;
    std::vector<Request> requests;
    int answerStatus = 200;
    juce::String answerBody;
    bool holdNext = false;

    std::atomic<bool> holding { false };
    std::atomic<bool> clientClosedHeld { false };
};

/** Polls a condition every few milliseconds until it holds or timeoutMs has passed. */
template <typename Condition>
bool waitUntil (Condition&& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

} // namespace orvantis::test
