#pragma once

#include <array>

#include "services/SettingsStore.h"
#include "ui/common/KeyNormaliser.h"
#include "ui/common/UIController.h"
#include "ui/preferences/PreferenceTab.h"

/** The "Keys" page: switches the keyboard shortcuts off or on as a whole and rebinds each slot of
    the shortcut controller. A click on a slot's key button arms a capture; the next key press
    that reaches the editor becomes the slot's key (Backspace or Delete unbind it, Escape cancels).
    Keys used by more than one slot show in orange. The page edits a working copy of the codes: the
    panel's Save stores and applies it, Reset stores the defaults at once, Cancel drops the copy.

    Message thread only. */
class KeysTab : public PreferenceTab
{
public:
    KeysTab();
    ~KeysTab() override;

    /** The controller's codes (its defaults without a controller) become the working copy and the
        buttons' texts; then the conflict colours. */
    void loadKeyMap();
    /** Stores the working copy and hands it to the controller, so the keys act at once. */
    void applyKeyMap();
    /** Arms the capture of a slot's next key (after ending any other); nothing without a controller. */
    void beginCapture (int slot);
    /** Ends a pending capture: the button shows its unchanged key and the override is dropped. */
    void cancelCapture();
    /** Orange for a key more than one slot uses; dim text for an unbound key. */
    void updateConflictColours();
    /** The capture instructions, or the idle prompt. */
    void updatePrompt();
    /** The captured key press of a slot, normalised as the editor compares keys. Always consumed. */
    bool handleCaptureKey (int slot, const juce::KeyPress& key);

    /** The button text of a key code: "Off", "Bksp", "Tab", "Return", "Space", the upper-cased
        character, arrow and Delete names, else JUCE's key description. */
    static juce::String getKeyName (int keyCode);
    /** The buttons' colour: the panel colour lightened by 1.15 in each channel. */
    static juce::Colour getKeyColour();

    void refreshStyle() override;
    void resetToDefaults() override;
    void resized() override;

    int getCapturingIndex() const noexcept { return capturingIndex; }

    static constexpr int numSlots = UIController::numKeySlots;
    static constexpr juce::uint32 conflictColour = 0xffcc5500;
    static constexpr juce::uint32 captureColour = 0xffe8a020;

    struct KeyRow
    {
        juce::Label actionLabel;
        juce::TextButton keyButton;
    };

    std::array<KeyRow, numSlots> rows;
    juce::ComboBox shortcutsBox;
    juce::Label shortcutsLabel { {}, "Shortcuts" };
    juce::Label promptLabel;
    juce::Component listContent;
    juce::Viewport listViewport;

    UIController* controller = nullptr;
    std::array<int, SettingsKeys::keySlotCount> keyCodes {};

    /** Which digit keys are down, for shifted digits on other layouts; tests replace it. */
    KeyNormaliser::KeyDownQuery isKeyDown = KeyNormaliser::currentKeyboard();

private:
    /** Draws the key buttons in their own colours: the shared look paints every text button in
        the control fill, which would hide the conflict and capture colours. */
    struct KeyButtonLook : juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    static bool isShownSlot (int slot) noexcept { return slot != UIController::unusedSlot; }
    void showKey (int slot);

    int capturingIndex = -1;
    KeyButtonLook keyButtonLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysTab)
};
