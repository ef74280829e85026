// The commands behind the header bar and the overlay panels: the header's preset and Help
// callbacks, the save dialog, the web links, the about and settings panels, and the user's key
// remapping. Everything runs on the message thread.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "services/SettingsStore.h"

namespace
{
    // Connects the header's callbacks to editor methods and builds the windows those methods open.
    // The save dialog is a modal child of contentRoot, while the about and settings panels are
    // handed to the overlay host, whose beginOpening decides whether a press opens or closes. The
    // settings panel is wired before it is shown, and its choices then flow through callbacks to
    // the views, the metering column and the processor. The dialog's result travels through
    // presetNameChosen to savePresetNamed.
    constexpr const char* productVersion = "1.3.8";
    constexpr const char* downloadPagePath = "/plugins/orvantis.html#download";
    constexpr const char* documentationPagePath = "/documentation.html";
}

//============================================================================== links
void OrvantisAudioProcessorEditor::openMakerPage (const juce::String& path)
{
    // Without a site address a bare path such as "/documentation.html" would reach the opener, so
    // the command does nothing.
    if (makerSiteAddress.isEmpty() || ! linkOpener)
        return;

    linkOpener (makerSiteAddress + path);
}

//============================================================================== header
void OrvantisAudioProcessorEditor::wireHeaderCommands()
{
    wiring.assign (header->onAbout, [this] { showAbout(); });
    wiring.assign (header->onCheckForUpdates, [this] { openMakerPage (downloadPagePath); });
    wiring.assign (header->onManual, [this] { openMakerPage (documentationPagePath); });
    wiring.assign (header->onSavePresetRequested, [this] { showSavePresetDialog(); });
    wiring.assign (header->onDialogOpening, [this] { overlays.closeAll(); });
    wiring.assign (header->onPresetLoaded, [this] (const juce::String& name) { trackUsageEvent (AnalyticsEvent::presetLoaded (name)); });

    // The menu offers "Audio Settings..." only where the standalone wrapper owns the device.
    if (orvantisProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        wiring.assign (header->onAudioSettings, [this]
        {
            overlays.closeAll();
            // The holder can be null, and then the menu entry only closes the overlays.
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
                holder->showAudioSettingsDialog();
        });
}

// "Init" becomes an empty field, and since savePresetNamed refuses a blank name, confirming at
// once saves nothing. Another name, such as "Bass", is proposed unchanged.
juce::String OrvantisAudioProcessorEditor::getSaveDialogInitialName() const
{
    const auto current = presetManager.getCurrentPresetName();
    return current == "Init" ? juce::String() : current;
}

void OrvantisAudioProcessorEditor::showSavePresetDialog()
{
    overlays.closeAll();
    // Destroys a dialog left open by an earlier call, so that at most one exists. If it has
    // already deleted itself the pointer is null, and deleting null does nothing.
    delete saveDialog.getComponent();

    auto* dialog = new SavePresetDialog (getSaveDialogInitialName());
    saveDialog = dialog;
    contentRoot.addAndMakeVisible (dialog);
    dialog->setCentrePosition (contentRoot.getLocalBounds().getCentre());
    // The last argument makes JUCE delete the dialog once it is dismissed; saveDialog only watches
    // it. This method returns while the dialog is still open, and the result arrives later in the
    // callback.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
        [weak = juce::WeakReference<OrvantisAudioProcessorEditor> (this),
         window = juce::Component::SafePointer<SavePresetDialog> (dialog)] (int result)
        {
            // The callback runs before the automatic deletion, so the typed name can still be
            // read. If the editor or the dialog has gone by another way, the result is dropped.
            if (auto* editor = weak.get(); editor != nullptr && window != nullptr)
                editor->presetNameChosen (result, window->getName());
        }), true);

    focusLater (&dialog->getNameEditor());
}

void OrvantisAudioProcessorEditor::presetNameChosen (int result, const juce::String& name)
{
    savePresetNamed (result, name);
}

//============================================================================== about panel
void OrvantisAudioProcessorEditor::showAbout()
{
    // The about pill toggles: a second press only closes the panel.
    if (! overlays.beginOpening (OverlayHost::Panel::about))
        return;

    auto panel = std::make_unique<AboutPanel> (juce::String ("Version ") + productVersion, makerSiteAddress);
    // The panel delivers complete addresses, so they bypass openMakerPage, which would put the
    // site address in front.
    panel->onOpenLink = [this] (const juce::String& address)
    {
        if (linkOpener)
            linkOpener (address);
    };

    // The overlay host takes over the panel and show returns a reference to it; the local pointer
    // is empty by then and cannot supply the focus target.
    focusLater (&overlays.show (std::move (panel)));
}

void OrvantisAudioProcessorEditor::focusLater (juce::Component* panel)
{
    // Now, and again once the menu that opened the panel has handed the focus back to where it was.
    if (panel->isShowing())
        panel->grabKeyboardFocus();

    // The panel may be closed before this message arrives: the SafePointer is null after deletion,
    // and isShowing covers a panel that still exists but is hidden.
    juce::MessageManager::callAsync ([target = juce::Component::SafePointer<juce::Component> (panel)]
    {
        if (target != nullptr && target->isShowing())
            target->grabKeyboardFocus();
    });
}

void OrvantisAudioProcessorEditor::closeAbout()
{
    overlays.hide (OverlayHost::Panel::about);
}

//============================================================================== settings panel
void OrvantisAudioProcessorEditor::showPreferences()
{
    // A second press closes the panel as its Cancel does.
    if (! overlays.beginOpening (OverlayHost::Panel::preferences))
        return;

    auto panel = std::make_unique<PreferencePanel> (analyser, orvantisProcessor.parameters, analyser,
                                                    &oscilloscope, [this] { refreshTheme(); });
    // Wiring and the key map come before show, because moving the panel away leaves this pointer
    // null.
    wirePreferencePanel (*panel);
    panel->setKeyController (&controller);
    panel->loadKeyMap();
    overlays.show (std::move (panel));
}

void OrvantisAudioProcessorEditor::wirePreferencePanel (PreferencePanel& panel)
{
    panel.onTraceColoursChanged = [this] { syncScopeColours(); };
    panel.onUiScaleChanged = [this] (float scale) { setUiScale (scale); };
    // The argument is ignored because applyTextScaleChange reads Typography::textScale itself. A
    // value written there only afterwards is picked up by the next pollState.
    panel.onTextScaleChanged = [this] (float) { applyTextScaleChange(); };
    panel.onHighDpiChanged = [this] (bool on) { analyser.setHighDpi (on); };
    panel.onRendererChanged = [this] (bool) { applyRendererSetting(); };
    panel.onGoniometerModeChanged = [this] (GoniometerMode mode) { meteringColumn.getStereoPanel().setGoniometerMode (mode); };
    panel.onFollowNyquistChanged = [this] (bool follow)
    {
        // Clearing throws away the waterfall's history, so a repeated choice of the current value
        // must stop here.
        if (follow == waterfall.getFollowNyquist())
            return;
        waterfall.setFollowNyquist (follow);
        waterfall.clearHistory();
    };
    panel.onBandHintsChanged = [this] (bool on) { analyser.setBandHints (on); };
    panel.onPianoKeysChanged = [this] (bool on) { analyser.setPianoKeyboard (on); };
    // The meter callbacks write no setting: the panel stores its pages.
    panel.onLufsScaleChanged = [this] (float lo, float hi) { meteringColumn.getLoudnessPanel().setScaleRange (lo, hi); };
    panel.onLufsTargetChanged = [this] (float target) { meteringColumn.getLoudnessPanel().setTarget (target); };
    panel.onLufsResetOnPlayChanged = [this] (bool on) { orvantisProcessor.resetLoudnessOnPlay.store (on); };
    panel.onLufsUnitChanged = [this] (int unit) { meteringColumn.setUnitChoice (unit); };
}

void OrvantisAudioProcessorEditor::closePreferences()
{
    overlays.hide (OverlayHost::Panel::preferences);
}

//============================================================================== key remapping
void OrvantisAudioProcessorEditor::loadKeyRemaps (std::array<int, UIController::numKeySlots>& codes)
{
    // The file reference comes from this object, which therefore has to live until the loop ends.
    ScopedSettings settings;
    auto& file = settings.file();

    for (int slot = 0; slot < (int) codes.size(); ++slot)
    {
        const auto name = makeKeyRemapKey (slot);
        // A slot with no stored key keeps the code already in the array, so the caller must fill
        // in its defaults beforehand.
        if (! file.containsKey (name))
            continue;

        // Letters were once stored as typed; the controller matches upper-case codes.
        auto code = file.getIntValue (name, codes[(size_t) slot]);
        // Subtracting 32 turns 'a' (97) into 'A' (65) and 'z' (122) into 'Z' (90). Codes outside
        // that range, digits for instance, pass unchanged, and the settings file is not rewritten.
        if (code >= 'a' && code <= 'z')
            code -= 'a' - 'A';
        codes[(size_t) slot] = code;
    }
}
