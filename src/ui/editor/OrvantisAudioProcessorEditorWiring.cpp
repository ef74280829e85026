// How the editor wires its bars, views, strip and controller together: the callbacks it gives
// them, each capturing only the editor and running on the message thread.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <cmath>

#include "services/SettingsStore.h"
#include "state/DisplayStateValues.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

namespace
{
    using namespace DisplayStateValues;

    /** The table's entry for a pill index, the index clamped to the table. */
    template <typename Table>
    auto entryAt (const Table& table, int index) noexcept
    {
        // An index of -1 gives the first entry and one past the end gives the last, so an
        // out-of-range pill index can't read outside the table. The size is cast to int before the
        // subtraction to keep the limits signed. The table must hold at least one entry.
        return table[(size_t) juce::jlimit (0, (int) table.size() - 1, index)];
    }
}

// Each pill is first set from the analyser's current value and only then given its onChange, so
// the pills show the state in force before these handlers can change it. Every handler sets the
// analyser and then saves.
void OrvantisAudioProcessorEditor::wireHintBarPills()
{
    auto select = [] (DropdownPill& pill, int index)
    {
        pill.setSelectedIndex (index);
        pill.repaint();
    };

    // This pill's index is an offset from the smallest order: an order of analyserMinFftOrder + 2
    // selects index 2, and the handler below adds the same constant back. Change both together.
    select (hintBar.fftPill, analyser.getFftOrder() - analyserMinFftOrder);
    select (hintBar.overlapPill, overlapFactorToIndex (analyser.getOverlapFactor()));
    select (hintBar.decayPill, decayChoiceIndex (analyser.getCurveDecay()));
    select (hintBar.slopePill, slopeChoiceIndex (analyser.getSlopeDb()));
    // The smoothing index is the mode number itself, with no table between, so the pill's item
    // order must match the modes.
    select (hintBar.smoothingPill, analyser.getSmoothingMode());

    // Each handler keeps its own copy of this lambda, which holds just the editor pointer, so it
    // outlives this function. The inner lambdas may capture by reference because apply runs before
    // the handler returns. The save comes second because it reads the settings from the analyser.
    auto applyAndSave = [this] (auto&& apply)
    {
        apply();
        saveSpectrumSettings (analyser);
    };

    wiring.assign (hintBar.fftPill.onChange, [this, applyAndSave] (int i) { applyAndSave ([&] { analyser.setFftOrder (analyserMinFftOrder + i); }); });
    wiring.assign (hintBar.overlapPill.onChange, [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setOverlapFactor (entryAt (overlapFactors, i)); });
    });
    wiring.assign (hintBar.decayPill.onChange, [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setCurveDecay (entryAt (decayChoices, i)); });
    });
    wiring.assign (hintBar.slopePill.onChange, [this, applyAndSave] (int i)
    {
        applyAndSave ([&] { analyser.setSlopeDb (entryAt (slopeChoices, i)); });
    });
    wiring.assign (hintBar.smoothingPill.onChange, [this, applyAndSave] (int i) { applyAndSave ([&] { analyser.setSmoothingMode (i); }); });
}

void OrvantisAudioProcessorEditor::wireAnalyser()
{
    // The two audition callbacks drive separate filters in the processor: dragging uses the first,
    // while the second also takes a notch flag.
    wiring.assign (analyser.onDragAudition, [this] (bool enabled, float hz, float q)
    {
        orvantisProcessor.setAuditionFilter1 (enabled, hz, q);
    });
    wiring.assign (analyser.onAuditionChanged, [this] (bool enabled, float hz, float q, bool notch)
    {
        orvantisProcessor.setAuditionFilter2 (enabled, hz, q, notch);
    });
    wiring.assign (analyser.onFullscreenToggle, [this] (bool on) { setFullScreen (on); });
    // The callback carries no value: the range is read back from the analyser when its settings
    // are saved.
    wiring.assign (analyser.onDbRangeChanged, [this] { saveSpectrumSettings (analyser); });
}

void OrvantisAudioProcessorEditor::wireFooter()
{
    // Before the first restore: the restored channel mode, ghost switch and strip flag reach the
    // waterfall and the strip only through these.
    wiring.assign (footer.onViewModeChanged, [this] (int mode) { setViewMode (mode); });
    wiring.assign (footer.onChannelModeChanged, [this] (int mode) { handleChannelModeChanged (mode); });
    wiring.assign (footer.onGhostChanged, [this] (bool visible) { waterfall.setGhostVisible (visible); });
    wiring.assign (footer.onFreezeChanged, [this] (bool frozen) { waterfall.setFrozen (frozen); });
    wiring.assign (footer.onWaterfallFftSizeChanged, [this] (int i)
    {
        // Three sizes are offered. Index 0 gives the base order, 2 gives base + 2, and a larger
        // index is held at 2. One order up doubles the FFT length.
        waterfall.setFftOrder (waterfallBaseFftOrder + juce::jlimit (0, 2, i));
    });
    wiring.assign (footer.onWaterfallSpeedChanged, [this] (int i) { waterfall.setRowsPerSecond (entryAt (waterfallRowsPerSecond, i)); });
    wiring.assign (footer.onWaterfallColourSchemeChanged, [this] (int i) { waterfall.setColourScheme (i); });
    wiring.assign (footer.onWaterfallSharpChanged, [this] (bool on) { waterfall.setReassignment (on); });

    wiring.assign (footer.onListenChanged, [this] (bool listening) { setReferenceListening (listening); });
    wiring.assign (footer.onReferenceToggled, [this] (bool open) { referenceStripToggled (open); });
    // The first argument picks the panel, true for stereo and false for loudness. The second is
    // the pill's toggle state, read at the moment of the click.
    wiring.assign (footer.stereoPill.onClick, [this] { showMeteringPanel (true, footer.stereoPill.getToggleState()); });
    wiring.assign (footer.lufsPill.onClick, [this] { showMeteringPanel (false, footer.lufsPill.getToggleState()); });
}

// Must run before the other functions here that use the header, since they dereference it without
// a null check.
void OrvantisAudioProcessorEditor::buildHeader()
{
    header = std::make_unique<HeaderBar> ([this] { showPreferences(); }, [this] { showCalibration(); });
    // These two handlers went in through the header's constructor rather than through
    // wiring.assign, so their slots are handed to wiring separately.
    wiring.remember (header->settingsPill.onClick);
    wiring.remember (header->calPill.onClick);
}

void OrvantisAudioProcessorEditor::wireHeaderAnimation()
{
    wiring.assign (header->onLogoHotSpotClicked, [this] { toggleGameOverlay(); });
    wiring.assign (header->onLogoAnimationToggled, [this] (bool on)
    {
        // The list's type is spelled out because the three views are of different classes and can
        // only be looped over through their common base pointer.
        for (auto* view : std::initializer_list<AudioVisualizerBase*> { &analyser, &oscilloscope, &waterfall })
            view->setPostEffectEnabled (on);
    });
}

void OrvantisAudioProcessorEditor::wirePresetManager()
{
    // viewMode is read each time the state is captured, so the preset gets the mode in force then
    // and not the one at wiring time.
    wiring.assign (presetManager.getDisplayState, [this] { return binder.capture (viewMode); });
    wiring.assign (presetManager.onParametersLoaded, [this]
    {
        orvantisProcessor.resendChainParameters();
        footer.syncOutputEnables();
    });
    // The name comes from the processor's display state and must be set before updatePresetLabel
    // below. A missing property reads as an empty string.
    presetManager.setCurrentPresetName (orvantisProcessor.displayState.getProperty (StateIds::presetName).toString());
    wiring.assign (presetManager.applyDisplayState, [this] (const juce::ValueTree& tree) { applyDisplayState (tree); });

    header->setPresetManager (&presetManager);
    header->updatePresetLabel();

    wireHeaderCommands();

    wireHeaderServices();

    contentRoot.addAndMakeVisible (*header);
    contentRoot.addAndMakeVisible (footer);
    // Unlike the header and footer, the strip is added without being made visible.
    contentRoot.addChildComponent (referenceStrip);
}

// All of these children share the editor's one hint manager by pointer. The header must have been
// built by now.
void OrvantisAudioProcessorEditor::handHintServiceToChildren()
{
    header->setHintManager (&hintManager);
    footer.setHintManager (&hintManager);
    hintBar.setHintManager (&hintManager);
    meteringColumn.getStereoPanel().setHintManager (&hintManager);
    meteringColumn.getLoudnessPanel().setHintManager (&hintManager);
    referenceStrip.setHintManager (&hintManager);
    analyser.setHintManager (&hintManager);
    oscilloscope.setHintManager (&hintManager);
    waterfall.setHintManager (&hintManager);
}

void OrvantisAudioProcessorEditor::fillControllerSlots()
{
    // The slots are collected in a local object and handed over in one move, so any further group
    // must be filled before setCallbacks.
    UIController::Callbacks slots;
    fillReferenceSlots (slots);
    fillModeCommandSlots (slots);
    controller.setCallbacks (std::move (slots));
    controller.isCtrlGestureAllowed = [this]
    {
        // The focused component is looked up for each query, because focus moves while the editor
        // is open. It is null when no component has the focus.
        return keyboardEngagement.leavesCtrlToEditor (juce::Component::getCurrentlyFocusedComponent());
    };
}

