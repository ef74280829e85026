/*
 * Hands finished images from the message thread to one worker over a queue, and posts each result
 * back to the message thread. The queue and both flags are touched only under the lock. One
 * condition variable serves both directions: it wakes the worker for a job or for closing, and it
 * wakes a waiter when a job is done.
 */
#include "ui/editor/SnapshotWriter.h"

#include "ui/editor/ViewSnapshot.h"

class SnapshotWriter::Thread : public juce::Thread
{
public:
    explicit Thread (SnapshotWriter& w) : juce::Thread ("Snapshot writer"), writer (w) {}
    void run() override { writer.runJobs(); }

private:
    SnapshotWriter& writer;
};

SnapshotWriter::SnapshotWriter() = default;

SnapshotWriter::~SnapshotWriter()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    changed.notify_all();
    if (thread != nullptr)
        thread->waitForThreadToExit (-1);
}

void SnapshotWriter::write (juce::Image image, juce::File folder, juce::Time now, Completion done)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        jobs.push_back ({ std::move (image), std::move (folder), now, std::move (done) });
    }
    changed.notify_all();

    if (thread == nullptr)
    {
        thread = std::make_unique<Thread> (*this);
        thread->startThread();
    }
}

void SnapshotWriter::waitUntilIdle()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return jobs.empty() && ! busy; });
}

void SnapshotWriter::runJobs()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        // Whatever was handed over is still written when the writer closes.
        changed.wait (guard, [this] { return stopping || ! jobs.empty(); });
        if (jobs.empty())
            return;

        auto job = std::move (jobs.front());
        jobs.pop_front();
        // Set under the same lock as the pop, so a waiter never sees an empty queue while a
        // picture is still being written.
        busy = true;
        guard.unlock();

        const auto written = writeSnapshotInto (job.image, job.folder, job.time);
        job.image = {};
        juce::MessageManager::callAsync ([done = std::move (job.done), written] { if (done != nullptr) done (written); });

        guard.lock();
        busy = false;
        changed.notify_all();
    }
}
