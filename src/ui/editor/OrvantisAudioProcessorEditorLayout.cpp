// The editor's column layout under the UI-scale transform, and its overlay panels.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "services/SettingsStore.h"
#include "ui/look/SkinBackground.h"

void OrvantisAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintSkinBackground (g, *this);
}

// The content root is sized in unscaled pixels and its transform enlarges it to fill the editor:
// 1650 x 1050 at scale 1.5 gives a root of 1100 x 700.
void OrvantisAudioProcessorEditor::resized()
{
    contentRoot.setBounds (0, 0, juce::roundToInt ((float) getWidth() / uiScale),
                           juce::roundToInt ((float) getHeight() / uiScale));
    contentRoot.setTransform (juce::AffineTransform::scale (uiScale));
    // Called directly because setBounds reports a resize only when the size changes, and
    // setFullScreen relies on a fresh layout at the same size.
    layoutContent (contentRoot.getLocalBounds());
}

void OrvantisAudioProcessorEditor::layoutContent (juce::Rectangle<int> area)
{
    // Any mode other than 0 and 2 falls to the oscilloscope. Outside full screen only this view
    // receives bounds, so a change of viewMode needs another layout.
    juce::Component* currentView = viewMode == 0 ? static_cast<juce::Component*> (&analyser)
                                 : viewMode == 2 ? static_cast<juce::Component*> (&waterfall)
                                                 : static_cast<juce::Component*> (&oscilloscope);

    if (fullScreen)
    {
        // The header is created late in the constructor, so it may still be null when a layout
        // runs.
        for (auto* c : std::initializer_list<juce::Component*> { header.get(), &footer })
            if (c != nullptr)
                c->setVisible (false);
        meteringColumn.hide();
        referenceStrip.setVisible (false);

        hintBar.setBounds (area.getX(), area.getBottom() - 24, area.getWidth(), 24);
        // All three views get the same bounds, so a view switched to in full screen is already in
        // place. With an area 700 high they take 676 above the hint bar; jmax keeps the height
        // from going negative in an area lower than 24.
        for (auto* view : std::initializer_list<juce::Component*> { &analyser, &oscilloscope, &waterfall })
            view->setBounds (area.getX(), area.getY(), area.getWidth(), juce::jmax (0, area.getHeight() - 24));
    }
    else
    {
        if (header != nullptr)
            header->setVisible (true);
        footer.setVisible (true);
        meteringColumn.updateVisibility();
        referenceStrip.setVisible (referenceStripOpen);

        // A FlexItem refers to a nested FlexBox by pointer, so meters, viewRow and column must all
        // live until outer.performLayout has run.
        juce::FlexBox meters;
        juce::FlexBox viewRow;
        viewRow.flexDirection = juce::FlexBox::Direction::row;
        viewRow.items.add (juce::FlexItem (*currentView).withFlex (1.0f));
        meteringColumn.addToRow (viewRow, meters);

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
        // The margin is 12 at the left and right only, while the hint bar keeps the full width. An
        // area of 1100 x 700 gives a column of 1076 x 676; header and footer leave 584 for the
        // view row, or 528 with the strip open.
        outer.items.add (juce::FlexItem (column).withFlex (1.0f).withMargin ({ 0.0f, 12.0f, 0.0f, 12.0f }));
        outer.items.add (juce::FlexItem (hintBar).withHeight (24.0f));
        outer.performLayout (area);

        meteringColumn.getDivider().setVisible (meteringColumn.isShowingAny());
    }

    // Comes after both branches because it needs the header's visibility and bounds from this
    // pass; a missing or hidden header is passed as an empty rectangle.
    overlays.layOut (area, header != nullptr && header->isVisible() ? header->getBounds() : juce::Rectangle<int>());
    performanceDisplay.setBounds (2, 2, 210, 178);
}

// The renderer belongs to the native window, which can be absent or replaced until the editor is
// attached, so the setting is applied again at each change of parent.
void OrvantisAudioProcessorEditor::parentHierarchyChanged()
{
    applyRendererSetting();

    if (orvantisProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    // Switching the title bar rebuilds the native window, which can lead back into this method;
    // the check on the current title bar then ends it.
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
    // Without a peer the editor is not on a desktop yet; parentHierarchyChanged tries again when
    // it is attached.
    if (peer == nullptr || peer->getAvailableRenderingEngines().size() < 2)
        return;

    const int engine = getSoftwareRenderer() ? 0 : 1;
    // Compared first, so that repeated calls with an unchanged setting cause no engine switch and
    // no full repaint.
    if (engine != peer->getCurrentRenderingEngine())
    {
        peer->setCurrentRenderingEngine (engine);
        repaintAllRecursively (*this);
    }
}

void OrvantisAudioProcessorEditor::setUiScale (float scale)
{
    // resized() divides by the scale, so zero, negative, infinite and NaN values are turned away
    // and the old scale stays.
    if (! std::isfinite (scale) || scale <= 0.0f)
        return;

    // The unscaled size is taken first: new limits may already resize the editor.
    const int unscaledWidth = juce::roundToInt ((float) getWidth() / uiScale);
    const int unscaledHeight = juce::roundToInt ((float) getHeight() / uiScale);

    // Set before the limits and the size, since either may call resized(), which must already use
    // the new scale. An editor of 1650 x 1050 at 1.5 is 1100 x 700 unscaled and becomes 2200 x
    // 1400 at 2.0.
    uiScale = scale;
    setResizeLimits (juce::roundToInt (1100.0f * scale), juce::roundToInt (600.0f * scale),
                     juce::roundToInt (2200.0f * scale), juce::roundToInt (1200.0f * scale));
    setSize (juce::roundToInt ((float) unscaledWidth * scale), juce::roundToInt ((float) unscaledHeight * scale));
}

// Changes only the arrangement inside the editor; the window keeps its size, so the layout has to
// be asked for.
void OrvantisAudioProcessorEditor::setFullScreen (bool shouldBeFullScreen)
{
    fullScreen = shouldBeFullScreen;
    resized();
}

//==============================================================================
void OrvantisAudioProcessorEditor::showCalibration()
{
    // A second press closes the panel.
    if (! overlays.beginOpening (OverlayHost::Panel::calibration))
        return;

    auto panel = std::make_unique<CalibrationPanel> (orvantisProcessor.parameters);
    // hintManager is declared before overlays and so outlives the panel, which overlays owns from
    // the next call on.
    panel->setHintTarget (&hintManager);
    overlays.show (std::move (panel));
}

void OrvantisAudioProcessorEditor::closeCalibration()
{
    overlays.hide (OverlayHost::Panel::calibration);
}

// While the game is open, keyPressed swallows every key that no key override takes, and a plain
// Escape ends the game.
void OrvantisAudioProcessorEditor::toggleGameOverlay()
{
    overlays.toggleGame();
}

void OrvantisAudioProcessorEditor::closeGameOverlay()
{
    overlays.closeGame();
}
