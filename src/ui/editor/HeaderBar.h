#pragma once

#include <functional>
#include <vector>

#include "services/PresetManager.h"
#include "ui/common/HintManager.h"
#include "ui/look/Logo.h"
#include "ui/look/PillButton.h"
#include "ui/look/VerticalDivider.h"

/** The 40 px strip across the top of the editor: the logo, the preset pill with its menu, the CAL
    pill, and the snapshot, settings and help icon pills. It reports every choice to its owner
    through the callback members, marks a known update with a dot on the help pill and posts hover
    hints. Presets belong to the PresetManager the owner hands in. Message thread only. */
class HeaderBar : public juce::Component
{
public:
    using PresetList = std::vector<PresetInfo>;

    HeaderBar (std::function<void()> onSettings, std::function<void()> onCalibration);
    ~HeaderBar() override;

    /** The hint service for the pills' hover hints; the bar listens to its pills. */
    void setHintManager (HintManager* manager);
    /** The presets the menu offers; refreshes the label. */
    void setPresetManager (PresetManager* manager);
    /** The current preset name, with "*" while the preset is modified; the row is laid out again. */
    void updatePresetLabel();
    /** Repaints only when the flag or the version differs from what is shown. */
    void setUpdateAvailable (bool available, const juce::String& version);

    bool isUpdateAvailable() const noexcept { return updateAvailable; }
    const juce::String& getLatestVersion() const noexcept { return latestVersion; }
    /** Where the update dot is drawn: the top right corner of the help pill. */
    juce::Rectangle<int> getUpdateDotBounds() const noexcept;

    //============================================================================== menus
    /** The stored presets, sorted by name ignoring case; empty without a preset manager. */
    PresetList fetchPresetList() const;
    /** "Init", the list (the current, unmodified preset ticked), "Save Preset..." and "Delete". */
    juce::PopupMenu createPresetMenu (const PresetList& list) const;
    /** Acts on a preset menu choice; list is the copy the menu was built from. */
    void handlePresetMenuResult (int result, const PresetList& list);
    /** Acts on the delete box's answer: 1 ("Delete") deletes, anything else changes nothing. */
    void handleDeleteConfirmation (int result, const PresetInfo& entry);

    /** "About Orvantis", the update item, "Manual" and, with its callback, "Audio Settings...". */
    juce::PopupMenu createHelpMenu() const;
    void handleHelpMenuResult (int result);

    enum PresetMenuIds
    {
        initItemId = 1,
        saveItemId = 50,
        deleteItemId = 51,
        firstPresetItemId = 100
    };

    //============================================================================== Component
    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    std::function<void()> onLogoHotSpotClicked;
    std::function<void (bool)> onLogoAnimationToggled;
    std::function<void()> onAbout;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onManual;
    /** Help item 4 exists only while this is set. */
    std::function<void()> onAudioSettings;
    std::function<void()> onSavePresetRequested;
    /** After "Init" or a stored preset was applied, with its name. */
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void()> onSnapshot;
    /** Runs just before the bar opens a dialog of its own (the delete confirmation). */
    std::function<void()> onDialogOpening;

    /** Opens the delete confirmation asynchronously; the answer goes to the callback. Tests
        replace it, so that no window reaches the desktop. */
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> openMessageBox =
        [] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
        {
            juce::AlertWindow::showAsync (options, std::move (onResult));
        };

    Logo logo;
    PillButton presetPill;
    VerticalDivider divider;
    PillButton calPill;
    PillButton snapshotPill;
    PillButton settingsPill;
    PillButton helpPill;

private:
    void showPresetMenu();
    void showHelpMenu();
    void confirmDelete (const PresetInfo& entry);
    void firePresetLoaded (const juce::String& name);

    HintManager* hintManager = nullptr;
    HintSubscription hoverHint;
    PresetManager* presetManager = nullptr;
    bool updateAvailable = false;
    juce::String latestVersion;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HeaderBar)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
