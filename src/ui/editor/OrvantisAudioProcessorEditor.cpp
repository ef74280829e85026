/*
 * Builds the plug-in editor, keeps its views running from one frame clock and takes it apart
 * again. The constructor applies the look, places the views and registers them as sinks, then
 * loads stored settings, wires the callbacks and restores the display state, and sizes the window
 * before the clock starts. From then on the periodic work shares the clock's onFrame, which
 * derives slower rates by counting frames. The destructor stops what could call in, stores the
 * display state and only then empties the callbacks. Window sizes are stored unscaled, and uiScale
 * converts them to and from real pixels.
 */
#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

// Members are built in the header's declaration order, whatever this list says. The views come
// before the footer, and the footer, hint bar and strip before the binder that refers to them;
// moving a declaration could hand a constructor an object that is not yet built.
OrvantisAudioProcessorEditor::OrvantisAudioProcessorEditor (OrvantisAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      orvantisProcessor (p),
      keyboardEngagement (*this, p.wrapperType),
      lookAndFeelHolder (getSharedLookAndFeel()),
      meteringColumn (p, [this] { return uiScale; }, [this] { resized(); }),
      referenceStrip (p.referencePlayer, p),
      presetManager (p.parameters),
      footer (&p, p.parameters, &analyser, &oscilloscope),
      binder (footer, analyser, oscilloscope, waterfall, hintBar, referenceStrip,
              [this] { return (ReferenceSource) orvantisProcessor.referenceSource.load(); },
              [this] (ReferenceSource source) { setReferenceSource (source); }),
      overlays (contentRoot, *this, [this] { layoutContent (contentRoot.getLocalBounds()); })
{
    applyLookSettings();
    setLookAndFeel (&lookAndFeelHolder->lookAndFeel);
    refreshTheme();

    contentRoot.setComponentID (SkinBackground::contentRootId);
    addAndMakeVisible (contentRoot);
    // Assigned through wiring rather than directly, so that unwire() in the destructor empties it
    // with the others.
    wiring.assign (contentRoot.onResized, [this] { layoutContent (contentRoot.getLocalBounds()); });

    contentRoot.addAndMakeVisible (analyser);
    // viewMode starts at 0, the spectrum, so the other two views are added as children without
    // being made visible.
    contentRoot.addChildComponent (oscilloscope);
    contentRoot.addChildComponent (waterfall);
    contentRoot.addAndMakeVisible (hintBar);

    hintManager.setCallback ([this] (const HintManager::HintContent& content) { hintBar.setHint (content); });
    hintManager.setDefaults ("HOVER", "To see tooltips");
    hintBar.setHint (hintManager.getTopContent());

    registerViewSinks();
    applyLoudnessSettings();

    loadSpectrumSettings (analyser);
    // The waterfall takes this choice from the analyser's stored settings. Its history is dropped
    // only when the value really changes.
    if (analyser.getFollowNyquist() != waterfall.getFollowNyquist())
    {
        waterfall.setFollowNyquist (analyser.getFollowNyquist());
        waterfall.clearHistory();
    }

    wireHintBarPills();
    syncScopeColours();

    const float brightness = getDisplayBrightness();
    analyser.setBrightness (brightness);
    oscilloscope.setDisplayBrightness (brightness);
    // Only the waterfall's value is limited here: a stored 2.5 reaches the analyser and the scope
    // as 2.5 but the waterfall as 2.0.
    waterfall.setBrightness (juce::jlimit (0.0f, 2.0f, brightness));
    waterfall.repaint();

    applyViewSettings();
    wireAnalyser();
    wireFooter();
    // The views start with what the GHOST pill shows; a saved state may change both.
    footer.setGhostVisible (footer.ghostPill.getToggleState());
    // After the footer's callbacks: the restored channel mode and ghost switch reach the
    // waterfall only through them.
    applyDisplayState (orvantisProcessor.displayState);
    buildHeader();
    wirePresetManager();
    wireReferenceStrip();

    // Copied before the layout below, which reads referenceStripOpen to decide whether the strip
    // gets a row.
    referenceStripOpen = footer.isReferencePanelOpen();
    layoutContent (contentRoot.getLocalBounds());

    wireHeaderAnimation();

    setPixelAlignedCaching (performanceDisplay, true);
    performanceDisplay.setProcessor (&orvantisProcessor);
    performanceDisplay.setVisible (false);
    contentRoot.addChildComponent (performanceDisplay);
    contentRoot.addChildComponent (dropOverlay);

    applyMeteringSettings();
    applyWindowSize();

    setWantsKeyboardFocus (true);
    // The editor listens to itself: JUCE offers a key that the focused child leaves unused to the
    // key listeners of its parents, with the child as origin.
    addKeyListener (this);

    handHintServiceToChildren();
    wiring.assign (waterfall.shouldShowTooltip, [this] { return analyser.getShowTooltip(); });
    controller.setVisualizerControls (&analyser);
    fillControllerSlots();
    loadKeyRemaps (controller.keyCodes);

    // Timers and the change subscription come last, so that no tick or restore message ever
    // reaches a half-built editor.
    frameClock.followDisplayOf (*this);
    frameClock.start();
    rememberedStateCounter = orvantisProcessor.stateCounter.load();
    orvantisProcessor.addChangeListener (this);
}

OrvantisAudioProcessorEditor::~OrvantisAudioProcessorEditor()
{
    setVisible (false);
    frameClock.stop();
    frameClock.onFrame = nullptr;
    removeKeyListener (this);
    orvantisProcessor.removeChangeListener (this);
    // The flag lives in the processor, which outlives the editor, so listening would go on after
    // the window closed.
    orvantisProcessor.listenToGhost.exchange (false);

    // A held band audition or a right-drag would otherwise keep filtering the output with
    // nothing left on screen to end it.
    orvantisProcessor.setAuditionFilter1 (false, 1000.0f, 1.0f);
    orvantisProcessor.setAuditionFilter2 (false, 1000.0f, 1.0f, false);

    orvantisProcessor.getUpdateChecker().setCallback ({});

    // Guarded like every tick: a restored tree whose change message is still queued must survive.
    storeDisplayStateInProcessor();

    // The preset manager's callbacks and those of every child: none may reach a dying editor.
    wiring.unwire();
    controller.setCallbacks ({});

    // The registration was given plain pointers to the views, so it ends here while every one of
    // them is still alive.
    sinkRegistration.reset();
    hintManager.setCallback (nullptr);
    delete saveDialog.getComponent();  // its modal state ends with it; the result is dropped
    performanceDisplay.setProcessor (nullptr);
    saveWindowSettings();

    // JUCE requires a component to let go of a look-and-feel before that object is destroyed. The
    // holder is a member, may be the last owner, and goes before the Component base does.
    setLookAndFeel (nullptr);
    SkinBackground::getInstance().reset();
}

//==============================================================================
void OrvantisAudioProcessorEditor::applyLookSettings()
{
    setCurrentTheme (getUiTheme());

    const auto skin = loadSkinBackgroundSettings();
    auto& background = SkinBackground::getInstance();
    background.setSource (skin.mode, skin.path, skin.opacity);
    background.setAnimate (skin.animate);

    Typography::setTextScale (getTextScale());
    // Remembers the scale Typography holds after the call, so later comparisons start from the
    // value in effect.
    textScaleSeen = Typography::textScale;
}

void OrvantisAudioProcessorEditor::registerViewSinks()
{
    meteringColumn.addTo (contentRoot);
    auto& stereoPanel = meteringColumn.getStereoPanel();
    auto& loudnessPanel = meteringColumn.getLoudnessPanel();

    // The stereo panel alone takes the mixed output; the other four take the dry input. The second
    // list holds the ghost sinks, which the two metering panels are not part of.
    sinkRegistration = std::make_unique<ViewSinkRegistration> (
        orvantisProcessor,
        std::vector<ViewSinkRegistration::AudioSink> { { &analyser, SinkKind::dryInput },
                                                      { &oscilloscope, SinkKind::dryInput },
                                                      { &waterfall, SinkKind::dryInput },
                                                      { &stereoPanel, SinkKind::mixedOutput },
                                                      { &loudnessPanel, SinkKind::dryInput } },
        std::vector<AudioVisualizerBase*> { &analyser, &oscilloscope, &waterfall });

    // Driven from the registered list itself, so a view added there gets its frames without a
    // second entry here.
    for (const auto& sink : sinkRegistration->getAudioSinks())
        frameClock.drive (*sink.view);
    // The strip is ticked by the editor: onFrame below calls its timerCallback by hand on even
    // frames.
    referenceStrip.tickFromOwner();
    frameClock.onFrame = [this]
    {
        footer.applyPendingOutputStates();

        // Every second frame is the strip's 33 ms (32 ms at the nominal frame interval).
        ++frameCount;
        if ((frameCount & 1) == 0)
            referenceStrip.timerCallback();
        // At the nominal 16 ms a frame, 12 frames make 192 ms. Multiples of 12 are even, so the
        // strip has already ticked when a poll runs.
        if (frameCount % statePollFrames == 0)
            pollState();
        // A tick can only land on a frame, and 40 ms is no multiple of 16, so half a frame (8 ms)
        // is passed along as slack.
        if (animationGate.isDue (juce::Time::getMillisecondCounterHiRes(), animationIntervalMs,
                                 ViewFrameClock::frameIntervalMs / 2.0))
            tickBackgroundAnimation();
    };
}

void OrvantisAudioProcessorEditor::applyLoudnessSettings()
{
    meteringColumn.loadPanelSettings();
    orvantisProcessor.resetLoudnessOnPlay.store (getLufsResetOnPlay());
}

// The constructor runs this before applyDisplayState, so a restored state is applied on top of
// these settings.
void OrvantisAudioProcessorEditor::applyViewSettings()
{
    analyser.setBandHints (getBandHints());
    analyser.setPianoKeyboard (getPianoKeyboard());
    analyser.setHighDpi (getHighDpiSpectrum());
    oscilloscope.setSplitView (getSplitView());
    oscilloscope.setDbCursorEnabled (getScopeDbCursor());
    analyser.setSplitSpectrum (getSplitSpectrum());
}

void OrvantisAudioProcessorEditor::applyMeteringSettings()
{
    meteringColumn.loadShownState();
    syncMeterPills();
}

void OrvantisAudioProcessorEditor::applyWindowSize()
{
    // The leading :: reaches the settings function, which the member getUiScale() would otherwise
    // hide.
    uiScale = ::getUiScale (1.0f);

    const auto stored = getEditorSize();
    const int width = juce::jlimit (1100, 2200, stored.width);
    const int height = juce::jlimit (600, 1200, stored.height);
    setSize (juce::roundToInt ((float) width * uiScale), juce::roundToInt ((float) height * uiScale));

    setResizable (true, true);
    setResizeLimits (juce::roundToInt (1100.0f * uiScale), juce::roundToInt (600.0f * uiScale),
                     juce::roundToInt (2200.0f * uiScale), juce::roundToInt (1200.0f * uiScale));
}

//==============================================================================
void OrvantisAudioProcessorEditor::saveWindowSettings()
{
    // Undoes the scaling: a width of 1650 at 1.5 is stored as 1100, so the size still fits if
    // another scale is in use next time.
    setEditorSize (juce::roundToInt ((float) getWidth() / uiScale), juce::roundToInt ((float) getHeight() / uiScale));
    meteringColumn.saveShownState();
}

//==============================================================================
juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor)
{
    // Before the editor's members: any of them may make a face.
    Typography::waitForInstalledFonts();
    // The caller takes ownership of the editor.
    return new OrvantisAudioProcessorEditor (processor);
}
