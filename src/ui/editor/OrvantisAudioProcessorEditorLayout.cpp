// The editor's column layout under the UI-scale transform, and its overlay panels.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "services/SettingsStore.h"
#include "ui/look/SkinBackground.h"

void OrvantisAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintSkinBackground (g, *this);
}

void OrvantisAudioProcessorEditor::resized()
{
    contentRoot.setBounds (0, 0, juce::roundToInt ((float) getWidth() / uiScale),
                           juce::roundToInt ((float) getHeight() / uiScale));
    contentRoot.setTransform (juce::AffineTransform::scale (uiScale));
    layoutContent (contentRoot.getLocalBounds());
}

void OrvantisAudioProcessorEditor::layoutContent (juce::Rectangle<int> area)
{
    juce::Component* currentView = viewMode == 0 ? static_cast<juce::Component*> (&analyser)
                                 : viewMode == 2 ? static_cast<juce::Component*> (&waterfall)
                                                 : static_cast<juce::Component*> (&oscilloscope);

    if (fullScreen)
    {
        for (auto* c : std::initializer_list<juce::Component*> { header.get(), &footer, &stereoPanel, &loudnessPanel, &divider, &referenceStrip })
            if (c != nullptr)
                c->setVisible (false);

        hintBar.setBounds (area.getX(), area.getBottom() - 24, area.getWidth(), 24);
        for (auto* view : std::initializer_list<juce::Component*> { &analyser, &oscilloscope, &waterfall })
            view->setBounds (area.getX(), area.getY(), area.getWidth(), juce::jmax (0, area.getHeight() - 24));
    }
    else
    {
        if (header != nullptr)
            header->setVisible (true);
        footer.setVisible (true);
        stereoPanel.setVisible (stereoPanelShown);
        loudnessPanel.setVisible (loudnessPanelShown);
        referenceStrip.setVisible (referenceStripOpen);

        const bool meteringColumn = stereoPanelShown || loudnessPanelShown;

        juce::FlexBox meters;
        meters.flexDirection = juce::FlexBox::Direction::column;
        if (stereoPanelShown && loudnessPanelShown)
        {
            meters.items.add (juce::FlexItem (loudnessPanel).withHeight (240.0f));
            meters.items.add (juce::FlexItem (stereoPanel).withFlex (1.0f));
        }
        else if (meteringColumn)
        {
            meters.items.add (juce::FlexItem (stereoPanelShown ? static_cast<juce::Component&> (stereoPanel) : loudnessPanel).withFlex (1.0f));
        }

        juce::FlexBox viewRow;
        viewRow.flexDirection = juce::FlexBox::Direction::row;
        viewRow.items.add (juce::FlexItem (*currentView).withFlex (1.0f));
        if (meteringColumn)
        {
            viewRow.items.add (juce::FlexItem (divider).withWidth (5.0f));
            viewRow.items.add (juce::FlexItem (meters).withWidth ((float) meteringWidth));
        }

        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        if (header != nullptr)
            column.items.add (juce::FlexItem (*header).withHeight (40.0f));
        column.items.add (juce::FlexItem (viewRow).withFlex (1.0f));
        if (referenceStripOpen)
            column.items.add (juce::FlexItem (referenceStrip).withHeight (56.0f));
        column.items.add (juce::FlexItem (footer).withHeight (52.0f));

        juce::FlexBox outer;
        outer.flexDirection = juce::FlexBox::Direction::column;
        outer.items.add (juce::FlexItem (column).withFlex (1.0f).withMargin ({ 0.0f, 12.0f, 0.0f, 12.0f }));
        outer.items.add (juce::FlexItem (hintBar).withHeight (24.0f));
        outer.performLayout (area);

        divider.setVisible (meteringColumn);
    }

    const int w = area.getWidth(), h = area.getHeight();
    if (backdrop != nullptr)
    {
        backdrop->setBounds (area);
        backdrop->passThroughArea = header != nullptr && header->isVisible() ? header->getBounds() : juce::Rectangle<int>();
    }
    if (preferencePanel != nullptr)
        preferencePanel->setBounds (w - 628, 36, 620, 550);
    if (calibrationPanel != nullptr)
        calibrationPanel->setBounds (w - 628, 36, 620, 450);
    if (aboutPanel != nullptr)
        aboutPanel->setBounds (area.getX() + w / 2 - 180, area.getY() + h / 2 - 150, 360, 300);
    performanceDisplay.setBounds (2, 2, 210, 178);
    if (gameOverlay != nullptr)
        gameOverlay->setBounds (area);
}

void OrvantisAudioProcessorEditor::parentHierarchyChanged()
{
    applyRendererSetting();

    if (orvantisProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    if (auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()))
        if (! window->isUsingNativeTitleBar())
        {
            // The switch rebuilds the window at its size of this moment, which while the wrapper is
            // still installing the editor is next to nothing: the editor would shrink to its
            // minimum and the window follow it. The size it had is put back.
            const int width = getWidth(), height = getHeight();
            window->setUsingNativeTitleBar (true);
            setSize (width, height);
        }
}

void OrvantisAudioProcessorEditor::applyRendererSetting()
{
    // Linux peers offer the software renderer alone, so this only acts where a second engine exists.
    auto* peer = getPeer();
    if (peer == nullptr || peer->getAvailableRenderingEngines().size() < 2)
        return;

    const int engine = getSoftwareRenderer() ? 0 : 1;
    if (engine != peer->getCurrentRenderingEngine())
    {
        peer->setCurrentRenderingEngine (engine);
        repaintAllRecursively (*this);
    }
}

void OrvantisAudioProcessorEditor::setUiScale (float scale)
{
    if (! std::isfinite (scale) || scale <= 0.0f)
        return;

    // The unscaled size is taken first: new limits may already resize the editor.
    const int unscaledWidth = juce::roundToInt ((float) getWidth() / uiScale);
    const int unscaledHeight = juce::roundToInt ((float) getHeight() / uiScale);

    uiScale = scale;
    setResizeLimits (juce::roundToInt (1100.0f * scale), juce::roundToInt (600.0f * scale),
                     juce::roundToInt (2200.0f * scale), juce::roundToInt (1200.0f * scale));
    setSize (juce::roundToInt ((float) unscaledWidth * scale), juce::roundToInt ((float) unscaledHeight * scale));
}

void OrvantisAudioProcessorEditor::setFullScreen (bool shouldBeFullScreen)
{
    fullScreen = shouldBeFullScreen;
    resized();
}

void OrvantisAudioProcessorEditor::meteringDividerDragged (float movement)
{
    meteringWidth = juce::jlimit (160, 320, meteringWidth + juce::roundToInt (movement / uiScale));
    resized();
}

//==============================================================================
void OrvantisAudioProcessorEditor::destroyOverlayLater (juce::Component* panel, PanelBackdrop* panelBackdrop)
{
    // Only the objects that were closed go: a panel reopened meanwhile is a new object and stays.
    // Safe pointers rather than raw addresses, because the new object may take the old address.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<OrvantisAudioProcessorEditor> (this),
                                      closedPanel = juce::Component::SafePointer<juce::Component> (panel),
                                      closedBackdrop = juce::Component::SafePointer<juce::Component> (panelBackdrop)]
    {
        auto* editor = weak.get();
        if (editor == nullptr)
            return;

        auto owns = [] (const auto& owned, juce::Component* closed) { return closed != nullptr && owned.get() == closed; };

        if (owns (editor->calibrationPanel, closedPanel.getComponent()))
            editor->calibrationPanel.reset();
        if (owns (editor->preferencePanel, closedPanel.getComponent()))
            editor->preferencePanel.reset();
        if (owns (editor->aboutPanel, closedPanel.getComponent()))
            editor->aboutPanel.reset();
        if (owns (editor->backdrop, closedBackdrop.getComponent()))
            editor->backdrop.reset();
    });
}

void OrvantisAudioProcessorEditor::showOverlay (juce::Component& panel, std::function<void()> onBackdropClick)
{
    backdrop = std::make_unique<PanelBackdrop>();
    backdrop->onClick = std::move (onBackdropClick);

    contentRoot.addAndMakeVisible (*backdrop);
    contentRoot.addAndMakeVisible (panel);
    layoutContent (contentRoot.getLocalBounds());
}

void OrvantisAudioProcessorEditor::hideOverlay (juce::Component* panel)
{
    // Hidden at once; destroyed from the message queue, as the close may come from the panel's
    // own button handler.
    if (panel != nullptr)
        panel->setVisible (false);
    if (backdrop != nullptr)
        backdrop->setVisible (false);

    destroyOverlayLater (panel, backdrop.get());
}

void OrvantisAudioProcessorEditor::closeAboutPanel()
{
    if (aboutPanel != nullptr && aboutPanel->onClose)
        aboutPanel->onClose();
}

void OrvantisAudioProcessorEditor::showCalibration()
{
    if (preferencePanel != nullptr && preferencePanel->isVisible())
        preferencePanel->cancelAndClose();
    closeAboutPanel();

    if (calibrationPanel != nullptr && calibrationPanel->isVisible())
    {
        if (calibrationPanel->onClose)
            calibrationPanel->onClose();
        return;
    }

    calibrationPanel = std::make_unique<CalibrationPanel> (orvantisProcessor.parameters);
    calibrationPanel->setHintTarget (&hintManager);
    calibrationPanel->onClose = [this] { closeCalibration(); };

    showOverlay (*calibrationPanel, [this]
    {
        if (calibrationPanel != nullptr && calibrationPanel->onClose)
            calibrationPanel->onClose();
    });
}

void OrvantisAudioProcessorEditor::closeCalibration()
{
    hideOverlay (calibrationPanel.get());
}

void OrvantisAudioProcessorEditor::toggleGameOverlay()
{
    if (gameOverlay != nullptr)
    {
        closeGameOverlay();
        return;
    }

    closeOpenPanels();  // the game never starts under or over a panel
    gameOverlay = std::make_unique<SpaceInvadersOverlay>();
    gameOverlay->onClose = [this] { closeGameOverlay(); };
    contentRoot.addAndMakeVisible (*gameOverlay);
    gameOverlay->setBounds (contentRoot.getLocalBounds());
    gameOverlay->toFront (true);
    if (gameOverlay->isShowing())
        gameOverlay->grabKeyboardFocus();
}

void OrvantisAudioProcessorEditor::closeGameOverlay()
{
    juce::MessageManager::callAsync ([weak = juce::WeakReference<OrvantisAudioProcessorEditor> (this)]
    {
        if (auto* editor = weak.get())
        {
            editor->gameOverlay.reset();
            if (editor->isShowing())
                editor->grabKeyboardFocus();
        }
    });
}
