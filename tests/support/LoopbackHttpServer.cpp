/*
 * Accepts loopback connections on one background thread, reads each request to its end, records
 * it, and then answers or holds it. The test thread steers this through the answer fields and
 * holdNext, which both threads touch only under the lock, while the two atomics report the state
 * of a hold without it. Blocking waits last at most pollMs, so the thread soon notices a stop or a
 * release.
 */
#include "support/LoopbackHttpServer.h"

namespace orvantis::test
{

namespace
{
    constexpr int pollMs = 20;

    // Only the number tells statuses apart: 404 and 500 both go out as "Error", and 302 as "OK".
    juce::String reasonPhrase (int status)
    {
        return status < 400 ? "OK" : "Error";
    }
}

LoopbackHttpServer::LoopbackHttpServer() : juce::Thread ("LoopbackHttpServer")
{
    // Port 0 lets the system pick a free port, so servers in parallel test runs do not collide.
    // The port is set before the thread starts and does not change afterwards, so getAddress()
    // needs no lock.
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();

    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The order matters: run() uses the listener and the other members, so the thread must have
    // ended before the socket is closed and the members are destroyed. The wait of -1 has no time
    // limit.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    listener.close();
}

juce::String LoopbackHttpServer::getAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LoopbackHttpServer::answerWith (int status, const juce::String& body)
{
    // Answer and release change under one lock, so a held request that sees holdNext cleared also
    // finds the new status and body.
    const juce::ScopedLock sl (lock);
    answerStatus = status;
    answerBody = body;
    holdNext = false;
}

void LoopbackHttpServer::holdRequests()
{
    const juce::ScopedLock sl (lock);
    holdNext = true;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int LoopbackHttpServer::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return (int) requests.size();
}

bool LoopbackHttpServer::waitForRequests (int count, int timeoutMs) const
{
    // A request counts as soon as it is recorded, which is before it is held or answered. A test
    // that needs the hold itself must use waitUntilHolding().
    return waitUntil ([&] { return getNumRequests() >= count; }, timeoutMs);
}

bool LoopbackHttpServer::waitUntilHolding (int timeoutMs) const
{
    return waitUntil ([&] { return holding.load(); }, timeoutMs);
}

//==============================================================================
void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client != nullptr)
            serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    Request request;
    if (! readRequest (client, request))
        return;

    bool hold = false;
    {
        // The lock covers only the bookkeeping. Keeping it during the hold would block
        // answerWith(), the very call that ends the hold.
        const juce::ScopedLock sl (lock);
        requests.push_back (request);
        hold = holdNext;
    }

    if (hold && ! holdUntilReleased (client))
        return;

    int status = 200;
    juce::String body;
    {
        // Read after the hold, not before it, so that a released request gets the answer that
        // released it.
        const juce::ScopedLock sl (lock);
        status = answerStatus;
        body = answerBody;
    }

    juce::String answer;
    // Content-Length counts bytes, not characters: a body of "é" has length 1 but needs 2 here, or
    // the client would stop reading too early.
    answer << "HTTP/1.1 " << status << " " << reasonPhrase (status) << "\r\n"
           << "Content-Type: application/json\r\n"
           << "Content-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n"
           << "Connection: close\r\n\r\n"
           << body;

    client.write (answer.toRawUTF8(), (int) answer.getNumBytesAsUTF8());
    client.close();
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& client, Request& request)
{
    juce::MemoryBlock received;
    int headerEnd = -1;
    int contentLength = 0;

    for (;;)
    {
        if (threadShouldExit())
            return false;

        // Tested before waiting, since a whole request may come in one chunk. With headerEnd at
        // 100 and a Content-Length of 20, reading stops once 120 bytes are in.
        if (headerEnd >= 0 && (int) received.getSize() >= headerEnd + contentLength)
            break;

        const int ready = client.waitUntilReady (true, pollMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;

        char chunk[4096];
        // A non-blocking read takes what has arrived, so a request may be spread over several
        // rounds. Zero bytes on a ready socket means that the client has closed.
        const int n = client.read (chunk, (int) sizeof (chunk), false);
        if (n <= 0)
            return false;

        received.append (chunk, (size_t) n);

        if (headerEnd < 0)
        {
            const auto text = received.toString();
            const int split = text.indexOf ("\r\n\r\n");

            if (split >= 0)
            {
                // Skips the four bytes of the blank line: a split at 60 puts the body at 64. The
                // character index serves as a byte offset, which relies on an ASCII head.
                headerEnd = split + 4;
                auto lines = juce::StringArray::fromLines (text.substring (0, split));
                request.requestLine = lines[0];

                for (int i = 1; i < lines.size(); ++i)
                    request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                         lines[i].fromFirstOccurrenceOf (":", false, false).trim());

                // Without this header the length is 0 and the request ends at the blank line.
                contentLength = request.headers.getValue ("Content-Length", "0").getIntValue();
            }
        }
    }

    request.raw = received.toString();
    request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + headerEnd, contentLength);
    return true;
}

bool LoopbackHttpServer::holdUntilReleased (juce::StreamingSocket& client)
{
    holding = true;
    bool released = false;

    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock sl (lock);
            if (! holdNext)
            {
                released = true;
                break;
            }
        }

        // Waiting on the socket paces the loop and also reveals a client that hangs up. Bytes that
        // arrive during the hold are read and dropped.
        const int ready = client.waitUntilReady (true, pollMs);
        if (ready == 0)
            continue;

        char byte;
        if (ready < 0 || client.read (&byte, 1, false) <= 0)
        {
            // Set before holding is cleared, so a test that sees the hold end can already read the
            // reason. A server shutdown leaves it untouched.
            clientClosedHeld = true;
            break;
        }
    }

    holding = false;
    return released;
}

} // namespace orvantis::test
