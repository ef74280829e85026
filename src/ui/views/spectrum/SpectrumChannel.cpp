/*
 * Walks a two-channel sample history in hops, has the engine turn each complete window into levels
 * per bin, and draws those levels as curve and peak paths. After prepare has sized everything,
 * analyse refreshes the spectrum vectors, glideAndBuild moves the display vectors towards them,
 * and updatePeaks keeps their maxima for rebuildPeakPaths. The hop counter, window fill and snap
 * flag carry over between calls, so a hop or window may span several ticks.
 */
#include "ui/views/spectrum/SpectrumChannel.h"

#include <cmath>

//==============================================================================
void SpectrumChannel::CurveSet::reset (int bins, float floorDb)
{
    // The held peaks start at the floor too, so the first level above it already counts as a rise.
    for (auto* v : { &primarySpectrum, &secondarySpectrum, &primaryDisplay, &secondaryDisplay, &primaryPeak, &secondaryPeak,
                     &primaryDrawn, &secondaryDrawn })
        v->assign ((size_t) bins, floorDb);

    // Without this the first frame would climb from the floor at the glide's pace.
    snapOnNextFrame = true;
}

void SpectrumChannel::CurveSet::clearPaths()
{
    for (auto* p : { &primaryPath, &secondaryPath, &primaryPeakPath, &secondaryPeakPath })
        p->clear();
}

bool SpectrumChannel::CurveSet::updatePeaks (int count)
{
    const int n = std::min ({ count, (int) primaryPeak.size(), (int) secondaryPeak.size(),
                              (int) primarySpectrum.size(), (int) secondarySpectrum.size() });
    bool raised = false;

    for (int i = 0; i < n; ++i)
    {
        // The comparison is strict: a level equal to the held peak is no rise, so a steady signal
        // does not ask for new peak paths.
        if (primarySpectrum[(size_t) i] > primaryPeak[(size_t) i])
        {
            primaryPeak[(size_t) i] = primarySpectrum[(size_t) i];
            raised = true;
        }
        if (secondarySpectrum[(size_t) i] > secondaryPeak[(size_t) i])
        {
            secondaryPeak[(size_t) i] = secondarySpectrum[(size_t) i];
            raised = true;
        }
    }

    return raised;
}

//==============================================================================
void SpectrumChannel::prepare (int order, float floorDb, double sampleRate)
{
    engine.prepare (order, floorDb);
    engine.setSampleRate (sampleRate);
    // Read only after the engine is prepared, since the windows and curves below take their
    // lengths from it.
    fftSize = engine.getSize();
    numBins = engine.getNumBins();
    frameWindow0.assign ((size_t) fftSize, 0.0f);
    frameWindow1.assign ((size_t) fftSize, 0.0f);

    curves.hopCounter = 0;
    curves.windowFill = 0;
    curves.reset (numBins, floorDb);
}

void SpectrumChannel::setFloor (float floorDb, double sampleRate)
{
    if (engine.getFloorDb() == floorDb)
        return;

    // The order stays the same, so the frame windows and curve vectors keep their sizes. The
    // curves keep their levels as well; only reset moves them to the new floor.
    engine.prepare (engine.getOrder(), floorDb);
    engine.setSampleRate (sampleRate);
}

void SpectrumChannel::copyWindow (int start)
{
    const auto& ring0 = history.getHistory (0);
    const auto& ring1 = history.getHistory (1);
    const int historySize = history.getHistorySize();
    // Expects start inside the ring and a ring no shorter than the window; analyse ensures both.
    // With a ring of 10, a window of 4 and start 8, head is 2: samples 8 and 9 are copied first,
    // then 0 and 1 from the ring's beginning. Without a wrap the second pair of copies moves
    // nothing.
    const int head = juce::jmin (fftSize, historySize - start);

    std::copy_n (ring0.begin() + start, head, frameWindow0.begin());
    std::copy_n (ring1.begin() + start, head, frameWindow1.begin());
    std::copy_n (ring0.begin(), fftSize - head, frameWindow0.begin() + head);
    std::copy_n (ring1.begin(), fftSize - head, frameWindow1.begin() + head);
}

int SpectrumChannel::analyse (int count, int hopSize)
{
    const int historySize = history.getHistorySize();
    if (count <= 0 || fftSize <= 0 || historySize < fftSize)
        return 0;

    // The history holds the whole tick plus one window before it, so the window of every frame
    // is still intact when the walk reaches it, not only the last one's. The window is copied
    // out contiguously, which is the ring layout the engine reads.
    const int firstNew = history.getHistoryWritePos() - count;
    int last = -1;        // index within this tick of the last sample counted
    int remaining = count;
    int frames = 0;

    // One pass per completed hop. With a hop of 512, a counter of 500 and 1000 new samples, the
    // first step is 12 and the second 512, ending frames at samples 11 and 523; the remaining 476
    // wait in the counter.
    while (curves.hopCounter + remaining >= hopSize)
    {
        // The counter can exceed a hop size that has since been made smaller; a step of at least 1
        // keeps the walk moving forward.
        const int step = juce::jmax (1, hopSize - curves.hopCounter);
        last += step;
        remaining -= step;
        curves.hopCounter = 0;

        // The fill counts samples from before this tick, and last + 1 those of this tick so far:
        // 1500 + 524 = 2024 is still short of 2048. The hop is used up all the same, so the rhythm
        // of frames does not shift.
        if (curves.windowFill + last + 1 < fftSize)
            continue;  // the window still reaches back before the history's fresh start

        // The remainder of a negative number is negative in C++, hence the second wrap. With a
        // ring of 8192 and a window of 2048, -900 + 523 + 1 - 2048 = -2424 becomes 5768.
        copyWindow ((((firstNew + last + 1 - fftSize) % historySize) + historySize) % historySize);
        engine.process (frameWindow0, frameWindow1, 0, curves.primarySpectrum, curves.secondarySpectrum);
        ++frames;
    }

    curves.hopCounter += remaining;
    // Has to follow the loop, whose window check adds this tick's samples itself; raising the fill
    // earlier would count them twice.
    curves.noteSamples (count, fftSize);
    framesAnalysed += frames;
    return frames;
}

//==============================================================================
bool SpectrumChannel::glideAndBuild (SpectrumCurveBuilder& builder, const Layout& layout, float glide,
                                     bool newFrame, bool force, bool skipGlideOnSnap)
{
    auto& set = curves;
    bool snapped = false;
    // The flag waits for a real frame, as a snap before one would only show the floor again.
    if (newFrame && set.snapOnNextFrame)
    {
        set.primaryDisplay = set.primarySpectrum;
        set.secondaryDisplay = set.secondarySpectrum;
        set.snapOnNextFrame = false;
        snapped = true;
    }

    const int n = std::min ({ numBins, (int) set.primaryDisplay.size(), (int) set.primarySpectrum.size(),
                              (int) set.secondaryDisplay.size(), (int) set.secondarySpectrum.size(),
                              (int) set.primaryDrawn.size(), (int) set.secondaryDrawn.size() });
    // After a snap the display already equals the spectrum, so a glide has no distance left to
    // cover.
    const bool glides = ! (snapped && skipGlideOnSnap);
    float largestDrift = 0.0f;  // from the levels the paths show

    for (int i = 0; i < n; ++i)
    {
        auto& p = set.primaryDisplay[(size_t) i];
        auto& s = set.secondaryDisplay[(size_t) i];
        if (glides)
        {
            // Covers a fixed share of the remaining distance: with glide 0.25, -60 dB heading for
            // -20 becomes -50, then -42.5.
            p += (set.primarySpectrum[(size_t) i] - p) * glide;
            s += (set.secondarySpectrum[(size_t) i] - s) * glide;
        }
        // Measured from the levels last built, not from the previous call, so slow moves add up
        // until they show: at 0.04 dB a call and a visible step of 0.1, the third call rebuilds.
        largestDrift = juce::jmax (largestDrift, std::abs (p - set.primaryDrawn[(size_t) i]),
                                   std::abs (s - set.secondaryDrawn[(size_t) i]));
    }

    // Without a visible move the paths (and the picture) stay as they are, frame after frame.
    if (! force && ! snapped && ! (largestDrift > layout.visibleStepDb) && ! (newFrame && set.primaryPath.isEmpty()))
        return false;

    // Stored together with the rebuild, so that the next drift is measured from what these paths
    // show.
    set.primaryDrawn = set.primaryDisplay;
    set.secondaryDrawn = set.secondaryDisplay;

    buildPair (builder, layout, set.primaryPath, set.primaryDisplay, set.secondaryPath, set.secondaryDisplay, true);
    return true;
}

void SpectrumChannel::rebuildPeakPaths (SpectrumCurveBuilder& builder, const Layout& layout)
{
    buildPair (builder, layout, curves.primaryPeakPath, curves.primaryPeak, curves.secondaryPeakPath, curves.secondaryPeak, false);
}

void SpectrumChannel::buildPair (SpectrumCurveBuilder& builder, const Layout& layout,
                                 juce::Path& primaryOut, const std::vector<float>& primaryLevels,
                                 juce::Path& secondaryOut, const std::vector<float>& secondaryLevels, bool closed)
{
    // Split, the primary takes the upper half of the plot and the secondary the lower one.
    auto geometry = layout.geometry;
    // Kept before the height is halved, because the lower offset needs the full value: a height of
    // 300 gives bands 0 to 150 and 150 to 300.
    const float h = geometry.height;
    geometry.height = layout.split ? h * 0.5f : h;
    geometry.yOffset = 0.0f;
    builder.build (primaryOut, primaryLevels, geometry, closed);
    geometry.yOffset = layout.split ? h * 0.5f : 0.0f;
    builder.build (secondaryOut, secondaryLevels, geometry, closed);
}

void SpectrumChannel::showNewestFrames()
{
    // The drawn levels and paths stay untouched, so the next glideAndBuild sees the jump as drift
    // and rebuilds if it is visible.
    curves.primaryDisplay = curves.primarySpectrum;
    curves.secondaryDisplay = curves.secondarySpectrum;
}
