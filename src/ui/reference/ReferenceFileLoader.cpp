/*
 * Analyses reference files and decodes regions of them on one background thread, handing the
 * outcomes over through fields guarded by `lock`. A load runs through analyseFile and walkFile to
 * publishResult, which keeps the file's facts in loadedFile. A region needs those facts first,
 * then runs through makeClip to publishClip. Every request takes a new sequence number, and a job
 * whose number is no longer current stops between blocks and publishes nothing. Callers collect
 * the outcomes with takeResult and takeClip.
 */
#include "ui/reference/ReferenceFileLoader.h"

#include <cmath>
#include <new>

#include "dsp/LoudnessAnalyzer.h"
#include "ui/reference/ReferenceAudioFormats.h"

namespace
{
const juce::String unreadableError ("Unsupported or unreadable file");
const juce::String noAudioError ("File contains no audio");

bool isAcceptedRate (double rate) noexcept
{
    return std::isfinite (rate) && rate >= ReferenceAudioFormats::minSampleRate && rate <= ReferenceAudioFormats::maxSampleRate;
}

/** Decoders may hand out NaN or infinity from damaged data; none of it may reach the player. */
void replaceNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace

// Turns a region in seconds into sample counts, or nothing when no whole input sample is left.
// With start 10, end 20, duration 15, a 96000 Hz file and a 48000 Hz host, the region becomes 10
// to 15 s: firstSample 960000, numInput 480000, numOutput 240000. A host rate of 0 or less means
// the file's own rate is kept.
std::optional<ReferenceRegionPlan> planReferenceRegion (double start, double end, double hostRate, double duration, double fileRate)
{
    if (! std::isfinite (start) || ! std::isfinite (end) || ! std::isfinite (hostRate) || ! std::isfinite (duration)
        || ! isAcceptedRate (fileRate) || duration <= 0.0)
        return std::nullopt;

    // A host rate above 0 must be one a device can run at: it sizes the clip.
    if (hostRate > 0.0 && ! isAcceptedRate (hostRate))
        return std::nullopt;

    ReferenceRegionPlan plan;
    plan.targetRate = hostRate > 0.0 ? hostRate : fileRate;
    plan.startSeconds = start < 0.0 ? 0.0 : std::min (duration, start);
    // An end before the start collapses to an empty region, which the check below turns down, as
    // it does a start at or past the duration.
    plan.endSeconds = plan.startSeconds > end ? plan.startSeconds : std::min (duration, end);
    if (plan.endSeconds - plan.startSeconds > ReferenceFileLoader::maxRegionSeconds)
        plan.endSeconds = plan.startSeconds + ReferenceFileLoader::maxRegionSeconds;

    if (! (plan.startSeconds < plan.endSeconds))
        return std::nullopt;

    // The cast rounds down, so a region shorter than one sample gives 0 and is refused.
    plan.numInput = (juce::int64) ((plan.endSeconds - plan.startSeconds) * fileRate);
    if (plan.numInput <= 0)
        return std::nullopt;

    plan.firstSample = (juce::int64) (plan.startSeconds * fileRate);
    plan.resample = std::abs (fileRate - plan.targetRate) >= 1e-6;
    // Dividing by the rate ratio can round down to 0: one sample from 96000 to 48000 Hz gives 0.5,
    // which is raised to 1 so that the clip is not empty.
    plan.numOutput = plan.resample ? std::max ((juce::int64) 1, (juce::int64) ((double) plan.numInput / (fileRate / plan.targetRate)))
                                   : plan.numInput;
    return plan;
}

//==============================================================================
ReferenceFileLoader::ReferenceFileLoader()
    : juce::Thread ("Orvantis Reference Loader")
{
    // Registered before the thread starts, because its first job already opens files through
    // formatManager.
    ReferenceAudioFormats::registerFormats (formatManager);
    startThread (juce::Thread::Priority::low);
}

ReferenceFileLoader::~ReferenceFileLoader()
{
    // JUCE's stopThread would kill a thread that overruns its time-out, leaving the lock or an
    // allocation half-done; every job checks the exit request between blocks, so waiting is short.
    signalThreadShouldExit();
    // An idle thread sleeps in wait (-1) and would not see the exit request without this.
    notify();
    waitForThreadToExit (-1);
}

// There is one pending slot, so a newer request replaces one not yet started. Raising the sequence
// under the same lock also makes the running job stale, whatever its kind: a region posted during
// a load ends that load.
void ReferenceFileLoader::postRequest (ReferenceLoadRequest request)
{
    {
        const juce::ScopedLock sl (lock);
        request.sequence = ++currentSequence;
        pendingRequest = std::move (request);
    }
    notify();
}

void ReferenceFileLoader::requestLoad (const juce::String& path)
{
    {
        // With loadedFile emptied, a region asked for before the new file is analysed carries an
        // empty path, and decodeRegion ignores it.
        const juce::ScopedLock sl (lock);
        loadedFile = {};
        resultReady = false;
        clip.reset();
    }

    ReferenceLoadRequest request;
    request.kind = ReferenceLoadRequest::load;
    request.path = path;
    postRequest (std::move (request));
}

void ReferenceFileLoader::requestRegion (double startSeconds, double endSeconds, double sampleRate)
{
    ReferenceLoadRequest request;
    request.kind = ReferenceLoadRequest::region;
    request.startSeconds = startSeconds;
    request.endSeconds = endSeconds;
    request.sampleRate = sampleRate;
    {
        // The path is taken from the file loaded now, so that decodeRegion can tell whether it is
        // still the loaded one when the job runs.
        const juce::ScopedLock sl (lock);
        request.path = loadedFile.path;
    }
    postRequest (std::move (request));
}

void ReferenceFileLoader::clear()
{
    const juce::ScopedLock sl (lock);
    // No request carries this number, so a job still running finds itself stale and cannot publish
    // into the cleared fields.
    ++currentSequence;
    pendingRequest = {};
    loadedFile = {};
    result = {};
    resultReady = false;
    clip.reset();
}

bool ReferenceFileLoader::takeResult (ReferenceLoadResult& destination)
{
    const juce::ScopedLock sl (lock);
    if (! resultReady)
        return false;

    destination = result;
    resultReady = false;
    return true;
}

// Moving out leaves `clip` null, so a second call gives null until another clip is published.
std::unique_ptr<ReferenceClip> ReferenceFileLoader::takeClip()
{
    const juce::ScopedLock sl (lock);
    return std::move (clip);
}

bool ReferenceFileLoader::isRequestStale (const ReferenceLoadRequest& request) const
{
    const juce::ScopedLock sl (lock);
    return currentSequence != request.sequence;
}

bool ReferenceFileLoader::shouldAbandon (const ReferenceLoadRequest& request) const
{
    return threadShouldExit() || isRequestStale (request);
}

//==============================================================================
void ReferenceFileLoader::run()
{
    while (! threadShouldExit())
    {
        ReferenceLoadRequest request;
        {
            // The request is copied and its slot emptied in one locked step, so it runs once and
            // one posted later is not lost. After a job the loop looks here again before it
            // sleeps, and a notify that arrives just before wait() makes that wait return at once.
            const juce::ScopedLock sl (lock);
            request = pendingRequest;
            pendingRequest.kind = ReferenceLoadRequest::empty;
        }

        if (request.kind == ReferenceLoadRequest::empty)
            wait (-1);
        else if (request.kind == ReferenceLoadRequest::load)
            analyseFile (request);
        else
            decodeRegion (request);
    }
}

// Publishes failures as well as successes, so the caller gets an error text for a file that cannot
// be read; only an abandoned job ends without a result.
void ReferenceFileLoader::analyseFile (const ReferenceLoadRequest& request)
{
    ReferenceLoadResult local;
    local.path = request.path;

    try
    {
        // The file's length is learnt here once; regions later read within it.
        auto reader = ReferenceAudioFormats::openReader (formatManager, juce::File (request.path),
                                                         ReferenceAudioFormats::Length::countDecodedFrames);
        const auto check = reader != nullptr ? ReferenceAudioFormats::checkHeader (*reader)
                                             : ReferenceAudioFormats::HeaderCheck::unsupported;

        if (check == ReferenceAudioFormats::HeaderCheck::noAudio)
            local.error = noAudioError;
        else if (check == ReferenceAudioFormats::HeaderCheck::unsupported)
            local.error = unreadableError;
        else if (! walkFile (request, *reader, local))
            return;  // abandoned: a newer request or the exit came first
    }
    catch (const std::bad_alloc&)
    {
        // A file too large for memory fails alone; the program goes on.
        local = {};
        // walkFile may have filled part of the result before memory ran out, so everything is
        // reset and the path set again.
        local.path = request.path;
        local.error = unreadableError;
    }

    publishResult (request, local);
}

// Reads the whole file block by block for its loudness and its waveform peaks. False means
// abandoned, and `local` is then only partly filled. The divisions by length and rate rely on
// checkHeader having refused zero for both.
bool ReferenceFileLoader::walkFile (const ReferenceLoadRequest& request, juce::AudioFormatReader& reader, ReferenceLoadResult& local)
{
    const juce::int64 length = reader.lengthInSamples;
    local.sampleRate = reader.sampleRate;
    local.numChannels = (int) reader.numChannels;
    local.durationSeconds = (double) length / reader.sampleRate;
    // Starting from 0 keeps every minimum at or below 0 and every maximum at or above it; a bucket
    // that no sample falls in, as in a file with fewer samples than buckets, stays flat.
    local.minPeaks.assign (ReferenceLoadResult::numBuckets, 0.0f);
    local.maxPeaks.assign (ReferenceLoadResult::numBuckets, 0.0f);

    auto analyzer = std::make_unique<LoudnessAnalyzer>();
    analyzer->prepare (reader.sampleRate);

    juce::AudioBuffer<float> block (2, blockSize);
    const double bucketsPerSample = (double) ReferenceLoadResult::numBuckets / (double) length;

    for (juce::int64 position = 0; position < length;)
    {
        if (shouldAbandon (request))
            return false;

        const int n = (int) std::min ((juce::int64) blockSize, length - position);
        block.clear();
        // JUCE copies a mono file into both channels; of a wider file the first two channels are
        // read.
        reader.read (&block, 0, n, position, true, true);
        if (onBlockRead != nullptr)
            onBlockRead();

        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        // Done before the analyzer and the peaks see the block, so one damaged sample cannot spoil
        // the figures for the whole file.
        replaceNonFinite (left, n);
        replaceNonFinite (right, n);

        analyzer->process (left, right, n);

        for (int j = 0; j < n; ++j)
        {
            // Maps the file evenly onto the buckets: the sample halfway through lands in the
            // middle one. The limit keeps a product rounded up at the very end inside the arrays.
            const int bucket = juce::jlimit (0, ReferenceLoadResult::numBuckets - 1,
                                             (int) ((double) (position + j) * bucketsPerSample));
            // The waveform shows the mean of both channels, so 0.5 on the left and -0.5 on the
            // right draw as 0.
            const float v = (left[j] + right[j]) * 0.5f;
            local.minPeaks[(size_t) bucket] = std::min (local.minPeaks[(size_t) bucket], v);
            local.maxPeaks[(size_t) bucket] = std::max (local.maxPeaks[(size_t) bucket], v);
        }

        position += n;
    }

    // A loudness that is not finite is stored as -100, so later arithmetic on it stays finite.
    const float loudness = analyzer->getIntegratedLufs();
    local.loudness = std::isfinite (loudness) ? loudness : -100.0f;
    local.ok = true;
    return true;
}

void ReferenceFileLoader::publishResult (const ReferenceLoadRequest& request, const ReferenceLoadResult& local)
{
    // Check and store share one lock, so no request can slip in between them and receive an older
    // file's result.
    const juce::ScopedLock sl (lock);
    if (currentSequence != request.sequence)
        return;

    result = local;
    resultReady = true;
    if (local.ok)
        loadedFile = local;
}

//==============================================================================
void ReferenceFileLoader::decodeRegion (const ReferenceLoadRequest& request)
{
    ReferenceLoadResult file;
    {
        // Copied so that the decoding below works from one consistent set of facts without holding
        // the lock.
        const juce::ScopedLock sl (lock);
        file = loadedFile;
    }

    // Files are compared as the platform names them: on Linux two names that differ in case are
    // two files.
    if (! file.ok || request.path.isEmpty() || juce::File (file.path) != juce::File (request.path))
        return;

    try
    {
        if (auto newClip = makeClip (request, file))
            publishClip (request, std::move (newClip));
    }
    catch (const std::bad_alloc&)
    {
        // The region fails alone: no clip, and whatever plays keeps playing.
    }
}

// Reads the region into memory, cleans it and, when the rates differ, resamples it to the target
// rate. Null when the file cannot be opened, the region is empty or the job was abandoned.
std::unique_ptr<ReferenceClip> ReferenceFileLoader::makeClip (const ReferenceLoadRequest& request, const ReferenceLoadResult& file)
{
    // The default length check spares a FLAC file a second full decode; the region is bounded by
    // the duration measured at load time instead.
    auto reader = ReferenceAudioFormats::openReader (formatManager, juce::File (request.path));
    if (reader == nullptr || ReferenceAudioFormats::checkHeader (*reader) != ReferenceAudioFormats::HeaderCheck::ok)
        return {};

    const double fs = reader->sampleRate;
    const auto plan = planReferenceRegion (request.startSeconds, request.endSeconds, request.sampleRate, file.durationSeconds, fs);
    if (! plan.has_value())
        return {};

    const int numInput = (int) plan->numInput;   // at most 60 s at 768 kHz
    juce::AudioBuffer<float> read (2, numInput);
    read.clear();

    for (int done = 0; done < numInput;)
    {
        if (shouldAbandon (request))
            return {};

        const int n = std::min (blockSize, numInput - done);
        reader->read (&read, done, n, plan->firstSample + done, true, true);
        if (onBlockRead != nullptr)
            onBlockRead();
        done += n;
    }

    // This must come before resampling, where the interpolator would spread one bad sample over
    // its neighbours.
    for (int ch = 0; ch < 2; ++ch)
        replaceNonFinite (read.getWritePointer (ch), numInput);

    auto newClip = std::make_unique<ReferenceClip>();
    newClip->startSeconds = plan->startSeconds;
    newClip->sourceSampleRate = fs;
    newClip->loudnessLufs = file.loudness;

    if (! plan->resample)
    {
        newClip->buffer = std::move (read);
        return newClip;
    }

    const int numOutput = (int) plan->numOutput;
    // Input samples used per output sample: 96000 to 48000 Hz gives 2, so a block of n outputs
    // uses about 2n inputs.
    const double ratio = fs / plan->targetRate;
    newClip->buffer.setSize (2, numOutput);
    newClip->buffer.clear();

    for (int ch = 0; ch < 2; ++ch)
    {
        // The interpolator carries its recent input from block to block, so each channel has its
        // own, kept across the whole loop.
        juce::LagrangeInterpolator interpolator;
        interpolator.reset();
        const float* in = read.getReadPointer (ch);
        float* out = newClip->buffer.getWritePointer (ch);
        int consumed = 0;

        for (int made = 0; made < numOutput;)
        {
            if (shouldAbandon (request))
                return {};

            // Past the last input sample the interpolator is fed silence; it must never be handed
            // an empty input, which it would still read one sample of.
            static const float silence = 0.0f;
            const int n = std::min (blockSize, numOutput - made);
            const int available = numInput - consumed;
            // process returns how many input samples it used; the limit keeps `in + consumed` from
            // passing the end of the input.
            if (available > 0)
                consumed = std::min (numInput, consumed + interpolator.process (ratio, in + consumed, out + made, n, available, 0));
            else
                interpolator.process (ratio, &silence, out + made, n, 1, 0);
            made += n;
        }
    }

    return newClip;
}

void ReferenceFileLoader::publishClip (const ReferenceLoadRequest& request, std::unique_ptr<ReferenceClip> newClip)
{
    // Declared outside the locked scope, so a clip nobody collected is freed after the lock is
    // released and holds up no caller.
    std::unique_ptr<ReferenceClip> replaced;
    {
        const juce::ScopedLock sl (lock);
        if (currentSequence != request.sequence)
            return;  // the new clip is freed here, outside the lock

        replaced = std::move (clip);
        clip = std::move (newClip);
    }
}
