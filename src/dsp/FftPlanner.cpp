#include "dsp/FftPlanner.h"

#include <array>
#include <mutex>

#include "dsp/FftwPlans.h"

#if JUCE_DSP_USE_STATIC_FFTW

/** The planner thread: loads the wisdom, then measures each size of each kind as it comes into
    use, the real transforms' sizes first and the lowest first, and saves the wisdom after each. */
class FftPlanner::Worker : private juce::Thread
{
    using Kind = FftwPlans::Kind;

public:
    Worker (WisdomStore wisdomStore, int startDelay)
        : juce::Thread ("FFT planner"), store (std::move (wisdomStore)), startDelayMs (startDelay)
    {
        // The estimate plans exist before anything can take the planner mutex for long.
        FftwPlans::get();
        startThread (juce::Thread::Priority::low);
    }

    ~Worker() override
    {
        signalThreadShouldExit();
        notify();
        FftwPlans::get().sizesChanged().signal();
        waitForThreadToExit (-1);
    }

    bool waitUntilMeasured (int order, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
        while (! FftPlanner::isMeasured (order))
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                return false;
            // Another waiter may take the signal: look again after a short while at the latest.
            measuredOne.wait ((int) juce::jmin<juce::uint32> (deadline - now, 20));
        }
        return true;
    }

private:
    void run() override
    {
        if (startDelayMs > 0 && (wait (startDelayMs), threadShouldExit()))
            return;

        loadWisdom();

        auto& plans = FftwPlans::get();
        std::array<std::uint32_t, FftwPlans::numKinds> done {};
        while (! threadShouldExit())
        {
            // The real transforms first: every view has them.
            int kind = 0;
            while (kind < FftwPlans::numKinds && (plans.getSizesInUse ((Kind) kind) & ~done[(size_t) kind]) == 0)
                ++kind;
            if (kind == FftwPlans::numKinds)
            {
                plans.sizesChanged().wait (-1);
                continue;
            }

            const auto open = plans.getSizesInUse ((Kind) kind) & ~done[(size_t) kind];
            const int order = juce::findHighestSetBit (open & (~open + 1));
            done[(size_t) kind] |= std::uint32_t (1) << order;
            if (! plans.isMeasured (order, (Kind) kind))
            {
                measure (order, (Kind) kind);
                saveWisdom();
            }
            measuredOne.signal();
        }
    }

    void loadWisdom()
    {
        if (store.load == nullptr)
            return;

        const auto text = store.load();
        if (text.isEmpty())
            return;

        // FFTW rejects text it did not write for this version, keeping what it knew before.
        const std::lock_guard<std::mutex> lock (FftwPlans::plannerMutex());
        fftwf_import_wisdom_from_string (text.toRawUTF8());
    }

    void measure (int order, Kind kind)
    {
        const int n = 1 << order;
        // Complex-sized buffers serve both kinds; fftwf_alloc gives the transforms' alignment.
        auto* input = fftwf_alloc_complex ((size_t) n);
        auto* output = fftwf_alloc_complex ((size_t) n);
        fftwf_plan plan = nullptr;
        {
            const std::lock_guard<std::mutex> lock (FftwPlans::plannerMutex());
            plan = kind == Kind::real ? fftwf_plan_dft_r2c_1d (n, input[0], output, FFTW_MEASURE)
                                      : fftwf_plan_dft_1d (n, input, output, FFTW_FORWARD, FFTW_MEASURE);
        }
        fftwf_free (output);
        fftwf_free (input);
        FftwPlans::get().publishMeasured (order, plan, kind);
    }

    void saveWisdom()
    {
        if (store.save == nullptr)
            return;

        juce::String text;
        {
            const std::lock_guard<std::mutex> lock (FftwPlans::plannerMutex());
            if (char* exported = fftwf_export_wisdom_to_string())
            {
                text = juce::String (exported);
                free (exported);
            }
        }
        if (text.isNotEmpty())
            store.save (text);
    }

    WisdomStore store;
    int startDelayMs;
    juce::WaitableEvent measuredOne;
};

namespace
{
    std::mutex sharedWorkerMutex;
    std::weak_ptr<FftPlanner::Worker> sharedWorker;
}

FftPlanner::FftPlanner (WisdomStore store, int startDelayMs)
{
    const std::lock_guard<std::mutex> lock (sharedWorkerMutex);
    worker = sharedWorker.lock();
    if (worker == nullptr)
    {
        worker = std::make_shared<Worker> (std::move (store), startDelayMs);
        sharedWorker = worker;
    }
}

// The last planner's worker ends with it.
FftPlanner::~FftPlanner() = default;

bool FftPlanner::isMeasured (int order) noexcept
{
    const auto& plans = FftwPlans::get();
    const auto bit = std::uint32_t (1) << FftwPlans::clampOrder (order);
    bool inUse = false;
    for (auto kind : { FftwPlans::Kind::real, FftwPlans::Kind::complex })
    {
        if ((plans.getSizesInUse (kind) & bit) == 0)
            continue;
        if (! plans.isMeasured (order, kind))
            return false;
        inUse = true;
    }
    return inUse;
}

bool FftPlanner::waitUntilMeasured (int order, int timeoutMs)
{
    return worker->waitUntilMeasured (order, timeoutMs);
}

#else

class FftPlanner::Worker {};

FftPlanner::FftPlanner (WisdomStore, int) {}
FftPlanner::~FftPlanner() = default;
bool FftPlanner::isMeasured (int) noexcept { return false; }
bool FftPlanner::waitUntilMeasured (int, int) { return false; }

#endif
