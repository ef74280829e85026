#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <juce_gui_basics/juce_gui_basics.h>

/** Encodes composed snapshots as PNG and writes them on a thread of its own: the encoding takes
    twice as long as the composing, and the message thread would otherwise stand still for both.
    Snapshots are written one after the other in the order given, each named after its time. */
class SnapshotWriter
{
public:
    /** The written file, or an empty file when nothing was written. */
    using Completion = std::function<void (const juce::File& written)>;

    /** Message thread. The thread starts with the first snapshot. */
    SnapshotWriter();

    /** Message thread: waits for the snapshots still to be written; their completions are still
        posted, so they must guard whatever they touch. */
    ~SnapshotWriter();

    /** Message thread: writes the image into the folder (made when missing) and then calls done
        on the message thread. */
    void write (juce::Image image, juce::File folder, juce::Time now, Completion done);

    /** Message thread: waits until every snapshot handed over has been written or has failed;
        their completions may still be queued on the message thread. For tests. */
    void waitUntilIdle();

private:
    struct Job
    {
        juce::Image image;
        juce::File folder;
        juce::Time time;
        Completion done;
    };

    class Thread;
    void runJobs();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool busy = false, stopping = false;
    std::unique_ptr<Thread> thread;

    JUCE_DECLARE_NON_COPYABLE (SnapshotWriter)
};
