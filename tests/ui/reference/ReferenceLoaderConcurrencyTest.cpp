// The loader's sequencing with its real thread: the newest request wins, a clear discards running
// work, and a region job clamps and resamples as planned. Also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "ReferenceTestFixtures.h"

using namespace orvantis::test;

namespace
{
/** A few files long enough that a load job spans many blocks. */
struct LongFiles
{
    // Stays above a and b: members are initialised in declaration order, and the initialisers of a
    // and b already call folder.file().
    FixtureFolder folder;
    juce::File a = folder.file ("a.wav"), b = folder.file ("b.wav");

    LongFiles()
    {
        // Sizes and rates differ on purpose for the checks below: a holds 90 s at 44100 Hz, which
        // is 3,969,000 frames, and b 20 s at 48000 Hz, which is 960,000. A result's sample rate
        // alone then tells which file it came from.
        const auto noise = makePinkNoise (44100, 90.0, 0.2f);
        writeWithJuce (a, noise, 44100, 16);
        writeWithJuce (b, makeSine (48000, 20.0, 1000.0, 0.5f), 48000, 16);
    }
};
} // namespace

TEST (ReferenceLoaderConcurrency, ASecondLoadSupersedesTheFirst)
{
    LongFiles files;
    ReferenceFileLoader loader;

    for (int round = 0; round < 3; ++round)
    {
        loader.requestLoad (files.a.getFullPathName());
        // Waits 0, 20 and 40 ms, so the second request arrives at a different point of the first
        // one's work in each round.
        std::this_thread::sleep_for (std::chrono::milliseconds (round * 20));
        loader.requestLoad (files.b.getFullPathName());

        ReferenceLoadResult result;
        ASSERT_TRUE (waitForResult (loader, result));
        EXPECT_EQ (result.path, files.b.getFullPathName());
        EXPECT_DOUBLE_EQ (result.sampleRate, 48000.0);

        // Nothing of the first file arrives later.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        // waitForResult has already taken b's result, so anything found here would be a second
        // delivery, such as a late one for a.
        EXPECT_FALSE (loader.takeResult (result));
    }
}

TEST (ReferenceLoaderConcurrency, ARegionPostedDuringALoadProducesNothing)
{
    LongFiles files;
    ReferenceFileLoader loader;

    loader.requestLoad (files.a.getFullPathName());
    loader.requestRegion (0.0, 10.0, 48000.0);

    // The region superseded the load, and without a loaded file it decodes nothing.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    ReferenceLoadResult result;
    EXPECT_FALSE (loader.takeResult (result));
    // Results and clips are taken through separate calls, so both are checked: the load must leave
    // no result and the region no clip.
    EXPECT_EQ (loader.takeClip(), nullptr);

    // Asked in the right order, the same file yields its clip.
    loader.requestLoad (files.b.getFullPathName());
    ASSERT_TRUE (waitForResult (loader, result));
    // A host rate of 0 keeps the file's own rate, so the clip has (4 - 2) * 48000 = 96000 frames.
    loader.requestRegion (2.0, 4.0, 0.0);
    auto clip = waitForClip (loader);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->buffer.getNumSamples(), 96000);
}

TEST (ReferenceLoaderConcurrency, ARegionServesOnlyTheLoadedFileAsThePlatformNamesIt)
{
    LongFiles files;
    ReferenceFileLoader loader;
    loader.requestLoad (files.b.getFullPathName());
    ReferenceLoadResult result;
    ASSERT_TRUE (waitForResult (loader, result));

    // On Linux a name that differs in case is another file.
    ReferenceLoadRequest other;
    // Built by hand because requestRegion takes no path, while here the path is what is tested.
    // The start and the host rate keep their defaults, and the one second asked for is expected as
    // 48000 frames at b's own rate.
    other.kind = ReferenceLoadRequest::region;
    other.path = files.b.getParentDirectory().getChildFile ("B.wav").getFullPathName();
    other.endSeconds = 1.0;
    loader.postRequest (other);
    // That no clip comes can only be seen by giving the thread time to produce one.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (loader.takeClip(), nullptr);

    // Only the path changes between the two posts, so the clip that now arrives shows that the
    // path alone decided the first outcome.
    other.path = files.b.getFullPathName();
    loader.postRequest (other);
    auto clip = waitForClip (loader);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->buffer.getNumSamples(), 48000);
}

TEST (ReferenceLoaderConcurrency, AClearDuringARegionDiscardsIt)
{
    LongFiles files;
    ReferenceFileLoader loader;
    loader.requestLoad (files.a.getFullPathName());
    ReferenceLoadResult result;
    ASSERT_TRUE (waitForResult (loader, result));

    for (int round = 0; round < 5; ++round)
    {
        // A long job: 60 s at 44100 Hz is 2,646,000 frames to read, and 5,760,000 to produce at
        // 96000 Hz.
        loader.requestRegion (10.0, 70.0, 96000.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (round * 5));
        loader.clear();
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (loader.takeClip(), nullptr);
    EXPECT_FALSE (loader.takeResult (result));

    // The cleared loader has no file: a region finds nothing to decode.
    loader.requestRegion (0.0, 1.0, 0.0);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (loader.takeClip(), nullptr);
}

TEST (ReferenceLoaderConcurrency, DestroyingTheLoaderDuringAJobEndsItPromptly)
{
    // A job is held after its first block until the destructor asks the thread to end; from there
    // it must read nothing more, where the whole file or region is scores of blocks.
    LongFiles files;
    // Rounded up, since a last, partly filled block is still one read. Both counts only serve the
    // failure message.
    const auto blocksInFile = (int) std::ceil (90.0 * 44100.0 / ReferenceFileLoader::blockSize);
    // Counted at the file's rate, which the region below keeps by asking for a host rate of 0.
    const auto blocksInRegion = (int) std::ceil (60.0 * 44100.0 / ReferenceFileLoader::blockSize);

    for (const bool region : { false, true })
    {
        SCOPED_TRACE (region ? "region" : "load");
        // Held by pointer so that the test can destroy the loader at a chosen moment, in the
        // middle of a job.
        auto loader = std::make_unique<ReferenceFileLoader>();
        // A region needs a loaded file. This load has to finish before onBlockRead is set, or its
        // blocks would be counted and its first one held.
        if (region)
        {
            loader->requestLoad (files.a.getFullPathName());
            ReferenceLoadResult result;
            ASSERT_TRUE (waitForResult (*loader, result));
            ASSERT_TRUE (result.ok);
        }

        // Atomic because the callback counts on the loader's thread while the test reads the value
        // on its own.
        std::atomic<int> blocks { 0 };
        juce::WaitableEvent firstBlockRead;
        // Set before the job is posted, so that the job's very first block is seen.
        loader->onBlockRead = [&]
        {
            // The first call gets 1 and goes on to hold the job. Later calls return at once, so a
            // loader that kept reading would run on and show up in the count instead of blocking
            // here.
            if (++blocks > 1)
                return;
            firstBlockRead.signal();
            // Asks about the thread that runs the callback, which is the loader's. The flag turns
            // true when the destructor tells that thread to end, and until then the job stays
            // inside its first block.
            while (! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        };

        if (region)
            loader->requestRegion (0.0, 60.0, 0.0);
        else
            loader->requestLoad (files.a.getFullPathName());

        // Makes sure the job is really inside its first block before the loader goes. After 10 s
        // without a block the wait returns false and the test fails.
        ASSERT_TRUE (firstBlockRead.wait (10000));
        loader.reset();

        EXPECT_EQ (blocks.load(), 1) << "of " << (region ? blocksInRegion : blocksInFile) << " blocks";
    }
}

TEST (ReferenceRegionPlan, ClampsAndCountsAsPlanned)
{
    // One call and its expected plan, with times in seconds and rates in Hz. Where made is false,
    // the planned columns are not read.
    struct Case
    {
        const char* name;
        double start, end, host, duration, fileRate;
        bool made;
        double plannedStart, plannedEnd;
        juce::int64 numInput, numOutput;
    };

    // The counts are the kept length times the rate. 50 to 200 s is cut to 60 s, so 50 to 110 s,
    // and 60 * 44100 = 2,646,000. Ten seconds from 44100 to 48000 Hz read 441,000 frames and give
    // 480,000. The largest region is 60 * 768000 = 46,080,000 frames.
    const Case cases[] = {
        { "clamped to 60 s",       50.0, 200.0, 0.0,     180.0, 44100.0, true, 50.0, 110.0, 2646000, 2646000 },
        { "negative start",        -5.0, 10.0,  0.0,     180.0, 44100.0, true, 0.0,  10.0,  441000,  441000 },
        { "start at the end",      180.0, 190.0, 0.0,    180.0, 44100.0, false, 0, 0, 0, 0 },
        { "start past the end",    200.0, 210.0, 0.0,    180.0, 44100.0, false, 0, 0, 0, 0 },
        { "end before start",      20.0, 10.0,  0.0,     180.0, 44100.0, false, 0, 0, 0, 0 },
        { "44.1 to 48 kHz",        0.0, 10.0,   48000.0, 180.0, 44100.0, true, 0.0,  10.0,  441000,  480000 },
        { "same rate",             1.0, 2.0,    48000.0, 5.0,   48000.0, true, 1.0,  2.0,   48000,   48000 },
        { "not a number",          std::nan (""), 2.0, 0.0, 5.0, 48000.0, false, 0, 0, 0, 0 },
        { "infinite end",          0.0, HUGE_VAL, 0.0,   5.0,   48000.0, false, 0, 0, 0, 0 },
        { "host rate not a number", 0.0, 2.0, std::nan (""), 5.0, 48000.0, false, 0, 0, 0, 0 },
        { "host rate absurd",      0.0, 2.0,    1.0e12,  5.0,   48000.0, false, 0, 0, 0, 0 },
        { "file rate absurd",      0.0, 2.0,    48000.0, 5.0,   1.0,     false, 0, 0, 0, 0 },
        { "largest region",        0.0, 100.0,  768000.0, 100.0, 768000.0, true, 0.0, 60.0, 46080000, 46080000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto plan = planReferenceRegion (c.start, c.end, c.host, c.duration, c.fileRate);
        // An assertion rather than an expectation, because the lines below dereference the plan.
        ASSERT_EQ (plan.has_value(), c.made);
        if (! c.made)
            continue;
        EXPECT_DOUBLE_EQ (plan->startSeconds, c.plannedStart);
        EXPECT_DOUBLE_EQ (plan->endSeconds, c.plannedEnd);
        EXPECT_EQ (plan->numInput, c.numInput);
        EXPECT_EQ (plan->numOutput, c.numOutput);
        // Resampling is expected exactly when the counts differ: not for a host rate of 0, nor for
        // a host rate equal to the file's.
        EXPECT_EQ (plan->resample, c.numInput != c.numOutput);
    }
}
