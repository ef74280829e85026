/*
 * Runs the reference strip: clicks, restores and settings change the path, loop, trim and match
 * state here, while the loader's thread reads the file. A load first resets loader, player and
 * waveform, then posts a request; a later timer tick takes the analysis, which asks for the loop's
 * clip, and a further tick hands that clip to the player. The player's level is the sum of trim
 * and match offset, so code that changes either one follows with applyPlayerGain. State and load
 * callbacks may be unset, and the helpers that call them check for that.
 */
#include "ui/reference/ReferencePanel.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"

namespace
{
constexpr float controlFontSize = 14.0f;

// Icons on a 12 x 12 view box, stroked in black; the controls tint them.
juce::String makeIcon (const juce::String& paths)
{
    // Fill is off and the stroke colour is set on the root, so paths inherit both and give just
    // their own width and caps.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12" fill="none" stroke="#000000">)"
           + paths + "</svg>";
}

const juce::String sidechainIcon = makeIcon (
    R"(<path d="M1,1.6 C4.6,1.6 4.6,6 7.6,6" stroke-width="1.3" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M1,10.4 C4.6,10.4 4.6,6 7.6,6" stroke-width="1.3" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M7.6,6 H10.8 M8.6,3.8 L10.8,6 L8.6,8.2" stroke-width="1.3" stroke-linecap="round" stroke-linejoin="round"/>)");

const juce::String fileIcon = makeIcon (
    R"(<path d="M2.5,1.3 H7.2 L9.5,3.6 V10.7 H2.5 Z" stroke-width="1.2" stroke-linejoin="round"/>)"
    R"(<path d="M7,1.4 V3.8 H9.4" stroke-width="1.0"/>)"
    R"(<path d="M4.1,7.6 C4.7,5.9 5.3,9.3 5.9,7.6 C6.4,6.4 6.9,8.6 7.5,7.6" stroke-width="1.1" stroke-linecap="round"/>)");

const juce::String clearIcon = makeIcon (R"(<path d="M3,3 L9,9 M9,3 L3,9" stroke-width="1.5" stroke-linecap="round"/>)");

const juce::String closeIcon = makeIcon (
    R"(<path d="M3,4.5 L6,7.5 L9,4.5" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)");
} // namespace

ReferencePanel::ReferencePanel (ReferencePlayer& player, ILufsSource& mixLoudness)
    : referencePlayer (player),
      lufsSource (mixLoudness),
      sidechainToggle ("SC", currentPalette.accent, controlFontSize),
      fileToggle ("FILE", currentPalette.accent, controlFontSize),
      fileNamePill (ReferenceStrip::noFileLabel, currentPalette.accent, controlFontSize),
      clearPill ("Clear", currentPalette.accent, controlFontSize),
      matchToggle ("MATCH", currentPalette.accent, controlFontSize),
      closePill ("Close", currentPalette.accent, controlFontSize)
{
    buildControls();
    updateFileNameLabel();
    startTimer (timerIntervalMs);
}

ReferencePanel::~ReferencePanel()
{
    stopTimer();
    // The player is held by reference and outlives this call, so the strip's clip has to be taken
    // from it here.
    referencePlayer.clear();
    hoverHint.reset();
    fileChooser.reset();

    removeMouseListener (this);
    for (auto* child : getChildren())
        child->removeMouseListener (this);
}

void ReferencePanel::buildControls()
{
    for (auto* divider : { &leftDivider, &rightDivider })
    {
        // Dividers let clicks fall through to the panel, as they have nothing to react to.
        divider->verticalInset = 8.0f;
        divider->horizontalMargin = 4.0f;
        divider->setInterceptsMouseClicks (false, false);
    }

    sidechainToggle.setIcon (sidechainIcon, 10.0f);
    fileToggle.setIcon (fileIcon, 10.0f);
    clearPill.setIcon (clearIcon);
    closePill.setIcon (closeIcon);

    // The strip's pills are push buttons: they act on a click and never stay lit.
    for (auto* pill : { &fileNamePill, &clearPill, &closePill })
        pill->setClickingTogglesState (false);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &sidechainToggle, &fileToggle, &leftDivider, &fileNamePill,
                                                                             &clearPill, &waveform, &matchToggle, &rightDivider, &closePill })
        addAndMakeVisible (child);
    // addAndMakeVisible has just shown it, but without a file there is nothing to clear.
    clearPill.setVisible (false);

    sidechainToggle.onClick = [this] {
        if (onSourceChanged)
            onSourceChanged (referenceSourceSidechain);
    };
    // The source change is reported before the chooser opens, so it stands even if the user then
    // cancels.
    fileToggle.onClick = [this] {
        if (onSourceChanged)
            onSourceChanged (referenceSourceFile);
        if (filePath.isEmpty())
            browseForReferenceFile();
    };
    fileNamePill.onClick = [this] { showRecentFilesMenu(); };
    clearPill.onClick = [this] { clearReference(); };
    // Forced, so the click takes effect at once even while the reference is being heard.
    matchToggle.onClick = [this] {
        updateLoudnessMatch (true);
        callStateChanged();
    };
    closePill.onClick = [this] {
        if (onClose)
            onClose();
    };

    matchToggle.setToggleState (true, juce::dontSendNotification);

    waveform.setStatusText (ReferenceStrip::dropPrompt);
    waveform.onBrowse = [this] { browseForReferenceFile(); };
    // Each uncommitted change sets the countdown back to 4 ticks, so a drag decodes once it has
    // rested for about 4 x 33 = 132 ms instead of at every move. A committed change cancels the
    // countdown, which would otherwise ask for the same region again.
    waveform.onLoopChanged = [this] (double, double, bool committed) {
        if (committed)
        {
            loopRequestCountdown = 0;
            requestLoopAnalysis();
        }
        else
        {
            loopRequestCountdown = loopRequestDelayTicks;
        }
        callStateChanged();
    };
}

void ReferencePanel::setHintManager (HintManager* manager)
{
    hintManager = manager;
    // Removing first keeps a repeated call from registering twice. The true below also brings in
    // events of the children, so handlers must look at eventComponent to know whose event they
    // got.
    removeMouseListener (this);
    addMouseListener (this, true);
}

void ReferencePanel::callStateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

void ReferencePanel::callLoaded (bool ok)
{
    if (onLoaded)
        onLoaded (ok);
}

//==============================================================================
void ReferencePanel::openReferenceFile (const juce::String& path)
{
    // Set before the load because loadReferenceFile calls onLoaded before it returns, and the flag
    // must describe this load by then.
    keepSourceOnLoad = false;
    loadReferenceFile (path);
}

void ReferencePanel::restoreReferenceFile (const juce::String& path)
{
    keepSourceOnLoad = true;
    loadReferenceFile (path);
}

// Drops everything derived from the previous file, including a result or clip the timer has not
// collected yet. The user's trim survives: with the offset at 0, applyPlayerGain sends the trim
// alone.
void ReferencePanel::resetForNewFile()
{
    loader.clear();
    referencePlayer.clear();
    matchOffsetDb = 0.0f;
    applyPlayerGain();
    waveform.setPeaks ({}, {}, 0.0);
    waveform.setPlayhead (-1.0);
}

void ReferencePanel::loadReferenceFile (const juce::String& path)
{
    // The path is kept even when the check below fails, so the label still names the file and the
    // clear pill can remove it.
    filePath = path;
    fileInfo = {};

    const auto check = ReferenceStrip::checkFile (path);
    // Must precede requestLoad: the loader's clear empties the request slot and turns running jobs
    // stale, so afterwards it would cancel the new load.
    resetForNewFile();
    // Makes the first clip of this file force a match in takeClip.
    matchPending = true;
    callLoaded (false);

    switch (check)
    {
        case ReferenceStrip::FileCheck::emptyPath:   waveform.setStatusText (ReferenceStrip::dropPrompt); break;
        case ReferenceStrip::FileCheck::notFound:    waveform.setStatusText (ReferenceStrip::fileNotFound); break;
        case ReferenceStrip::FileCheck::unsupported: waveform.setStatusText (ReferenceStrip::unreadableFile); break;
        case ReferenceStrip::FileCheck::loadable:
            waveform.setStatusText ("Reading...");
            loader.requestLoad (path);
            // Recorded before the file has been analysed, so a file that later fails to decode
            // still appears in the recent list.
            addRecentFile (path);
            setReferenceBrowseFolder (juce::File (path).getParentDirectory().getFullPathName());
            break;
    }

    // Comes before resized, which reads the clear pill's visibility and the name pill's width.
    updateFileNameLabel();
    resized();
    repaint();
    callStateChanged();
}

void ReferencePanel::clearReference()
{
    keepSourceOnLoad = false;
    filePath.clear();
    fileInfo = {};
    resetForNewFile();
    // No clip will follow a clear, so none should force a match.
    matchPending = false;
    waveform.setStatusText (ReferenceStrip::dropPrompt);
    callLoaded (false);
    updateFileNameLabel();
    resized();
    repaint();
    callStateChanged();
}

//==============================================================================
void ReferencePanel::setTrimDb (float dB)
{
    trimDb = std::isfinite (dB) ? juce::jlimit (-ReferenceStrip::maxTrimDb, ReferenceStrip::maxTrimDb, dB) : 0.0f;
    applyPlayerGain();
    repaint();
}

float ReferencePanel::applyPlayerGain()
{
    // Both parts are clamped to their own range, so their sum can reach this limit but not pass
    // it.
    const float limit = ReferenceStrip::maxTrimDb + ReferenceStrip::maxMatchOffsetDb;
    const float gain = juce::jlimit (-limit, limit, matchOffsetDb + trimDb);
    referencePlayer.setTrimDb (gain);
    return gain;
}

// The button is enabled just for the change and then put back, so setting a state never alters
// whether the user can click it.
void ReferencePanel::setToggleSilently (juce::Button& button, bool state)
{
    const bool wasEnabled = button.isEnabled();
    button.setEnabled (true);
    button.setToggleState (state, juce::dontSendNotification);
    button.setEnabled (wasEnabled);
}

void ReferencePanel::setMatchLoudness (bool shouldMatch)
{
    setToggleSilently (matchToggle, shouldMatch);
    updateLoudnessMatch (true);
}

// Recomputes the match offset. With matching off the offset goes to 0 at once, forced or not. With
// matching on, a missing measurement keeps the last offset, and an unforced call also keeps it
// while the reference is being heard, so the level does not shift under the listener.
void ReferencePanel::updateLoudnessMatch (bool forced)
{
    if (! matchToggle.getToggleState())
    {
        matchOffsetDb = 0.0f;
        applyPlayerGain();
        repaint();
        return;
    }

    // Uses the loudness of the decoded clip, not of the whole file, so the match follows the loop.
    const auto offset = ReferenceStrip::computeMatchOffset (referencePlayer.getClipLoudness(), lufsSource.getIntegratedLufs());
    if (! offset.has_value())
        return;

    if (! forced && isListeningToReference && isListeningToReference())
        return;

    matchOffsetDb = *offset;
    applyPlayerGain();
    repaint();
}

void ReferencePanel::requestLoopAnalysis()
{
    // Counted before the check, so requests made without a loaded file count too.
    ++loopAnalysisRequestCount;
    if (! fileInfo.ok)
        return;

    const double hostRate = getHostSampleRate ? getHostSampleRate() : 0.0;
    loader.requestRegion (waveform.getLoopStart(), waveform.getLoopEnd(), hostRate);
}

void ReferencePanel::setLoopRegion (double startSeconds, double endSeconds)
{
    if (! std::isfinite (startSeconds) || ! std::isfinite (endSeconds))
        return;

    // Before a file has loaded the range just waits in the waveform; takeLoadResult fits it to the
    // file and requests the clip.
    waveform.setLoopSilently (startSeconds, endSeconds);
    if (fileInfo.ok)
        requestLoopAnalysis();
}

// The sidechain toggle is lit only when that source is both chosen and available. If it is chosen
// but unavailable, neither toggle is lit.
void ReferencePanel::setSourceToggles (int source, bool sidechainAvailable)
{
    sidechainToggle.setEnabled (true);
    sidechainToggle.setToggleState (source == referenceSourceSidechain && sidechainAvailable, juce::dontSendNotification);
    fileToggle.setToggleState (source == referenceSourceFile, juce::dontSendNotification);
    sidechainToggle.setEnabled (sidechainAvailable);
}

void ReferencePanel::updateFileNameLabel()
{
    const auto label = ReferenceStrip::makeFileNameLabel (filePath);
    if (fileNamePill.getButtonText() != label)
        fileNamePill.setButtonText (label);
    fileNamePill.repaint();

    clearPill.setVisible (filePath.isNotEmpty());
    // Until a file has been analysed there is nothing to match; the toggle keeps its state while
    // disabled.
    matchToggle.setEnabled (fileInfo.ok);
}

void ReferencePanel::addRecentFile (const juce::String& path)
{
    setRecentReferenceFiles (ReferenceStrip::withRecentFile (getRecentReferenceFiles(), path));
}

//==============================================================================
void ReferencePanel::timerCallback()
{
    // The result is taken first, because it fills fileInfo, which the loop request and the
    // playhead depend on.
    takeLoadResult();
    takeClip();

    // The first test keeps an idle countdown at 0; without it the value would run negative.
    if (loopRequestCountdown > 0 && --loopRequestCountdown == 0)
        requestLoopAnalysis();

    updatePlayhead();

    // Starts at 0, so the first tick matches right away; after that it is every 30 ticks, about 30
    // x 33 = 990 ms.
    if (--matchCountdown <= 0)
    {
        matchCountdown = matchIntervalTicks;
        updateLoudnessMatch (false);
    }
}

void ReferencePanel::takeLoadResult()
{
    ReferenceLoadResult taken;
    if (! loader.takeResult (taken))
        return;

    if (taken.ok)
    {
        fileInfo = taken;
        // The loop is read before setPeaks and written after it, so the fitted range stands
        // whatever setPeaks does to it. fileInfo must already be set, or requestLoopAnalysis would
        // return early.
        const auto loop = ReferenceStrip::fitLoopToFile (waveform.getLoopStart(), waveform.getLoopEnd(), fileInfo.durationSeconds);
        waveform.setPeaks (fileInfo.minPeaks, fileInfo.maxPeaks, fileInfo.durationSeconds);
        waveform.setLoopSilently (loop.start, loop.end);
        requestLoopAnalysis();
        updateLoudnessMatch (true);
        callLoaded (true);
    }
    else
    {
        // fileInfo stays empty as the load left it, so the match toggle stays disabled and no
        // region is requested.
        waveform.setStatusText (taken.error.isNotEmpty() ? taken.error : ReferenceStrip::fileNotFound);
        callLoaded (false);
    }

    updateFileNameLabel();
    resized();
    repaint();
}

void ReferencePanel::takeClip()
{
    auto newClip = loader.takeClip();
    // Placed before the early return so it runs on every tick, also when no new clip has come.
    referencePlayer.freeRetired();

    if (newClip == nullptr)
        return;

    referencePlayer.setClip (std::move (newClip));
    // Only the first clip after a load forces a match. Later clips, from loop changes, wait for
    // the periodic one, which respects listening.
    if (matchPending)
    {
        matchPending = false;
        updateLoudnessMatch (true);
    }
}

void ReferencePanel::updatePlayhead()
{
    if (fileInfo.ok && referencePlayer.hasClip())
        waveform.setPlayhead (referencePlayer.getPositionSeconds());
    else if (std::abs (waveform.getPlayhead() - (-1.0)) >= 1e-4)
        waveform.setPlayhead (-1.0);
}
