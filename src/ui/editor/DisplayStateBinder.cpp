/*
 * Copies the display settings of the footer, hint bar and views into one flat property tree, and
 * puts such a tree back. Apart from the reference file and source, restored keys pass through
 * small helpers returning an optional, so an absent or unusable value leaves its control as it is.
 * Integer choices are clamped or mapped into range before they select anything. A restored choice
 * usually goes to two places, the pill that shows it and the object that acts on it, and both must
 * be kept in step. No settings are cached here, so a capture reflects the controls at the moment
 * of the call.
 */
#include "ui/editor/DisplayStateBinder.h"

#include <limits>

#include "state/DisplayStateValues.h"
#include "state/StateIds.h"

namespace
{
    using namespace DisplayStateValues;

    /** The key's int clamped into lo..hi, or nothing when the key is absent (or an unusable
        number). */
    std::optional<int> clampedInt (const juce::ValueTree& tree, const juce::Identifier& key, int lo, int hi)
    {
        // The check for presence comes first because getProperty returns a void var for a missing
        // key, and absence has to stay distinct from a stored zero. A number outside the range is
        // moved to the nearer end, not rejected: with limits 0 and 3, a stored 9 becomes 3.
        if (! tree.hasProperty (key))
            return std::nullopt;
        if (const auto v = readInt (tree.getProperty (key)))
            return juce::jlimit (lo, hi, *v);
        return std::nullopt;
    }

    std::optional<int> plainInt (const juce::ValueTree& tree, const juce::Identifier& key)
    {
        // With the whole int range as limits the clamp changes nothing, leaving just the absent
        // and unusable cases; callers must bring the value into range themselves.
        return clampedInt (tree, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }

    std::optional<bool> boolKey (const juce::ValueTree& tree, const juce::Identifier& key)
    {
        if (! tree.hasProperty (key))
            return std::nullopt;
        return readBool (tree.getProperty (key));
    }

    /** A double key that is not finite counts as absent. */
    std::optional<double> doubleKey (const juce::ValueTree& tree, const juce::Identifier& key)
    {
        if (! tree.hasProperty (key))
            return std::nullopt;
        return readDouble (tree.getProperty (key));
    }

    /** Selects without calling the pill's change handler. */
    void select (DropdownPill& pill, int index)
    {
        pill.setSelectedIndex (index);
    }

    void setSilently (juce::Button& button, bool on)
    {
        // The notification is left out so that listeners and onClick do not run; each caller then
        // applies the effect itself.
        button.setToggleState (on, juce::dontSendNotification);
    }
}

// The controls and views are held by reference, so all of them must outlive the binder. The public
// constructor delegates here with one analyser passed twice, once for each interface, so spectrum
// and fft refer to the same object.
DisplayStateBinder::DisplayStateBinder (FooterBar& footerBar, ISpectrumControls& spectrumControls, IFftSettings& fftSettings,
                                        IOscilloscopeControls& scope, WaterfallView& waterfall, HintBar& hintBar,
                                        ReferencePanel& referenceStrip, std::function<ReferenceSource()> referenceSourceGetter,
                                        std::function<void (ReferenceSource)> referenceSourceSetter)
    : getReferenceSource (std::move (referenceSourceGetter)),
      setReferenceSource (std::move (referenceSourceSetter)),
      footer (footerBar), spectrum (spectrumControls), fft (fftSettings), oscilloscope (scope),
      waterfallView (waterfall), hints (hintBar), reference (referenceStrip)
{
}

//==============================================================================
juce::ValueTree DisplayStateBinder::capture (int viewMode) const
{
    // Pill choices are stored as indices (scopeFreeWindow 1 is the "500ms" entry), so inserting or
    // reordering a pill's entries changes the meaning of states already saved. The keys read from
    // fft hold its own values instead, which applyAnalyser turns back into pill indices. The null
    // undo manager in the lambda keeps these writes out of any undo history.
    juce::ValueTree tree (StateIds::display);
    auto set = [&tree] (const juce::Identifier& key, const juce::var& value) { tree.setProperty (key, value, nullptr); };

    set (StateIds::channelMode, footer.channelPill.selectedIndex);
    set (StateIds::viewMode, viewMode);
    set (StateIds::vScale, footer.scopeScalePill.selectedIndex);
    set (StateIds::timeDivision, footer.scopeDivisionPill.selectedIndex);
    set (StateIds::timeOffset, oscilloscope.getTimeOffset());
    set (StateIds::scopeSync, footer.scopeSyncPill.selectedIndex);
    set (StateIds::scopeFreeWindow, footer.scopeWindowPill.selectedIndex);
    set (StateIds::spectralColoring, oscilloscope.isSpectralColoring());
    set (StateIds::primaryVisible, footer.midPill.getToggleState());
    set (StateIds::secondaryVisible, footer.sidePill.getToggleState());
    set (StateIds::ghostVisible, footer.ghostPill.getToggleState());
    set (StateIds::infinitePeak, spectrum.isPeakHold());
    set (StateIds::wtfFftIndex, footer.waterfallFftPill.selectedIndex);
    set (StateIds::wtfScrollSpeed, footer.waterfallRowsPill.selectedIndex);
    set (StateIds::wtfReassign, footer.sharpPill.getToggleState());
    set (StateIds::wtfColorScheme, footer.waterfallSchemePill.selectedIndex);
    set (StateIds::fftOrder, fft.getFftOrder());
    set (StateIds::overlapFactor, fft.getOverlapFactor());
    set (StateIds::curveDecay, (double) fft.getCurveDecay());
    set (StateIds::slope, (double) fft.getSlopeDb());
    set (StateIds::smoothing, fft.getSmoothingMode());
    set (StateIds::refPanelVisible, footer.isReferencePanelOpen());
    set (StateIds::refFilePath, reference.getFilePath());
    set (StateIds::refLoopStart, reference.getLoopStart());
    set (StateIds::refLoopEnd, reference.getLoopEnd());
    set (StateIds::refMatchLoudness, reference.isMatchingLoudness());
    set (StateIds::refTrimDb, (double) reference.getTrimDb());
    set (StateIds::refSource, (int) getReferenceSource());
    return tree;
}

//==============================================================================
void DisplayStateBinder::apply (const juce::ValueTree& tree, const std::function<void (int)>& viewModeCallback)
{
    // A state without display settings must leave the screen alone. Without this return the steps
    // below would find no keys either, so it is a shortcut for the same result.
    if (! tree.isValid() || tree.getNumProperties() == 0)
        return;

    // Visibility comes before the channel mode: the footer's mode handler hides the secondary
    // signal in L+R from the pill's state, which must already be the restored one.
    applyVisibility (tree);
    applyChannelAndViewMode (tree, viewModeCallback);
    applyScope (tree);
    applyWaterfall (tree);
    applyAnalyser (tree);

    // The file before the loop (a new file fits the loop to itself when it arrives) and the strip
    // opens last, when everything it shows is in place.
    applyReferenceFileAndSource (tree);
    applyReferenceLoopAndLevel (tree);
    applyReferencePanelVisibility (tree);
}

void DisplayStateBinder::applyVisibility (const juce::ValueTree& tree)
{
    // The state is set before the handler is called, so a handler that reads the pill finds the
    // restored value. With the key absent the handler does not run at all.
    for (auto [key, pill] : { std::pair { &StateIds::primaryVisible, &footer.midPill },
                              std::pair { &StateIds::secondaryVisible, &footer.sidePill } })
    {
        if (const auto v = boolKey (tree, *key))
        {
            setSilently (*pill, *v);
            if (pill->onTextClick)
                pill->onTextClick();
        }
    }

    if (const auto v = boolKey (tree, StateIds::ghostVisible))
        footer.setGhostState (*v);

    if (const auto v = boolKey (tree, StateIds::infinitePeak))
    {
        // The pill is set in any case, but the spectrum is told only about a real change. Capture
        // reads this key from the spectrum and not from the pill, so the two must agree
        // afterwards.
        setSilently (footer.holdPill, *v);
        if (spectrum.isPeakHold() != *v)
            spectrum.setPeakHold (*v);
    }
}

void DisplayStateBinder::applyChannelAndViewMode (const juce::ValueTree& tree, const std::function<void (int)>& viewModeCallback)
{
    // The limits match the four entries of the channel pill. The selection itself is silent, so
    // the handler is called by hand to carry the mode on to whatever depends on it.
    if (const auto m = clampedInt (tree, StateIds::channelMode, 0, 3))
    {
        select (footer.channelPill, *m);
        if (footer.channelPill.onChange)
            footer.channelPill.onChange (*m);
    }

    // This value is mapped, not clamped: 1 and 2 pass, and anything else becomes 0. A stored 7
    // therefore opens view 0, where a clamp to 0..2 would have opened view 2.
    if (const auto m = plainInt (tree, StateIds::viewMode); m && viewModeCallback)
        viewModeCallback ((*m == 1 || *m == 2) ? *m : 0);
}

void DisplayStateBinder::applyScope (const juce::ValueTree& tree)
{
    // The upper limit comes from the table, so the subscript below stays inside it; the pill must
    // list its scales in the same order as the table.
    if (const auto i = clampedInt (tree, StateIds::vScale, 0, (int) verticalScales.size() - 1))
    {
        select (footer.scopeScalePill, *i);
        oscilloscope.setVerticalScale (verticalScales[(size_t) *i]);
    }

    // Sync goes through the pill's handler, unlike the window and division below, which go
    // straight to the oscilloscope. The pill's index also decides which of those two pills the
    // footer shows, so it must be set before the handler runs.
    if (const auto i = clampedInt (tree, StateIds::scopeSync, 0, 1))
    {
        select (footer.scopeSyncPill, *i);
        if (footer.scopeSyncPill.onChange)
            footer.scopeSyncPill.onChange (*i);
    }

    // The limits here and for the time division are written out, six and eight choices, and must
    // follow the footer's lists if those change. A stored window index of 9 selects 5, the "10s"
    // entry.
    if (const auto i = clampedInt (tree, StateIds::scopeFreeWindow, 0, 5))
    {
        select (footer.scopeWindowPill, *i);
        oscilloscope.setFreeWindowIndex (*i);
    }

    if (const auto i = clampedInt (tree, StateIds::timeDivision, 0, 7))
    {
        select (footer.scopeDivisionPill, *i);
        oscilloscope.setTimeDivision (*i);
    }

    if (const auto x = doubleKey (tree, StateIds::timeOffset))
        oscilloscope.setTimeOffset (*x);

    if (const auto v = boolKey (tree, StateIds::spectralColoring))
    {
        setSilently (footer.spectralPill, *v);
        oscilloscope.setSpectralColoring (*v);
    }
}

void DisplayStateBinder::applyWaterfall (const juce::ValueTree& tree)
{
    // The key holds the pill's index, not the FFT order. Index 2 gives waterfallBaseFftOrder + 2,
    // so the three pill entries must stand for consecutive orders.
    if (const auto i = clampedInt (tree, StateIds::wtfFftIndex, 0, 2))
    {
        select (footer.waterfallFftPill, *i);
        waterfallView.setFftOrder (waterfallBaseFftOrder + *i);
    }

    if (const auto i = clampedInt (tree, StateIds::wtfScrollSpeed, 0, (int) waterfallRowsPerSecond.size() - 1))
    {
        select (footer.waterfallRowsPill, *i);
        waterfallView.setRowsPerSecond (waterfallRowsPerSecond[(size_t) *i]);
    }

    // The view is told only when the setting differs, because setting it clears the rows already
    // drawn.
    if (const auto v = boolKey (tree, StateIds::wtfReassign))
    {
        setSilently (footer.sharpPill, *v);
        if (waterfallView.isReassignmentEnabled() != *v)
            waterfallView.setReassignment (*v);  // which clears the rows drawn the other way
    }

    if (const auto i = clampedInt (tree, StateIds::wtfColorScheme, 0, 3))
    {
        select (footer.waterfallSchemePill, *i);
        waterfallView.setColourScheme (*i);
    }
}

void DisplayStateBinder::applyAnalyser (const juce::ValueTree& tree)
{
    // Here the key holds the order itself, so the pill's index is its distance from the smallest
    // order; analyserMinFftOrder selects entry 0.
    if (const auto o = clampedInt (tree, StateIds::fftOrder, analyserMinFftOrder, analyserMaxFftOrder))
    {
        fft.setFftOrder (*o);
        select (hints.fftPill, *o - analyserMinFftOrder);
    }

    // The stored factor is turned into an index and the analyser gets the table's entry for it, so
    // it always receives a listed factor and the pill shows that same one. The index is used as a
    // subscript without a further check, so overlapFactorToIndex must return one that is inside
    // the table.
    if (const auto f = plainInt (tree, StateIds::overlapFactor))
    {
        const int i = overlapFactorToIndex (*f);
        fft.setOverlapFactor (overlapFactors[(size_t) i]);
        select (hints.overlapPill, i);
    }

    // The analyser gets the stored value itself, while the pill gets the index that
    // decayChoiceIndex finds for it. The slope below works the same way.
    if (const auto d = doubleKey (tree, StateIds::curveDecay))
    {
        fft.setCurveDecay (toFloat (*d));
        select (hints.decayPill, decayChoiceIndex (toFloat (*d)));
    }

    if (const auto s = doubleKey (tree, StateIds::slope))
    {
        fft.setSlopeDb (toFloat (*s));
        select (hints.slopePill, slopeChoiceIndex (toFloat (*s)));
    }

    if (const auto k = clampedInt (tree, StateIds::smoothing, 0, 3))
    {
        fft.setSmoothingMode (*k);
        select (hints.smoothingPill, *k);
    }
}

void DisplayStateBinder::applyReferenceFileAndSource (const juce::ValueTree& tree)
{
    // An absent path and an empty one mean different things: absent leaves the strip as it is,
    // empty clears its reference.
    const bool hasPath = tree.hasProperty (StateIds::refFilePath);
    const auto path = tree.getProperty (StateIds::refFilePath).toString();

    // A path whose file is not there right now (a drive not mounted, a moved folder) stays the
    // strip's, so the next save keeps it; the strip's own check opens nothing that is not a
    // regular file of an absolute path.
    if (hasPath)
    {
        if (path.isNotEmpty())
            reference.restoreReferenceFile (path);
        else
            reference.clearReference();
    }

    // An explicit source wins over one derived from the path. A value that is unreadable or is not
    // the file source selects the sidechain. Without the key, a non-empty path selects the file
    // and an empty one the sidechain; with neither key the source is not touched. The setter is
    // called unchecked, so it must be set, as calling an empty std::function throws.
    if (tree.hasProperty (StateIds::refSource))
    {
        const auto r = readInt (tree.getProperty (StateIds::refSource));
        setReferenceSource (r == referenceSourceFile ? referenceSourceFile : referenceSourceSidechain);
    }
    else if (hasPath)
        setReferenceSource (path.isNotEmpty() ? referenceSourceFile : referenceSourceSidechain);
}

void DisplayStateBinder::applyReferenceLoopAndLevel (const juce::ValueTree& tree)
{
    // One end that is absent or not a number leaves the loop as it is.
    const auto start = doubleKey (tree, StateIds::refLoopStart);
    const auto end = doubleKey (tree, StateIds::refLoopEnd);
    if (start && end)
    {
        // The start is fixed first because the end's limits depend on it: the loop is kept between
        // 1 and 60 long. A stored pair of -5 and 100 becomes 0 and 60, and 10 and 10.2 becomes 10
        // and 11, so an end that lies before the start is also put right.
        const double loopStart = juce::jmax (*start, 0.0);
        reference.setLoopRegion (loopStart, juce::jlimit (loopStart + 1.0, loopStart + 60.0, *end));
    }

    if (const auto v = boolKey (tree, StateIds::refMatchLoudness))
        reference.setMatchLoudness (*v);

    if (const auto x = doubleKey (tree, StateIds::refTrimDb))
        reference.setTrimDb (toFloat (*x));
}

void DisplayStateBinder::applyReferencePanelVisibility (const juce::ValueTree& tree)
{
    if (const auto v = boolKey (tree, StateIds::refPanelVisible))
    {
        // The footer's own state changes first, so it is already up to date when the handler
        // reacts to the toggle.
        footer.setReferencePanelOpen (*v);
        if (footer.onReferenceToggled)
            footer.onReferenceToggled (*v);
    }
}
