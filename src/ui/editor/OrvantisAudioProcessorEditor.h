#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/IDisplayStateStore.h"
#include "processor/OrvantisAudioProcessor.h"
#include "services/AnalyticsEvent.h"
#include "services/PresetManager.h"
#include "services/UpdateChecker.h"
#include "ui/common/CallbackWiring.h"
#include "ui/common/DesktopOpener.h"
#include "ui/common/HintManager.h"
#include "ui/common/UIController.h"
#include "ui/editor/DisplayStateBinder.h"
#include "ui/editor/DropOverlay.h"
#include "ui/editor/FooterBar.h"
#include "ui/editor/HeaderBar.h"
#include "ui/editor/HintBar.h"
#include "ui/editor/KeyboardEngagement.h"
#include "ui/editor/MeteringColumn.h"
#include "ui/editor/OverlayHost.h"
#include "ui/editor/PerformanceDisplay.h"
#include "ui/editor/SavePresetDialog.h"
#include "ui/editor/SnapshotWriter.h"
#include "ui/editor/ViewSinkRegistration.h"
#include "ui/editor/ViewSnapshot.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/reference/ReferencePanel.h"
#include "ui/views/IntervalGate.h"
#include "ui/views/ViewFrameClock.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"
#include "ui/views/waterfall/WaterfallView.h"

/** The plug-in editor: owns every view, bar and panel, reads the interface's settings, registers
    the views with the processor as audio and ghost sinks, keeps the display state in step with the
    processor and wires the parts together. Everything runs on the message thread. */
class OrvantisAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::KeyListener,
                                     public juce::ChangeListener,
                                     public juce::FileDragAndDropTarget,
                                     public IDisplayStateStore
{
public:
    explicit OrvantisAudioProcessorEditor (OrvantisAudioProcessor& processor);
    ~OrvantisAudioProcessorEditor() override;

    /** The editor's only child: every view, bar, panel and overlay sits in it, laid out in unscaled
        pixels; the UI scale is its transform. */
    class ContentRoot : public juce::Component
    {
    public:
        void resized() override
        {
            if (onResized)
                onResized();
        }

        std::function<void()> onResized;
    };

    //============================================================================== Component
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    //============================================================================== keys
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    //============================================================================== state exchange
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The slow half of the editor's frame work (about five times a second, every
        statePollFrames frames): host tempo, text scale, reference availability, the preset label
        and the display state kept in the processor. It rides the view frames so that it costs no
        timer of its own. */
    void pollState();
    static constexpr unsigned int statePollFrames = 12;
    void storeDisplayStateInProcessor() override;
    void applyDisplayState (const juce::ValueTree& tree);

    //============================================================================== drag and drop
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //============================================================================== layout and overlays
    void layoutContent (juce::Rectangle<int> area);
    void applyRendererSetting();
    void setUiScale (float scale);
    void setFullScreen (bool shouldBeFullScreen);
    void showCalibration();
    void closeCalibration();
    void toggleGameOverlay();
    void closeGameOverlay();

    //============================================================================== mode and view commands, key routing
    void setFrozenEverywhere (bool frozen);
    void toggleSplitOfCurrentView();
    void handleChannelModeChanged (int mode);
    KeyboardEngagement& getKeyboardEngagement() noexcept { return keyboardEngagement; }

    //============================================================================== theme, text, views
    void refreshTheme();
    void applyTextScaleChange();
    void syncScopeColours();
    static void repaintAllRecursively (juce::Component& component);
    static void relayoutChildrenRecursively (juce::Component& component);
    void setViewMode (int mode);
    void updateSourceIcons();
    void setReferenceSource (ReferenceSource source);
    void setReferenceListening (bool listening);

    /** The background-animation tick: repaints while an animated picture shows. */
    void tickBackgroundAnimation();

    //============================================================================== inspection
    /** The views' registration with the processor's sink lists (null only during teardown). */
    const ViewSinkRegistration* getSinkRegistration() const noexcept { return sinkRegistration.get(); }
    /** The one timer that drives the five views and the footer's host changes. */
    ViewFrameClock& getFrameClock() noexcept { return frameClock; }

    SpectrumAnalyzer& getAnalyzer() noexcept { return analyser; }
    OscilloscopeView& getOscilloscope() noexcept { return oscilloscope; }
    WaterfallView& getWaterfall() noexcept { return waterfall; }
    MeteringColumn& getMeteringColumn() noexcept { return meteringColumn; }
    OverlayHost& getOverlays() noexcept { return overlays; }
    ReferencePanel& getReferencePanel() noexcept { return referenceStrip; }
    FooterBar& getFooter() noexcept { return footer; }
    HintBar& getHintBar() noexcept { return hintBar; }
    HeaderBar* getHeader() noexcept { return header.get(); }
    ContentRoot& getContentRoot() noexcept { return contentRoot; }
    PresetManager& getPresetManager() noexcept { return presetManager; }
    UIController& getController() noexcept { return controller; }
    /** How often the skin background animation ticks at the moment, in ms. */
    int getAnimationIntervalMs() const noexcept { return animationIntervalMs; }
    float getUiScale() const noexcept { return uiScale; }
    int getViewMode() const noexcept { return viewMode; }
    bool isFullScreen() const noexcept { return fullScreen; }

    //============================================================================== reference, metering, snapshot and usage commands
    /** Controller slot 2: the ghost source came or went. The footer, the views and the source icons
        follow, and listening always ends. */
    void referenceAvailabilityChanged (bool available);
    /** Controller slot 9 (key R and the Ctrl gesture): the GHOST pill's listen look, then the processor. */
    void setListeningFromKey (bool listening);
    /** Controller slot 18: the stereo panel shown or hidden, its pill following without notification. */
    void setStereoPanelVisible (bool shown);
    /** Key B and the strip's Close pill: the footer's strip flag flips and the strip follows. */
    void toggleReferenceStrip();
    /** The footer's REF pill changed the strip flag. */
    void referenceStripToggled (bool open);
    /** The strip finished a load: one the user started makes the file the comparison source; a
        failed or restored one keeps the source. */
    void referenceLoadFinished (bool ok);

    /** Key E and the SNAPSHOT pill: a PNG of the content, confirmed by a toast in the hint bar once
        the writer thread has written it. */
    void takeSnapshot();
    /** Version, view, channel mode and, in the spectrum view, the analyser's settings. */
    SnapshotCaption makeSnapshotCaption() const;
    /** The save dialog's result and the text of its "name" field: with 1 (Save) and a name that is
        not blank after trimming, the preset is written, the header's label refreshed and
        "preset_saved" queued once written. True when a file was written. */
    bool savePresetNamed (int modalResult, const juce::String& typedName);
    /** The update checker's result handler: it holds a weak reference to the editor and feeds its
        header while both exist. */
    static UpdateChecker::ResultCallback makeUpdateResultCallback (OrvantisAudioProcessorEditor& editor);

    /** Queues a usage event with the processor's sender (sent only with the user's consent). */
    void trackUsageEvent (const AnalyticsEvent& event);
    /** Where usage events go instead of the processor's sender while set; for tests. */
    std::function<void (const AnalyticsEvent&)> usageEventSink;
    /** How the toast's withdrawal is scheduled (juce::Timer::callAfterDelay); tests run it by hand. */
    std::function<void (int milliseconds, std::function<void()> callback)> scheduleAfterDelay;

    static constexpr int toastWithdrawalDelayMs = 2500;

    HintManager& getHintManager() noexcept { return hintManager; }
    DesktopOpener& getDesktopOpener() noexcept { return desktopOpener; }
    SnapshotWriter& getSnapshotWriter() noexcept { return snapshotWriter; }
    DropOverlay& getDropOverlay() noexcept { return dropOverlay; }
    PerformanceDisplay& getPerformanceDisplay() noexcept { return performanceDisplay; }
    bool isReferenceStripOpen() const noexcept { return referenceStripOpen; }

    //============================================================================== preset and panel commands
    /** Opens a web page's address; returns false when nothing could be started. */
    using LinkOpener = std::function<bool (const juce::String& address)>;
    /** The maker's site address followed by path, through linkOpener; nothing without a site. */
    void openMakerPage (const juce::String& path);
    void showPreferences();
    void closePreferences();
    void showAbout();
    void closeAbout();
    /** What the save dialog's "name" field starts with: the current preset's name, empty for "Init". */
    juce::String getSaveDialogInitialName() const;
    /** Shows the save dialog modally inside the content root; its answer reaches savePresetNamed. */
    void showSavePresetDialog();
    /** The user's stored key remapping over the codes: lower-case letters become upper case, a
        stored 0 unbinds, a slot without a stored value keeps its code. */
    static void loadKeyRemaps (std::array<int, UIController::numKeySlots>& codes);
    /** How the Help links and the about panel's link open; tests replace it. */
    LinkOpener linkOpener = [this] (const juce::String& address) { return desktopOpener.open (address); };
    /** The maker's site ("https://" and host) the links lead to; empty opens nothing. */
    juce::String makerSiteAddress = UpdateChecker::getMakerSiteAddress();

private:
    //============================================================================== construction steps
    void applyLookSettings();
    void registerViewSinks();
    void applyLoudnessSettings();
    void wireHintBarPills();
    void applyViewSettings();
    void wireAnalyser();
    void wireFooter();
    void buildHeader();
    void wirePresetManager();
    void wireReferenceStrip();
    void applyMeteringSettings();
    void wireHeaderAnimation();
    void applyWindowSize();
    void handHintServiceToChildren();
    void fillControllerSlots();
    void wireHeaderCommands();
    void wirePreferencePanel (PreferencePanel& panel);
    void presetNameChosen (int result, const juce::String& name);
    void focusLater (juce::Component* panel);
    void fillModeCommandSlots (UIController::Callbacks& slots);
    static void clickCaptionLater (ToggleButton& pill);
    bool acceptsCtrlGesture() const;

    //============================================================================== teardown steps
    void saveWindowSettings();

    //============================================================================== helpers
    bool isReferencePlayable() const;
    /** One metering panel at a time; the footer's STEREO and LUFS pills follow without notification. */
    void showMeteringPanel (bool stereo, bool show);
    void syncMeterPills();

    //============================================================================== reference, snapshot and usage helpers
    void wireHeaderServices();
    void fillReferenceSlots (UIController::Callbacks& slots);
    void showToast (const juce::String& message);
    void scheduleToastWithdrawal();
    void snapshotWritten (const juce::File& written);

    //============================================================================== members
    OrvantisAudioProcessor& orvantisProcessor;
    UIController controller;
    KeyboardEngagement keyboardEngagement;
    std::shared_ptr<OrvantisLnfHolder> lookAndFeelHolder;
    ContentRoot contentRoot;
    float uiScale = 1.0f;
    float textScaleSeen = 1.0f;
    HintManager hintManager;
    SpectrumAnalyzer analyser;
    OscilloscopeView oscilloscope;
    WaterfallView waterfall;
    int viewMode = 0;
    /** The stereo and loudness panels, their shown flags, the divider and the column's width. */
    MeteringColumn meteringColumn;
    std::unique_ptr<ViewSinkRegistration> sinkRegistration;
    ViewFrameClock frameClock;
    unsigned int frameCount = 0;
    ReferencePanel referenceStrip;
    bool referenceStripOpen = false;
    PresetManager presetManager;
    std::unique_ptr<HeaderBar> header;
    FooterBar footer;
    HintBar hintBar;
    DisplayStateBinder binder;
    /** The settings, calibration and about panels, their backdrop and the game. */
    OverlayHost overlays;
    PerformanceDisplay performanceDisplay;
    DropOverlay dropOverlay { "Drop to load as reference" };
    bool performanceDisplayShown = false;
    HintSubscription toast;
    /** The background animation rides the view frames: 25 ticks a second while an animated
        picture is shown, two otherwise to notice one that starts. */
    IntervalGate animationGate;
    int animationIntervalMs = 500;

    bool fullScreen = false;
    bool applyingDisplayState = false;
    int rememberedStateCounter = 0;
    double lastSampleRate = 0.0;
    bool lastCtrlDown = false;
    bool lastReferencePlayable = false;
    bool lastSidechainPresent = false;

    // reference, snapshot and usage commands
    DesktopOpener desktopOpener;
    /** The open save dialog, a child of the content root; it goes with the editor. */
    juce::Component::SafePointer<SavePresetDialog> saveDialog;
    SnapshotWriter snapshotWriter;

    /** Every callback the editor gives to its bars, views, strip and preset manager, emptied in
        one go at teardown. */
    CallbackWiring wiring;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrvantisAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisAudioProcessorEditor)
};
