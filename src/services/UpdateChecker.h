#pragma once

#include <atomic>
#include <functional>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "services/WebRequestSlot.h"

/** The once-a-day update check: one GET of the maker's version file on a thread of its own, the
    answer stored in the settings store and handed to the editor on the message thread. An editor
    that opens later reads the stored answer instead, without any network access.

    The site's address comes from the build settings; a build that names no site never starts the
    thread. */
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    /** Called on the message thread with the latest released version and whether it is newer. */
    using ResultCallback = std::function<void (const juce::String& latestVersion, bool updateAvailable)>;

    static constexpr const char* versionFilePath = "/plugins/orvantis/version.json";
    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int stopTimeoutMs = 2000;

    /** Any thread. The maker's web site as scheme and host ("https://" and the build's site host),
        or empty when the build names no site. The Help links use the same address. */
    static juce::String getMakerSiteAddress();

    /** The thread that constructs the processor. siteAddress is the scheme, host and optional port
        that the version file is fetched from; empty disables the check. The thread is not started. */
    explicit UpdateChecker (juce::String currentVersion, juce::String siteAddress = getMakerSiteAddress());

    /** Message thread. Clears the callback, cancels a request in flight and waits for the thread. */
    ~UpdateChecker() override;

    /** The thread that constructs the processor. Starts the check when the last successful one was
        not today; decides at most once per checker, whatever the outcome. */
    void checkIfDue();

    /** Message thread. Replaces the result callback; an empty one clears it. */
    void setCallback (ResultCallback callback);

    /** Message thread. From the stored answer: a known latest version newer than this program. */
    bool isUpdateAvailable() const;

    /** Any thread. The version of the last successful check, or empty. */
    static juce::String getLatestKnownVersion();

    /** Any thread. The current local date as "%Y-%m-%d". */
    static juce::String getTodayDateString();

    /** Any thread. -1, 0 or 1 as a is older than, equal to or newer than b, comparing the leading
        number of each "."-separated component; a missing component counts 0. */
    static int compareVersions (const juce::String& a, const juce::String& b);

private:
    void run() override;
    void handleAsyncUpdate() override;

    /** The checker's thread: the whole body of the answer, or empty on any failure or stop. */
    juce::MemoryBlock fetchVersionFile();
    void storeCheckResult (const juce::String& version);

    const juce::String currentVersion;
    const juce::String siteAddress;
    std::atomic<bool> checkStarted { false };

    WebRequestSlot request;

    mutable juce::CriticalSection stateLock;
    juce::String latestVersion;
    bool updateAvailable = false;

    juce::CriticalSection callbackLock;
    ResultCallback onResult;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
