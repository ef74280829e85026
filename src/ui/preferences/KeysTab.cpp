/*
 * Edits the key codes of the shortcut slots in a local array, which applyKeyMap and
 * resetToDefaults pass on to the settings and the controller. A click on a key button arms a
 * capture by placing a handler in the controller's keyOverride; the next key comes back through
 * handleCaptureKey, which updates the array, the button and the conflict colours. capturingIndex
 * links these steps: it is -1 while idle, and both the prompt and cancelCapture depend on it. A
 * code of 0 stands for a slot without a key.
 */
#include "ui/preferences/KeysTab.h"

#include <algorithm>
#include <cmath>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr int shortcutsLabelWidth = 120;
constexpr int actionLabelWidth = 120;   // not scaled: the list's column stays put
constexpr int rowHeight = 30;
// The row height plus a 4 px space, so the two have to change together.
constexpr int rowPitch = 34;
constexpr int gap = 4;
constexpr int bottomReserve = 38;       // the panel's action row lies over the page's bottom
constexpr int listInset = 8;
// One slot, UIController::unusedSlot, has no row. This count sizes the scrolled content and must
// agree with isShownSlot.
constexpr int visibleRows = UIController::numKeySlots - 1;
constexpr float fontSize = 14.0f;

const char* const idlePrompt = "Click a key to rebind  |  Bksp/Del: off";
const char* const keyTooltip = "Click, then press a key. Backspace or Delete disables it, Escape cancels.";

} // namespace

KeysTab::KeysTab()
{
    std::copy (UIController::defaultKeyCodes.begin(), UIController::defaultKeyCodes.end(), keyCodes.begin());

    shortcutsBox.addItem ("Off", 1);
    shortcutsBox.addItem ("On", 2);
    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected".
    shortcutsBox.setSelectedId (getKeyboardShortcutsEnabled() ? 2 : 1, juce::dontSendNotification);
    shortcutsLabel.setJustificationType (juce::Justification::centredRight);
    promptLabel.setJustificationType (juce::Justification::centredLeft);
    promptLabel.setInterceptsMouseClicks (false, false);

    // The false keeps ownership here: listContent is a member, so the viewport must not delete it.
    listViewport.setViewedComponent (&listContent, false);
    listViewport.setScrollBarsShown (true, false);

    addAndMakeVisible (shortcutsBox);
    addAndMakeVisible (shortcutsLabel);
    addAndMakeVisible (promptLabel);
    addAndMakeVisible (listViewport);

    // The hidden slot gets its text and handler too but is never added to the list. That keeps
    // rows and keyCodes indexed by the same slot number, with no mapping between them.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& row = rows[(size_t) slot];
        row.actionLabel.setText (UIController::getShortcutActionName (slot), juce::dontSendNotification);
        row.actionLabel.setJustificationType (juce::Justification::centredRight);
        row.keyButton.setButtonText (getKeyName (keyCodes[(size_t) slot]));
        row.keyButton.setTooltip (keyTooltip);
        row.keyButton.onClick = [this, slot] { beginCapture (slot); };
        row.keyButton.setLookAndFeel (&keyButtonLook);

        if (isShownSlot (slot))
        {
            listContent.addAndMakeVisible (row.actionLabel);
            listContent.addAndMakeVisible (row.keyButton);
        }
    }

    // Written at once and not reverted by Cancel: a user who switches shortcuts off means it now.
    shortcutsBox.onChange = [this] { setKeyboardShortcutsEnabled (shortcutsBox.getSelectedId() == 2); };

    updatePrompt();
}

KeysTab::~KeysTab()
{
    // A capture must not outlive the page whose handler it calls.
    cancelCapture();
    // keyButtonLook is declared after rows and so is destroyed first. Without this loop the
    // buttons would still point at a look-and-feel that no longer exists.
    for (auto& row : rows)
        row.keyButton.setLookAndFeel (nullptr);
}

void KeysTab::KeyButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                                   bool highlighted, bool down)
{
    // The button passes its "on" colour here while toggled and its normal colour otherwise, so
    // capture and conflict colours arrive through this argument. A press brightens more than a
    // hover and wins when both hold.
    auto fill = background;
    if (down || highlighted)
        fill = fill.brighter (down ? 0.2f : 0.1f);

    g.setColour (fill);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (0.5f), 4.0f);
}

void KeysTab::KeyButtonLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (Typography::makeFont (fontSize * Typography::textScale));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (4, 0), juce::Justification::centred, 1);
}

juce::String KeysTab::getKeyName (int keyCode)
{
    // Control codes and the space come first, since they have no visible character to show.
    switch (keyCode)
    {
        case 0:  return "Off";
        case 8:  return "Bksp";
        case 9:  return "Tab";
        case 13: return "Return";
        case 32: return "Space";
        default: break;
    }

    // Printable ASCII without the space: 103 ("g") shows as "G", and 46 shows as ".". This range
    // is tested before the named keys below.
    if (keyCode >= 33 && keyCode <= 126)
        return juce::String::charToString ((juce::juce_wchar) keyCode).toUpperCase();

    // JUCE's own codes: on Linux these are not the Windows numbers 37 to 40 and 46.
    if (keyCode == juce::KeyPress::leftKey)   return "Left";
    if (keyCode == juce::KeyPress::upKey)     return "Up";
    if (keyCode == juce::KeyPress::rightKey)  return "Right";
    if (keyCode == juce::KeyPress::downKey)   return "Down";
    if (keyCode == juce::KeyPress::deleteKey) return "Del";

    return juce::KeyPress (keyCode).getTextDescription();
}

juce::Colour KeysTab::getKeyColour()
{
    const auto base = currentPalette.panel;
    // Shrinks the distance to white by a factor of 1.15 and drops the fraction. A channel of 55 is
    // 200 away from 255, which becomes about 173.9, giving 81. The result cannot pass 255, and
    // alpha stays as it is.
    const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0f - (255.0f - (float) c) * 0.86956525f); };
    return juce::Colour (lighten (base.getRed()), lighten (base.getGreen()), lighten (base.getBlue()), base.getAlpha());
}

void KeysTab::showKey (int slot)
{
    // Clearing the toggle state also takes away the capture colour, so this both refreshes a
    // button and ends its "?" display. The slot is not range-checked here; callers do that.
    auto& button = rows[(size_t) slot].keyButton;
    button.setToggleState (false, juce::dontSendNotification);
    button.setButtonText (getKeyName (keyCodes[(size_t) slot]));
}

void KeysTab::loadKeyMap()
{
    // Without a controller the page still shows a full set of keys, but beginCapture refuses to
    // change them.
    const auto& source = controller != nullptr ? controller->keyCodes : UIController::defaultKeyCodes;
    std::copy (source.begin(), source.end(), keyCodes.begin());
    for (int slot = 0; slot < numSlots; ++slot)
        showKey (slot);
    updateConflictColours();
}

void KeysTab::applyKeyMap()
{
    // The store is written even without a controller; only the live update depends on one.
    saveKeyRemaps (keyCodes.data());
    if (controller != nullptr)
        std::copy (keyCodes.begin(), keyCodes.end(), controller->keyCodes.begin());
}

void KeysTab::beginCapture (int slot)
{
    // Comes before the checks, so a call with a bad slot still ends the capture in progress, and
    // two buttons can never show "?" together.
    cancelCapture();
    if (controller == nullptr || slot < 0 || slot >= numSlots)
        return;

    capturingIndex = slot;
    auto& button = rows[(size_t) slot].keyButton;
    button.setToggleState (true, juce::dontSendNotification);
    button.setButtonText ("?");
    updatePrompt();

    // The slot is captured by value, so the handler keeps its own target whatever capturingIndex
    // becomes later.
    controller->keyOverride = [this, slot] (const juce::KeyPress& key) { return handleCaptureKey (slot, key); };
}

bool KeysTab::handleCaptureKey (int slot, const juce::KeyPress& rawKey)
{
    if (slot < 0 || slot >= numSlots)
        return true;

    // On X11 a press carries the typed character ("g", "!" for Shift+1, "q" under Ctrl); the
    // controller compares normalised codes, so the capture keeps what it will compare.
    const int code = KeyNormaliser::normalise (rawKey, isKeyDown).getKeyCode();

    // Tested before anything is stored, so the old code survives. Escape itself can therefore not
    // be bound to a slot, and neither can Backspace or Delete, which store 0 below.
    if (code == juce::KeyPress::escapeKey)
    {
        showKey (slot);
        capturingIndex = -1;
        updatePrompt();
        return true;
    }

    keyCodes[(size_t) slot] = (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) ? 0 : code;
    showKey (slot);
    capturingIndex = -1;
    updatePrompt();
    // A new code can create a conflict with another row or resolve one, so all rows are coloured
    // again and not just this one.
    updateConflictColours();
    return true;
}

void KeysTab::cancelCapture()
{
    // The array is changed only when a key is accepted, so showing the slot again brings back its
    // former key. With nothing pending this step is skipped, which makes repeated calls harmless.
    if (capturingIndex >= 0 && capturingIndex < numSlots)
        showKey (capturingIndex);

    capturingIndex = -1;
    updatePrompt();
    if (controller != nullptr)
        controller->keyOverride = nullptr;
}

void KeysTab::updateConflictColours()
{
    const auto keyColour = getKeyColour();

    for (int i = 0; i < numSlots; ++i)
    {
        if (! isShownSlot (i))
            continue;

        const int code = keyCodes[(size_t) i];
        bool conflict = false;
        // Unbound slots never conflict, as the loop does not start for code 0. With codes 70, 71,
        // 70 the first and third rows turn orange and the second stays plain. The hidden slot is
        // left out on both sides, so its code cannot mark a visible row.
        for (int j = 0; j < numSlots && code != 0 && ! conflict; ++j)
            conflict = j != i && isShownSlot (j) && keyCodes[(size_t) j] == code;

        auto& button = rows[(size_t) i].keyButton;
        button.setColour (juce::TextButton::buttonColourId, conflict ? juce::Colour (conflictColour) : keyColour);
        button.setColour (juce::TextButton::textColourOffId, code != 0 ? currentPalette.textBright : currentPalette.textDim);
    }
}

void KeysTab::updatePrompt()
{
    const auto text = capturingIndex >= 0 && capturingIndex < numSlots
                          ? "Press key for " + UIController::getShortcutActionName (capturingIndex) + "  |  Bksp/Del: off  |  Esc: cancel"
                          : juce::String (idlePrompt);
    promptLabel.setText (text, juce::dontSendNotification);
}

void KeysTab::refreshStyle()
{
    const auto font = Typography::makeFont (fontSize * Typography::textScale);
    styleLabel (shortcutsLabel, font, currentPalette.textBright);
    styleLabel (promptLabel, font, currentPalette.controlAccent);
    for (auto& row : rows)
        styleLabel (row.actionLabel, font, currentPalette.textBright);

    styleComboBox (shortcutsBox, currentPalette.textBright, currentPalette.panel);

    const auto keyColour = getKeyColour();
    for (auto& row : rows)
    {
        row.keyButton.setColour (juce::TextButton::buttonColourId, keyColour);
        row.keyButton.setColour (juce::TextButton::textColourOffId, currentPalette.textBright);
        row.keyButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (captureColour));
        row.keyButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    }
    // Must follow the loop, which has just given every button the plain key colour and bright
    // text.
    updateConflictColours();
}

void KeysTab::resetToDefaults()
{
    setKeyboardShortcutsEnabled (true);
    shortcutsBox.setSelectedId (2, juce::dontSendNotification);

    std::copy (UIController::defaultKeyCodes.begin(), UIController::defaultKeyCodes.end(), keyCodes.begin());
    if (controller != nullptr)
        controller->keyCodes = UIController::defaultKeyCodes;
    // Reset does not wait for Save: controller, store and working copy all hold the defaults from
    // here on.
    saveKeyRemaps (keyCodes.data());

    for (int slot = 0; slot < numSlots; ++slot)
        showKey (slot);
    updateConflictColours();
}

void KeysTab::resized()
{
    // Boxes of the previous size would otherwise stay in the list.
    sectionBoxes.clear();
    auto area = getLocalBounds();

    auto shortcutsRow = addSection (area, rowHeight);
    layoutRow (shortcutsRow, shortcutsLabel, shortcutsBox, shortcutsLabelWidth);

    area.removeFromTop (gap);
    promptLabel.setBounds (area.removeFromTop (rowHeight));
    area.removeFromTop (gap);

    // On a page shorter than the reserve the height stops at 0 instead of going negative.
    const auto listBox = area.withHeight (juce::jmax (0, area.getHeight() - bottomReserve));
    addSectionRect (listBox);
    listViewport.setBounds (listBox.reduced (listInset));

    const int contentWidth = listViewport.getWidth();
    // The last row needs no space below it: 10 rows would take 9 * 34 + 30 = 336 px.
    listContent.setSize (contentWidth, (visibleRows - 1) * rowPitch + rowHeight);

    int y = 0;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! isShownSlot (slot))
            continue;

        auto& row = rows[(size_t) slot];
        // In a list narrower than 120 px the label takes the full width and the button gets 0,
        // never a negative width.
        const int labelWidth = juce::jmin (actionLabelWidth, contentWidth);
        row.actionLabel.setBounds (0, y, labelWidth, rowHeight);
        row.keyButton.setBounds (labelWidth, y, contentWidth - labelWidth, rowHeight);
        // Advances only for shown slots, so the hidden one leaves no hole in the list.
        y += rowPitch;
    }
}
