/*
 * Sets up the spectrum view and applies its settings. A setting that affects the analysis is
 * handed to both the live and the ghost engine through configureEngines(), so the two spectra stay
 * comparable. The picture is then refreshed in one of two ways: a change of look marks the cached
 * curve layer dirty, while a change of axis or layout rebuilds the grid and the curve paths. The
 * frequency limits come together in updateFrequencyRange(), which derives the axis from the
 * requested range and the sample rate. The functions at the end translate between pointer
 * positions, frequency bins and curve heights.
 */
#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

namespace
{
// Four open corner brackets: the full-screen glyph of the "FS" switch.
const char* const fullscreenIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 12 12\">"
    "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M0,3.5 L0,0 L3.5,0\"/><path d=\"M8.5,0 L12,0 L12,3.5\"/>"
    "<path d=\"M0,8.5 L0,12 L3.5,12\"/><path d=\"M12,8.5 L12,12 L8.5,12\"/></g></svg>";
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer()
    : AudioVisualizerBase (131072, 8192, { 131072, 1 })
{
    referenceLines.initialise();
    refreshColours();

    configureEngines ([this] (FftEngine& engine)
    {
        engine.channelMode = channelMode;
        engine.slopeDbPerOctave = slopeDb;
        engine.updateSlopeWeights();
        engine.decay = juce::jlimit (0.0f, 1.0f, curveDecay);
    });

    setFftOrder (13);
    setOpaque (true);

    // Assigned before load(), so a change reported while loading already finds its handler.
    curveDrawOrder.onChanged = [this] { markDirtyAndRepaint(); };
    curveDrawOrder.load();

    fullscreenButton.setIconOnly (fullscreenIconSvg);
    fullscreenButton.framed = true;
    fullscreenButton.onClick = [this]
    {
        // Calling an empty std::function throws, and the owner may not have set this one.
        if (onFullscreenToggle)
            onFullscreenToggle (fullscreenButton.getToggleState());
    };
    addAndMakeVisible (fullscreenButton);
    fullscreenButton.toFront (false);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // The members of this class are destroyed before its base class, so the timer is stopped while
    // everything a tick could use still exists.
    stopTimer();
    hintSubscription.reset();
}

void SpectrumAnalyzer::resized()
{
    rebuildGridImage();
    // Frozen or without audio no frame comes to rebuild the paths for the new plot.
    rebuildCurvePaths();
    // Setting the flag is enough here, because JUCE repaints a visible component itself when its
    // size changes.
    curveLayerDirty = true;
    fullscreenButton.setBounds (getWidth() - 50, 28, 24, 24);
}

//==============================================================================
void SpectrumAnalyzer::markDirtyAndRepaint()
{
    curveLayerDirty = true;
    repaint();
}

// For changes after which the stored paths no longer fit the plot: ranges, frequency scale and
// split view. Changes of colour or visibility only need markDirtyAndRepaint().
void SpectrumAnalyzer::rebuildGridPathsAndRepaint()
{
    rebuildGridImage();
    rebuildCurvePaths();
    repaint();
}

void SpectrumAnalyzer::setPrimaryVisible (bool visible)
{
    primaryVisible = visible;
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setSecondaryVisible (bool visible)
{
    secondaryVisible = visible;
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setGhostVisible (bool visible)
{
    ghostVisible = visible;
    updateGhostShown();
}

void SpectrumAnalyzer::setGhostSourceAvailable (bool available)
{
    ghostSourceAvailable = available;
    updateGhostShown();
}

void SpectrumAnalyzer::updateGhostShown()
{
    // The user's switch and the presence of a source are kept apart, so a ghost that was switched
    // on reappears by itself when its source comes back.
    const bool shown = ghostVisible && ghostSourceAvailable;
    if (shown == ghostShown)
        return;

    if (shown)
    {
        // Start from the newest ghost frame rather than from whatever was shown last time.
        ghost.showNewestFrames();
    }

    ghostShown = shown;
    // Forced although no new frame has arrived, so the ghost appears at once even when no audio is
    // running. Before the first layout the plot is empty and there is nothing to build.
    if (shown && plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
        updateGhostCurves (plotArea.getWidth(), plotArea.getHeight(), false, true);

    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setChannelMode (int mode)
{
    channelMode = toChannelMode (mode);
    configureEngines ([this] (FftEngine& engine) { engine.channelMode = channelMode; });
    // Spectra and peaks gathered in the old mode describe different channels, so they must not
    // blend into the new ones.
    resetAnalysis();
}

void SpectrumAnalyzer::setPeakHold (bool on)
{
    peakHold = on;
    // Runs for switching off as well as on, so held peaks never carry over from one state to the
    // other.
    resetAnalysis();
}

// Keeps no state of its own: the request is only passed on to the owner, and without a callback
// nothing happens.
void SpectrumAnalyzer::setAudition (bool enabled, float frequencyHz, float q, bool notch)
{
    if (onAuditionChanged)
        onAuditionChanged (enabled, frequencyHz, q, notch);
}

//============================================================================== ranges
void SpectrumAnalyzer::setDbRange (float lo, float hi)
{
    if (! std::isfinite (lo) || ! std::isfinite (hi))
        return;

    axis.minDb = lo;
    // Keeps the span positive when the limits are equal or reversed: a request of 0 to -90 becomes
    // 0 to 1 dB.
    axis.maxDb = juce::jmax (hi, lo + 1.0f);
    setEngineFloor();
    rebuildGridPathsAndRepaint();
}

void SpectrumAnalyzer::setFrequencyRange (float lo, float hi)
{
    if (! std::isfinite (hi))
        return;

    // Stored apart from axis.maxHz, which may follow the sample rate instead, so this limit
    // applies again once following is switched off.
    requestedMaxHz = hi;
    // The logarithmic axis divides by the minimum, so it may not reach 0. A lower limit that is
    // not finite becomes 1 Hz, whereas such an upper limit rejects the whole call.
    const float minimum = std::isfinite (lo) ? juce::jmax (lo, 1.0f) : 1.0f;
    requestedMinHz = axis.minHz = minimum;
    updateFrequencyRange();
}

void SpectrumAnalyzer::setFollowNyquist (bool follow)
{
    if (follow == followNyquist)
        return;

    followNyquist = follow;
    updateFrequencyRange();
}

void SpectrumAnalyzer::updateFrequencyRange()
{
    // At 48000 Hz, following gives 24000 Hz. Until a sample rate is known, the requested maximum
    // is used even when following.
    float target = (followNyquist && sampleRate > 0.0) ? (float) (sampleRate * 0.5) : requestedMaxHz;
    if (! std::isfinite (target))
        target = 20000.0f;

    target = juce::jmin (target, 400000.0f);
    // The minimum wins over a maximum below it: with 30000 Hz against a Nyquist limit of 24000 Hz
    // the axis ends at 30001 Hz, which keeps log2Span above 0.
    axis.maxHz = juce::jmax (target, axis.minHz + 1.0f);
    // The width of the axis in octaves: 20 to 24000 Hz is a ratio of 1200, or about 10.2.
    axis.log2Span = std::log2 (axis.maxHz / axis.minHz);

    if (plotArea.getWidth() > 0.0f)
        rebuildBinPositions();

    rebuildGridPathsAndRepaint();
}

//============================================================================== display settings
void SpectrumAnalyzer::setFillMode (int mode)
{
    fillMode = static_cast<FillMode> (mode);  // stored unchecked: callers pass the known modes
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setHighDpi (bool on)
{
    highDpi = on;
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setShowTooltip (bool show)
{
    // The curves themselves do not change, so the cached layer stays valid and a plain repaint is
    // enough.
    showTooltip = show;
    repaint();
}

void SpectrumAnalyzer::setCurveSimplify (bool on)
{
    curveSimplify = on;
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setBrightness (float b)
{
    if (! std::isfinite (b))
        return;

    brightness = juce::jlimit (0.0f, 2.0f, b);
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setFrequencyScale (int scale)
{
    const auto mode = static_cast<FrequencyScaleMode> (scale);
    if (mode == axis.scaleMode)
        return;

    // The limits and log2Span do not depend on the scale mode, so only the positions derived from
    // them are rebuilt.
    axis.scaleMode = mode;
    if (plotArea.getWidth() > 0.0f)
        rebuildBinPositions();

    rebuildGridPathsAndRepaint();
}

void SpectrumAnalyzer::setSplitSpectrum (bool on)
{
    if (on == splitSpectrum)
        return;

    // Splitting halves curveHeight() but leaves the horizontal positions alone, so the bin
    // positions are kept.
    splitSpectrum = on;
    rebuildGridPathsAndRepaint();
}

void SpectrumAnalyzer::setListeningToGhost (bool listening)
{
    if (listening == listeningToGhost)
        return;

    listeningToGhost = listening;
    markDirtyAndRepaint();
}

//============================================================================== colours
void SpectrumAnalyzer::setPrimaryColour (juce::Colour c)            { primaryColour = c; markDirtyAndRepaint(); }
void SpectrumAnalyzer::setSecondaryColour (juce::Colour c)          { secondaryColour = c; markDirtyAndRepaint(); }
void SpectrumAnalyzer::setReferencePrimaryColour (juce::Colour c)   { referencePrimaryColour = c; markDirtyAndRepaint(); }
void SpectrumAnalyzer::setReferenceSecondaryColour (juce::Colour c) { referenceSecondaryColour = c; markDirtyAndRepaint(); }

void SpectrumAnalyzer::refreshColours()
{
    // The theme colours come first as defaults, so that stored trace colours loaded below can
    // replace them.
    primaryColour = currentPalette.primaryTrace;
    secondaryColour = currentPalette.secondaryTrace;
    referencePrimaryColour = currentPalette.referencePrimaryTrace;
    referenceSecondaryColour = currentPalette.referenceSecondaryTrace;
    {
        ScopedSettings settings;
        loadTraceColours (settings.file(), *this);
    }
    backgroundColour = currentPalette.background;
    // JUCE also has a float overload that takes 0 to 1. The cast selects the one for 0 to 255,
    // where 128 is about half opaque.
    gridColour = currentPalette.grid.withAlpha ((juce::uint8) 128);
    labelColour = currentPalette.textDim;
    markerColour = currentPalette.marker;
    auditionLabelColour = currentPalette.textBright;

    rebuildGridImage();
    markDirtyAndRepaint();
}

//============================================================================== FFT settings
void SpectrumAnalyzer::setOverlapFactor (int factor)
{
    overlapFactor = juce::jlimit (2, 64, factor);
    // With an FFT size of 8192, a factor of 4 gives a hop of 2048 samples and 64 gives 128. The
    // lower bound keeps the hop from becoming 0 if the factor exceeds the FFT size.
    hopSize = juce::jmax (1, fftSize / overlapFactor);
    live.restartHop();
}

void SpectrumAnalyzer::setSmoothingMode (int mode)
{
    smoothingMode = static_cast<SmoothingMode> (mode);
    configureEngines ([mode] (FftEngine& engine) { engine.setSmoothing (mode); });
    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setCurveDecay (float decay)
{
    if (! std::isfinite (decay))
        return;

    curveDecay = juce::jlimit (0.0f, 1.0f, decay);
    configureEngines ([this] (FftEngine& engine) { engine.decay = curveDecay; });
}

void SpectrumAnalyzer::setSlopeDb (float dbPerOctave)
{
    if (! std::isfinite (dbPerOctave))
        return;

    slopeDb = juce::jlimit (-9.0f, 9.0f, dbPerOctave);
    configureEngines ([this] (FftEngine& engine)
    {
        engine.slopeDbPerOctave = slopeDb;
        // The weights derive from the slope, so they are updated only after the new value is
        // stored.
        engine.updateSlopeWeights();
    });
    markDirtyAndRepaint();
}

//============================================================================== owner's operations
void SpectrumAnalyzer::setFullscreenButtonState (bool on)
{
    fullscreenButton.setToggleState (on, juce::dontSendNotification);
}

int SpectrumAnalyzer::nearestBin (float hz, int count) const noexcept
{
    // Bin 0 is never drawn or read out.
    const int last = juce::jmax (1, juce::jmin (count, numBins) - 1);
    // One bin spans sampleRate / fftSize: at 48000 Hz and 8192 points that is about 5.86 Hz, so
    // 1000 Hz falls on bin 171. For a count of 0 or 1 the result is still 1, which lies beyond the
    // end of such a vector. The sample rate has to be known.
    return juce::jlimit (1, last, juce::roundToInt (hz / (sampleRate / fftSize)));
}

juce::Rectangle<float> SpectrumAnalyzer::getKeyboardStrip() const noexcept
{
    if (! pianoKeyboard)
        return {};

    return { plotArea.getX(), plotArea.getBottom(), plotArea.getWidth(), SpectrumGridLayer::keyboardStripHeight };
}

juce::Rectangle<int> SpectrumAnalyzer::getInteractiveBounds() const noexcept
{
    auto area = plotArea;
    // The strip hangs below the plot, outside plotArea, so it has to be added for its keys to be
    // repainted too.
    if (pianoKeyboard && plotArea.getWidth() > 0.0f)
        area = area.getUnion (getKeyboardStrip());

    return { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
             juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}

float SpectrumAnalyzer::curveYAt (float x, Curve curve) const noexcept
{
    const auto& curves = live.getCurves();
    const auto& levels = curve == Curve::primary ? curves.primaryDisplay : curves.secondaryDisplay;
    // Without levels or a sample rate there is no curve to read, and the top of the plot is
    // returned. The negated comparison also catches a NaN rate.
    if (levels.empty() || numBins < 2 || ! (sampleRate > 0.0))
        return plotArea.getY();

    const float hz = xToFrequency (axis, x, plotArea.getWidth());
    const int bin = nearestBin (hz, (int) levels.size());
    return plotArea.getY() + dbToY (axis, levels[(size_t) bin], plotArea.getHeight());
}

// A hidden curve is ruled out first, so with both hidden the answer is true. In split view the
// half of the plot decides, otherwise the vertical distance to each curve at the pointer's
// frequency.
bool SpectrumAnalyzer::isNearerSecondary (juce::Point<float> p) const noexcept
{
    if (! primaryVisible)
        return true;
    if (! secondaryVisible)
        return false;
    if (splitSpectrum)
        return p.y >= plotArea.getY() + plotArea.getHeight() * 0.5f;

    // The axis helpers count from the plot's left edge, while p is in component coordinates.
    const float x = p.x - plotArea.getX();
    const float hz = xToFrequency (axis, x, plotArea.getWidth());
    const int bin = nearestBin (hz, numBins);
    const auto& curves = live.getCurves();
    // Before the spectra are filled the bin may lie past their end, and the primary curve is
    // assumed.
    if ((int) curves.primarySpectrum.size() <= bin || (int) curves.secondarySpectrum.size() <= bin)
        return false;

    const float yPrimary = plotArea.getY() + dbToY (axis, curves.primarySpectrum[(size_t) bin], plotArea.getHeight());
    const float ySecondary = plotArea.getY() + dbToY (axis, curves.secondarySpectrum[(size_t) bin], plotArea.getHeight());
    // Strictly less, so a point equally far from both curves counts as primary.
    return std::abs (p.y - ySecondary) < std::abs (p.y - yPrimary);
}
