#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

OrvantisAudioProcessorEditor::OrvantisAudioProcessorEditor (OrvantisAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      orvantisProcessor (p),
      keyboardEngagement (*this, p.wrapperType),
      lookAndFeelHolder (getSharedLookAndFeel()),
      loudnessPanel (p),
      referenceStrip (p.referencePlayer, p),
      presetManager (p.parameters),
      footer (&p, p.parameters, &analyser, &oscilloscope),
      binder (footer, analyser, oscilloscope, waterfall, hintBar, referenceStrip,
              [this] { return (ReferenceSource) orvantisProcessor.referenceSource.load(); },
              [this] (ReferenceSource source) { setReferenceSource (source); }),
      animationDriver ([this] { tickBackgroundAnimation(); })
{
    applyLookSettings();
    setLookAndFeel (&lookAndFeelHolder->lookAndFeel);
    refreshTheme();

    contentRoot.setComponentID (SkinBackground::contentRootId);
    addAndMakeVisible (contentRoot);
    contentRoot.onResized = [this] { layoutContent (contentRoot.getLocalBounds()); };

    contentRoot.addAndMakeVisible (analyser);
    contentRoot.addChildComponent (oscilloscope);
    contentRoot.addChildComponent (waterfall);
    contentRoot.addAndMakeVisible (hintBar);

    hintManager.setCallback ([this] (const HintManager::HintContent& content) { hintBar.setHint (content); });
    hintManager.setDefaults ("HOVER", "To see tooltips");
    hintBar.setHint (hintManager.getTopContent());

    registerViewSinks();
    applyLoudnessSettings();

    contentRoot.addChildComponent (divider);
    divider.onDrag = [this] (float movement) { meteringDividerDragged (movement); };

    loadSpectrumSettings (analyser);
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
    waterfall.setBrightness (juce::jlimit (0.0f, 2.0f, brightness));
    waterfall.repaint();

    footer.onViewModeChanged = [this] (int mode) { setViewMode (mode); };

    applyViewSettings();
    wireAnalyserAndFooter();
    // The views start with what the GHOST pill shows; a saved state may change both.
    footer.setGhostVisible (footer.ghostPill.getToggleState());
    // After the footer's callbacks: the restored channel mode and ghost switch reach the
    // waterfall only through them.
    applyDisplayState (orvantisProcessor.displayState);
    buildHeader();
    wirePresetManager();
    wireReferenceStrip();

    referenceStripOpen = footer.isReferencePanelOpen();
    layoutContent (contentRoot.getLocalBounds());

    header->onLogoHotSpotClicked = [this] { toggleGameOverlay(); };
    header->onLogoAnimationToggled = [this] (bool on)
    {
        for (auto* view : std::initializer_list<AudioVisualizerBase*> { &analyser, &oscilloscope, &waterfall })
            view->setPostEffectEnabled (on);
    };
    footer.onReferenceToggled = [this] (bool open) { referenceStripToggled (open); };
    footer.stereoPill.juce::Button::onClick = [this] { showMeteringPanel (true, footer.stereoPill.getToggleState()); };
    footer.lufsPill.juce::Button::onClick = [this] { showMeteringPanel (false, footer.lufsPill.getToggleState()); };

    setPixelAlignedCaching (performanceDisplay, true);
    performanceDisplay.setProcessor (&orvantisProcessor);
    performanceDisplay.setVisible (false);
    contentRoot.addChildComponent (performanceDisplay);
    contentRoot.addChildComponent (dropOverlay);

    applyMeteringSettings();
    applyWindowSize();

    setWantsKeyboardFocus (true);
    addKeyListener (this);

    handHintServiceToChildren();
    waterfall.shouldShowTooltip = [this] { return analyser.getShowTooltip(); };
    controller.setVisualizerControls (&analyser);
    fillControllerSlots();
    loadKeyRemaps (controller.keyCodes);

    // Timers and the change subscription come last, so that no tick or restore message ever
    // reaches a half-built editor.
    startTimer (200);
    animationDriver.startTimer (500);
    frameClock.followDisplayOf (*this);
    frameClock.start();
    rememberedStateCounter = orvantisProcessor.stateCounter.load();
    orvantisProcessor.addChangeListener (this);
}

OrvantisAudioProcessorEditor::~OrvantisAudioProcessorEditor()
{
    setVisible (false);
    stopTimer();
    frameClock.stop();
    frameClock.onFrame = nullptr;
    removeKeyListener (this);
    orvantisProcessor.removeChangeListener (this);
    orvantisProcessor.listenToGhost.exchange (false);

    // A held band audition or a right-drag would otherwise keep filtering the output with
    // nothing left on screen to end it.
    orvantisProcessor.setAuditionFilter1 (false, 1000.0f, 1.0f);
    orvantisProcessor.setAuditionFilter2 (false, 1000.0f, 1.0f, false);

    orvantisProcessor.getUpdateChecker().setCallback ({});

    // Guarded like every tick: a restored tree whose change message is still queued must survive.
    storeDisplayStateInProcessor();

    presetManager.getDisplayState = nullptr;
    presetManager.applyDisplayState = nullptr;
    presetManager.onParametersLoaded = nullptr;

    sinkRegistration.reset();
    hintManager.setCallback (nullptr);
    clearChildCallbacks();
    delete saveDialog.getComponent();  // its modal state ends with it; the result is dropped
    performanceDisplay.setProcessor (nullptr);
    saveWindowSettings();

    setLookAndFeel (nullptr);
    SkinBackground::getInstance().reset();
    animationDriver.stopTimer();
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
    textScaleSeen = Typography::textScale;
}

void OrvantisAudioProcessorEditor::registerViewSinks()
{
    contentRoot.addChildComponent (stereoPanel);
    contentRoot.addChildComponent (loudnessPanel);

    sinkRegistration = std::make_unique<ViewSinkRegistration> (
        orvantisProcessor,
        std::vector<ViewSinkRegistration::AudioSink> { { &analyser, SinkKind::dryInput },
                                                      { &oscilloscope, SinkKind::dryInput },
                                                      { &waterfall, SinkKind::dryInput },
                                                      { &stereoPanel, SinkKind::mixedOutput },
                                                      { &loudnessPanel, SinkKind::dryInput } },
        std::vector<AudioVisualizerBase*> { &analyser, &oscilloscope, &waterfall });

    for (const auto& sink : sinkRegistration->getAudioSinks())
        frameClock.drive (*sink.view);
    referenceStrip.tickFromOwner();
    frameClock.onFrame = [this]
    {
        footer.applyPendingOutputStates();

        // Every second frame is the strip's 33 ms (32 ms at the nominal frame interval).
        if ((++frameCount & 1) == 0)
            referenceStrip.timerCallback();
    };
}

void OrvantisAudioProcessorEditor::applyLoudnessSettings()
{
    float scaleMin = -15.0f, scaleMax = 2.0f;
    loadLufsScaleRange (scaleMin, scaleMax);
    loudnessPanel.setScaleRange (scaleMin, scaleMax);

    float target = -7.0f;
    getLufsTarget (target);
    loudnessPanel.setTarget (target);

    const int startupUnit = getLufsStartupUnit();
    loudnessPanel.setUnit (startupUnit == -1 ? getLastLufsUnit() : startupUnit);

    loudnessPanel.onUnitChanged = [] (LoudnessUnit unit) { setLufsUnit ((int) unit); };
    loudnessPanel.onTargetChanged = [] (float newTarget) { setLufsTarget (newTarget); };

    stereoPanel.setGoniometerMode (getGoniometerMode());
    orvantisProcessor.resetLoudnessOnPlay.store (getLufsResetOnPlay());
}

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
    bool meteringVisible = false;
    loadMeteringPanelState (meteringWidth, meteringVisible, meteringWidth);
    meteringWidth = juce::jlimit (160, 320, meteringWidth);

    if (meteringVisible)
    {
        stereoPanelShown = true;
        stereoPanel.setVisible (true);
        footer.stereoPill.setToggleState (true, juce::dontSendNotification);
    }

    if (getLufsVisible() && ! stereoPanelShown)
    {
        loudnessPanelShown = true;
        loudnessPanel.setVisible (true);
        footer.lufsPill.setToggleState (true, juce::dontSendNotification);
    }
}

void OrvantisAudioProcessorEditor::applyWindowSize()
{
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
void OrvantisAudioProcessorEditor::clearChildCallbacks()
{
    analyser.onDragAudition = nullptr;
    analyser.onAuditionChanged = nullptr;
    analyser.onFullscreenToggle = nullptr;
    analyser.onDbRangeChanged = nullptr;
    waterfall.shouldShowTooltip = nullptr;

    footer.onReferenceToggled = footer.onListenToggled = footer.onGhostChanged = nullptr;
    footer.onSharpChanged = footer.onFreezeChanged = nullptr;
    footer.onViewModeChanged = footer.onWaterfallFftChanged = footer.onWaterfallSchemeChanged = nullptr;
    footer.onWaterfallRowsChanged = footer.onChannelModeChanged = nullptr;
    footer.stereoPill.juce::Button::onClick = nullptr;
    footer.lufsPill.juce::Button::onClick = nullptr;

    referenceStrip.getHostSampleRate = nullptr;
    referenceStrip.isListeningToReference = nullptr;
    referenceStrip.onStateChanged = nullptr;
    referenceStrip.onLoaded = nullptr;
    referenceStrip.onSourceChanged = nullptr;
    referenceStrip.onClose = nullptr;

    loudnessPanel.onUnitChanged = nullptr;
    loudnessPanel.onTargetChanged = nullptr;
    for (auto* pill : hintBar.pills())
        pill->onChange = nullptr;

    if (header != nullptr)
    {
        header->onLogoHotSpotClicked = header->onAbout = header->onCheckForUpdates = nullptr;
        header->onManual = header->onAudioSettings = header->onSavePresetRequested = header->onSnapshot = nullptr;
        header->onLogoAnimationToggled = nullptr;
        header->onDialogOpening = nullptr;
        header->onPresetLoaded = nullptr;
        header->calPill.onClick = header->settingsPill.onClick = nullptr;
    }

    if (preferencePanel != nullptr)
        preferencePanel->onClose = nullptr;
    if (calibrationPanel != nullptr)
        calibrationPanel->onClose = nullptr;
    if (aboutPanel != nullptr)
    {
        aboutPanel->onClose = nullptr;
        aboutPanel->onOpenLink = nullptr;
    }
    if (backdrop != nullptr)
        backdrop->onClick = nullptr;
    if (gameOverlay != nullptr)
        gameOverlay->onClose = nullptr;

    divider.onDrag = nullptr;
    contentRoot.onResized = nullptr;
    controller.setCallbacks ({});
}

void OrvantisAudioProcessorEditor::saveWindowSettings()
{
    setEditorSize (juce::roundToInt ((float) getWidth() / uiScale), juce::roundToInt ((float) getHeight() / uiScale));
    saveMeteringPanelState (meteringWidth, stereoPanelShown);
    setLufsVisible (loudnessPanelShown);
}

//==============================================================================
juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor)
{
    return new OrvantisAudioProcessorEditor (processor);
}
