// How the editor wires its bars, views, strip and controller together: the callbacks it gives
// them, each capturing only the editor and running on the message thread.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "state/DisplayStateValues.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

namespace
{
    constexpr auto& overlapChoices = DisplayStateValues::overlapFactors;
    constexpr auto& decayChoices = DisplayStateValues::decayChoices;
    constexpr auto& slopeChoices = DisplayStateValues::slopeChoices;
    constexpr int minFftOrder = DisplayStateValues::analyserMinFftOrder;
}

void OrvantisAudioProcessorEditor::wireHintBarPills()
{
    auto select = [] (DropdownPill& pill, int index)
    {
        pill.setSelectedIndex (index);
        pill.repaint();
    };

    select (hintBar.fftPill, analyser.getFftOrder() - minFftOrder);
    select (hintBar.overlapPill, overlapFactorToIndex (analyser.getOverlapFactor()));
    select (hintBar.decayPill, decayChoiceIndex (analyser.getCurveDecay()));
    select (hintBar.slopePill, slopeChoiceIndex (analyser.getSlopeDb()));
    select (hintBar.smoothingPill, analyser.getSmoothingMode());

    auto applyAndSave = [this] (auto&& apply)
    {
        apply();
        saveSpectrumSettings (analyser);
    };

    hintBar.fftPill.onChange = [this, applyAndSave] (int i) { applyAndSave ([&] { analyser.setFftOrder (minFftOrder + i); }); };
    hintBar.overlapPill.onChange = [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setOverlapFactor (overlapChoices[(size_t) juce::jlimit (0, 5, i)]); });
    };
    hintBar.decayPill.onChange = [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setCurveDecay (decayChoices[(size_t) juce::jlimit (0, 4, i)]); });
    };
    hintBar.slopePill.onChange = [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setSlopeDb (slopeChoices[(size_t) juce::jlimit (0, 4, i)]); });
    };
    hintBar.smoothingPill.onChange = [this, applyAndSave] (int i) { applyAndSave ([&] { analyser.setSmoothingMode (i); }); };
}

void OrvantisAudioProcessorEditor::wireAnalyserAndFooter()
{
    analyser.onDragAudition = [this] (bool enabled, float hz, float q)
    {
        orvantisProcessor.setAuditionFilter1 (enabled, hz, q);
    };
    analyser.onAuditionChanged = [this] (bool enabled, float hz, float q, bool notch)
    {
        orvantisProcessor.setAuditionFilter2 (enabled, hz, q, notch);
    };
    analyser.onFullscreenToggle = [this] (bool on) { setFullScreen (on); };
    analyser.onDbRangeChanged = [this] { saveSpectrumSettings (analyser); };

    footer.onChannelModeChanged = [this] (int mode) { handleChannelModeChanged (mode); };
    footer.onGhostChanged = [this] (bool visible) { waterfall.setGhostVisible (visible); };
    footer.onFreezeChanged = [this] (bool frozen) { waterfall.setFrozen (frozen); };
    footer.onWaterfallFftChanged = [this] (int i) { waterfall.setFftOrder (11 + juce::jlimit (0, 2, i)); };
    footer.onWaterfallRowsChanged = [this] (int i)
    {
        static constexpr int rows[] { 30, 60, 120, 240 };
        waterfall.setRowsPerSecond (rows[juce::jlimit (0, 3, i)]);
    };
    footer.onWaterfallSchemeChanged = [this] (int i) { waterfall.setColourScheme (i); };
    footer.onSharpChanged = [this] (bool on) { waterfall.setReassignment (on); };
}

void OrvantisAudioProcessorEditor::buildHeader()
{
    header = std::make_unique<HeaderBar> ([this] { showPreferences(); }, [this] { showCalibration(); });
}

void OrvantisAudioProcessorEditor::wirePresetManager()
{
    presetManager.getDisplayState = [this] { return binder.capture (viewMode); };
    presetManager.onParametersLoaded = [this]
    {
        orvantisProcessor.resendChainParameters();
        footer.syncOutputEnables();
    };
    presetManager.setCurrentPresetName (orvantisProcessor.displayState.getProperty (StateIds::presetName).toString());
    presetManager.applyDisplayState = [this] (const juce::ValueTree& tree) { applyDisplayState (tree); };

    header->setPresetManager (&presetManager);
    header->updatePresetLabel();

    wireHeaderCommands();

    wireHeaderServices();

    contentRoot.addAndMakeVisible (*header);
    contentRoot.addAndMakeVisible (footer);
    contentRoot.addChildComponent (referenceStrip);
}

void OrvantisAudioProcessorEditor::handHintServiceToChildren()
{
    header->setHintManager (&hintManager);
    footer.setHintManager (&hintManager);
    hintBar.setHintManager (&hintManager);
    stereoPanel.setHintManager (&hintManager);
    loudnessPanel.setHintManager (&hintManager);
    referenceStrip.setHintManager (&hintManager);
    analyser.setHintManager (&hintManager);
    oscilloscope.setHintManager (&hintManager);
    waterfall.setHintManager (&hintManager);
}

void OrvantisAudioProcessorEditor::fillControllerSlots()
{
    UIController::Callbacks slots;
    fillReferenceSlots (slots);
    fillModeCommandSlots (slots);
    controller.setCallbacks (std::move (slots));
    controller.isCtrlGestureAllowed = [this]
    {
        return keyboardEngagement.leavesCtrlToEditor (juce::Component::getCurrentlyFocusedComponent());
    };
}

