/*
 * Looks up the newest published version at most once per checker and tells the owner on the
 * message thread whether it is newer than the running one. checkIfDue starts the thread when no
 * result has been stored today; run then fetches a JSON body, extracts its version, writes it to
 * the settings and leaves the result under stateLock for handleAsyncUpdate to pass to the
 * callback. isUpdateAvailable works from the stored version instead, so it needs no network and
 * also answers from an earlier session's result.
 */
#include "services/UpdateChecker.h"

#include "services/SettingsStore.h"

#ifndef ORVANTIS_SITE_HOST
 #define ORVANTIS_SITE_HOST ""
#endif

namespace
{
    /** The leading decimal number of a version component: optional white space and sign, then
        digits up to the first other character; none gives 0. */
    juce::int64 leadingNumber (const juce::String& component)
    {
        auto p = component.getCharPointer();

        while (p.isWhitespace())
            ++p;

        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;

        // Saturates far beyond any real version, so that a long run of digits cannot overflow.
        juce::int64 value = 0;
        // The cap keeps the next step in range: 2^53 * 10 + 9 is about 9 * 10^16, well inside 64
        // bits.
        for (; p.isDigit(); ++p)
            value = juce::jmin (value * 10 + (juce::int64) (*p - '0'), (juce::int64) 1 << 53);

        return negative ? -value : value;
    }

    /** The member "version" of a JSON object as text, or empty for anything else. The body comes
        off the network, so it is checked as UTF-8 before JUCE's strings read it. */
    juce::String parseVersionMember (const juce::MemoryBlock& body)
    {
        const auto* data = static_cast<const char*> (body.getData());
        const auto size = (int) body.getSize();

        if (size <= 0 || ! juce::CharPointer_UTF8::isValidString (data, size))
            return {};

        juce::var parsed;
        if (juce::JSON::parse (juce::String::fromUTF8 (data, size), parsed).failed())
            return {};

        // A body that is valid JSON but not an object, such as an array, falls through to the
        // empty result.
        if (auto* object = parsed.getDynamicObject())
            return object->getProperty ("version").toString();

        return {};
    }
}

//==============================================================================
juce::String UpdateChecker::getMakerSiteAddress()
{
    const juce::String host (ORVANTIS_SITE_HOST);
    return host.isEmpty() ? juce::String() : "https://" + host;
}

UpdateChecker::UpdateChecker (juce::String version, juce::String address)
    : juce::Thread ("Orvantis UpdateChecker"),
      currentVersion (std::move (version)),
      siteAddress (std::move (address))
{
}

UpdateChecker::~UpdateChecker()
{
    setCallback ({});
    // The thread must end before the pending update is cancelled, since run() could otherwise post
    // a new one after the cancel.
    WebRequestSlot::stopWithoutKilling (*this, request, stopTimeoutMs);
    cancelPendingUpdate();
}

void UpdateChecker::checkIfDue()
{
    bool expected = false;
    // The first call uses up the flag even when no check turns out to be due, so a session that
    // runs past midnight does not check again.
    if (! checkStarted.compare_exchange_strong (expected, true))
        return;

    if (siteAddress.isEmpty())
        return;

    // The date is stored only together with a parsed version, so after a failed fetch the next
    // checker tries again the same day.
    if (getLastUpdateCheckDate() != getTodayDateString())
        startThread (juce::Thread::Priority::normal);
}

void UpdateChecker::setCallback (ResultCallback callback)
{
    const juce::ScopedLock sl (callbackLock);
    onResult = std::move (callback);
}

bool UpdateChecker::isUpdateAvailable() const
{
    const auto latest = getLatestKnownVersion();
    return latest.isNotEmpty() && compareVersions (latest, currentVersion) > 0;
}

juce::String UpdateChecker::getLatestKnownVersion()
{
    // Without the leading :: the name would find this member and call itself for ever.
    return ::getLatestKnownVersion();
}

juce::String UpdateChecker::getTodayDateString()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
}

// Compares numerically, component by component, with missing ones as 0: "1.10" against "1.9" gives
// 1, "1.2" against "1.2.0" gives 0, and "2.0-beta" equals "2.0" because text after the digits is
// ignored.
int UpdateChecker::compareVersions (const juce::String& a, const juce::String& b)
{
    // Tokenising keeps empty components: "1..2" has three.
    juce::StringArray left, right;
    left.addTokens (a, ".", {});
    right.addTokens (b, ".", {});

    for (int i = 0; i < juce::jmax (left.size(), right.size()); ++i)
    {
        const auto x = i < left.size() ? leadingNumber (left[i]) : 0;
        const auto y = i < right.size() ? leadingNumber (right[i]) : 0;

        if (x != y)
            return x < y ? -1 : 1;
    }

    return 0;
}

//==============================================================================
void UpdateChecker::run()
{
    const auto body = fetchVersionFile();

    // The status code is not examined: an error page that still names a version counts.
    if (threadShouldExit() || body.isEmpty())
        return;

    const auto version = parseVersionMember (body);

    if (version.isEmpty())
        return;

    storeCheckResult (version);

    {
        const juce::ScopedLock sl (stateLock);
        latestVersion = version;
        updateAvailable = compareVersions (version, currentVersion) > 0;
    }

    triggerAsyncUpdate();
}

juce::MemoryBlock UpdateChecker::fetchVersionFile()
{
    juce::WebInputStream stream (juce::URL (siteAddress + versionFilePath), false);
    stream.withConnectionTimeout (connectionTimeoutMs);

    juce::MemoryBlock body;

    if (! request.publish (stream, *this))
        return body;

    if (stream.connect (nullptr) && ! threadShouldExit())
        stream.readIntoMemoryBlock (body);

    // The stream is a local, so the slot is cleared before the return destroys it.
    request.clear();
    return body;
}

void UpdateChecker::storeCheckResult (const juce::String& version)
{
    // Holds the settings lock to the end of the scope, so nothing called here may open the store
    // again; getTodayDateString only reads the clock.
    ScopedSettings settings;
    settings->setValue (SettingsKeys::lastUpdateCheckDate, getTodayDateString());
    settings->setValue (SettingsKeys::latestKnownVersion, version);
    settings->saveIfNeeded();
}

void UpdateChecker::handleAsyncUpdate()
{
    juce::String version;
    bool available = false;
    {
        const juce::ScopedLock sl (stateLock);
        version = latestVersion;
        available = updateAvailable;
    }

    ResultCallback callback;
    {
        const juce::ScopedLock sl (callbackLock);
        // Calling a copy outside the lock lets the callback replace itself through setCallback
        // without destroying the function being run.
        callback = onResult;
    }

    if (callback)
        callback (version, available);
}
