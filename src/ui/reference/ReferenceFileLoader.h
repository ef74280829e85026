#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/ReferenceClip.h"

/** One job for the loader: analyse a file, or decode a region of the file last analysed. */
struct ReferenceLoadRequest
{
    enum Kind : int
    {
        empty = 0,
        load = 1,
        region = 2
    };

    int kind = empty;
    juce::String path;
    double startSeconds = 0.0;   // region jobs: where the region starts in the file
    double endSeconds = 0.0;
    double sampleRate = 0.0;     // region jobs: the clip's rate; 0 or less keeps the file's
    int sequence = 0;            // stamped when posted
};

/** What a load job found out about a file. */
struct ReferenceLoadResult
{
    static constexpr int numBuckets = 2048;

    juce::String path;
    double durationSeconds = 0.0;
    double sampleRate = 0.0;
    int numChannels = 0;
    float loudness = -100.0f;     // integrated loudness of the whole file in LUFS; -100 none
    std::vector<float> minPeaks;  // the overview's bucket minima (never above 0) when ok
    std::vector<float> maxPeaks;  // the bucket maxima (never below 0)
    bool ok = false;
    juce::String error;
};

/** Where a region job reads and how many samples it makes. */
struct ReferenceRegionPlan
{
    double startSeconds = 0.0;      // after clamping to the file
    double endSeconds = 0.0;
    juce::int64 firstSample = 0;    // in the file, at the file's rate
    juce::int64 numInput = 0;       // samples read from the file
    juce::int64 numOutput = 0;      // samples of the clip at the target rate
    double targetRate = 0.0;
    bool resample = false;          // false: the read samples are the clip
};

/** The region of [start, end) that a file of this duration and rate yields for a clip at hostRate
    (0 or less: the file's rate), at most 60 s long. None when nothing is left after clamping, or when
    a value is not finite or a rate lies outside what a reference file may have. */
std::optional<ReferenceRegionPlan> planReferenceRegion (double startSeconds, double endSeconds, double hostRate,
                                                        double durationSeconds, double fileRate);

/** The reference strip's background reader: measures a file in one pass (overview and loudness) and
    decodes the loop region into a clip at the host's rate, so that neither the message thread nor the
    audio thread ever waits on a file.

    One request slot: every post supersedes what waits there and turns a running job stale, and a
    stale job publishes nothing, so the newest request wins. Results and clips wait in slots until the
    strip takes them.

    Every public function is for the message thread; the loader's own thread runs the jobs. */
class ReferenceFileLoader : private juce::Thread
{
public:
    ReferenceFileLoader();
    /** Signals, wakes and waits for the thread: a job notices within one block. */
    ~ReferenceFileLoader() override;

    void postRequest (ReferenceLoadRequest request);
    /** Forgets the loaded file, the ready result and a waiting clip, then posts the load. */
    void requestLoad (const juce::String& path);
    /** A region of the loaded file; supersedes whatever waits or runs, even without a loaded file. */
    void requestRegion (double startSeconds, double endSeconds, double sampleRate);
    /** Empties every slot; a running job turns stale. */
    void clear();

    /** Copies out the published result once; false when none is ready. */
    bool takeResult (ReferenceLoadResult& destination);
    /** The decoded region waiting to be taken, or null. */
    std::unique_ptr<ReferenceClip> takeClip();

    /** Any thread: whether a newer request or a clear came after this one. */
    bool isRequestStale (const ReferenceLoadRequest& request) const;

    /** Loader thread: called after every block a job reads. Tests hold a job there to see what
        it does next; set it before the request whose job it should see. */
    std::function<void()> onBlockRead;

    /** Samples read per block: jobs check for a newer request and for the exit between blocks. */
    static constexpr int blockSize = 32768;
    /** The longest region decoded, in seconds. */
    static constexpr double maxRegionSeconds = 60.0;

private:
    void run() override;
    void analyseFile (const ReferenceLoadRequest& request);
    bool walkFile (const ReferenceLoadRequest& request, juce::AudioFormatReader& reader, ReferenceLoadResult& result);
    void publishResult (const ReferenceLoadRequest& request, const ReferenceLoadResult& local);
    void decodeRegion (const ReferenceLoadRequest& request);
    std::unique_ptr<ReferenceClip> makeClip (const ReferenceLoadRequest& request, const ReferenceLoadResult& file);
    void publishClip (const ReferenceLoadRequest& request, std::unique_ptr<ReferenceClip> newClip);
    bool shouldAbandon (const ReferenceLoadRequest& request) const;

    juce::AudioFormatManager formatManager;

    juce::CriticalSection lock;
    ReferenceLoadRequest pendingRequest;
    int currentSequence = 0;
    ReferenceLoadResult loadedFile;
    ReferenceLoadResult result;
    bool resultReady = false;
    std::unique_ptr<ReferenceClip> clip;

    JUCE_DECLARE_NON_COPYABLE (ReferenceFileLoader)
};
