#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/ReferencePlayer.h"
#include "processor/ILufsSource.h"
#include "processor/OrvantisAudioProcessor.h"
#include "ui/common/HintManager.h"
#include "ui/look/PillButton.h"
#include "ui/look/ToggleButton.h"
#include "ui/look/VerticalDivider.h"
#include "ui/reference/ReferenceFileLoader.h"
#include "ui/reference/ReferenceStripRules.h"
#include "ui/reference/ReferenceWaveform.h"

/** The reference strip: the 56 px row where the user picks a reference file (chooser, recent files,
    drop), sees it as a waveform with its loop, chooses the comparison source, trims the level by
    dragging and matches the reference's loudness to the mix. It owns the background loader, collects
    its results and clips on a 33 ms timer and hands each clip to the processor's player.

    Message thread only. */
class ReferencePanel : public juce::Component,
                       private juce::Timer
{
public:
    ReferencePanel (ReferencePlayer& player, ILufsSource& mixLoudness);
    ~ReferencePanel() override;

    //============================================================================== set by the editor
    /** The rate clips are decoded for; unset gives 0 (the file's rate). */
    std::function<double()> getHostSampleRate;
    /** Something that belongs to the saved display state changed. */
    std::function<void()> onStateChanged;
    /** A load ended well (true), or a load or clear started, or a load failed (false). */
    std::function<void (bool)> onLoaded;
    /** While it returns true the periodic loudness match is skipped. */
    std::function<bool()> isListeningToReference;
    std::function<void (ReferenceSource)> onSourceChanged;
    std::function<void()> onClose;

    /** Keeps the hint service and listens to every child for hover hints. */
    void setHintManager (HintManager* manager);

    //============================================================================== operations
    /** Makes the path the strip's file and starts loading it. */
    void loadReferenceFile (const juce::String& path);
    /** A load the user asked for: a successful one makes the file the comparison source. */
    void openReferenceFile (const juce::String& path);
    /** A load from a saved state: the comparison source stays as restored. */
    void restoreReferenceFile (const juce::String& path);
    void clearReference();

    /** Clamped to -12..+12 dB; not a number gives 0. */
    void setTrimDb (float dB);
    float getTrimDb() const noexcept { return trimDb; }
    float getMatchOffsetDb() const noexcept { return matchOffsetDb; }
    /** Sets the player's level to trim plus match offset and returns it. */
    float applyPlayerGain();

    void setMatchLoudness (bool shouldMatch);
    void updateLoudnessMatch (bool forced);
    /** Sets a button's state without notification, also while it is disabled. */
    static void setToggleSilently (juce::Button& button, bool state);

    /** Asks the loader for the loop's clip at the host rate, once a file has loaded. */
    void requestLoopAnalysis();
    /** Sets the loop as given (values that are not numbers are ignored) and decodes it when loaded. */
    void setLoopRegion (double startSeconds, double endSeconds);
    void setSourceToggles (int source, bool sidechainAvailable);

    void updateFileNameLabel();
    void browseForReferenceFile();
    void showRecentFilesMenu();
    /** What a choice in the recent-files menu does, given the list the menu was built from. */
    void handleRecentFilesChoice (int result, const juce::StringArray& entries);
    void addRecentFile (const juce::String& path);

    juce::Rectangle<int> getTrimBoxBounds() const;

    //============================================================================== state
    const juce::String& getFilePath() const noexcept { return filePath; }
    /** The label the footer shows: the file's name, or "No reference file". */
    juce::String getFileNameLabel() const { return fileNamePill.getButtonText(); }
    const ReferenceLoadResult& getFileInfo() const noexcept { return fileInfo; }
    double getLoopStart() const noexcept { return waveform.getLoopStart(); }
    double getLoopEnd() const noexcept { return waveform.getLoopEnd(); }
    bool isMatchingLoudness() const noexcept { return matchToggle.getToggleState(); }

    ReferenceWaveform& getWaveform() noexcept { return waveform; }
    ToggleButton& getSidechainToggle() noexcept { return sidechainToggle; }
    /** How often the loop's clip was asked for, loaded or not; for tests. */
    int getLoopAnalysisRequestCount() const noexcept { return loopAnalysisRequestCount; }
    ToggleButton& getFileToggle() noexcept { return fileToggle; }
    ToggleButton& getMatchToggle() noexcept { return matchToggle; }
    PillButton& getFileNamePill() noexcept { return fileNamePill; }
    PillButton& getClearPill() noexcept { return clearPill; }
    PillButton& getClosePill() noexcept { return closePill; }

    /** Set by a restore before it loads, cleared by every other load and by a clear: while set, a
        successful load keeps the comparison source. */
    bool keepSourceOnLoad = false;

    /** The strip's timer tick (33 ms); tests call it directly. */
    void timerCallback() override;
    /** From now on the owner calls timerCallback about every 33 ms from a clock it already runs,
        so that the strip's own timer adds no wake-ups. */
    void tickFromOwner() { stopTimer(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    static constexpr int timerIntervalMs = 33;
    static constexpr int loopRequestDelayTicks = 4;
    static constexpr int matchIntervalTicks = 30;

private:
    void buildControls();
    void resetForNewFile();
    void takeLoadResult();
    void takeClip();
    void updatePlayhead();
    void postHoverHint (juce::Component* component);
    void callStateChanged();
    void callLoaded (bool ok);

    ReferencePlayer& referencePlayer;
    ILufsSource& lufsSource;
    ReferenceFileLoader loader;

    ToggleButton sidechainToggle;
    ToggleButton fileToggle;
    VerticalDivider leftDivider;
    PillButton fileNamePill;
    PillButton clearPill;
    ReferenceWaveform waveform;
    ToggleButton matchToggle;
    VerticalDivider rightDivider;
    PillButton closePill;

    juce::String filePath;
    ReferenceLoadResult fileInfo;
    float trimDb = 0.0f;
    float matchOffsetDb = 0.0f;
    int matchCountdown = 0;
    bool matchPending = false;
    int loopRequestCountdown = 0;
    bool trimDragging = false;
    float trimAtDragStart = 0.0f;
    std::unique_ptr<juce::FileChooser> fileChooser;
    HintManager* hintManager = nullptr;
    HintSubscription hoverHint;

    int loopAnalysisRequestCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferencePanel)
};
