/*
 * Tests the KeysTab page against a real UIController: clicking a slot's button starts a capture,
 * and the next key handed to the controller goes to the page instead of acting as a shortcut. The
 * page edits its own copy of the key codes, so the controller keeps the old ones until they are
 * applied. Two slots with the same code are both marked in the conflict colour. Button clicks are
 * asynchronous, so pending messages must be dispatched before a capture can be expected to run.
 */
#include <gtest/gtest.h>

#include "support/RenderOutput.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/Typography.h"
#include "ui/preferences/KeysTab.h"

using namespace orvantis::test;

namespace
{
constexpr int ghostSlot = 3;
constexpr int holdSlot = 5;

class KeysTabTest : public SettingsFileFixture
{
protected:
    // The controller is set before the key map is loaded and the page laid out, since without one
    // a click starts no capture.
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        page = std::make_unique<KeysTab>();
        page->isKeyDown = [] (int) { return false; };   // no physical key is down in a test
        page->controller = &controller;
        page->loadKeyMap();
        page->refreshStyle();
        page->setSize (600, 400);
    }

    void TearDown() override
    {
        // The page goes first, while the controller and the settings fixture it works with still
        // exist. The text scale is global and would otherwise leak from the layout test into later
        // ones.
        page.reset();
        Typography::setTextScale (1.0f);
        SettingsFileFixture::TearDown();
    }

    /** A click on a slot's key button, then a key as the editor hands it to the controller. */
    void capture (int slot, const juce::KeyPress& key)
    {
        // triggerClick() only posts a message; without the dispatch the key would arrive before
        // the capture has begun. The controller must report the key as handled, even one that is
        // bound to no action.
        page->rows[(size_t) slot].keyButton.triggerClick();
        dispatchPendingMessages();
        EXPECT_TRUE (controller.handleKeyPress (key));
    }

    juce::TextButton& button (int slot) { return page->rows[(size_t) slot].keyButton; }
    bool isOrange (int slot) { return button (slot).findColour (juce::TextButton::buttonColourId) == juce::Colour (KeysTab::conflictColour); }

    ScopedTheme theme { 2 };
    UIController controller;
    std::unique_ptr<KeysTab> page;
};
} // namespace

TEST (KeysTabNames, KeyCodesToButtonTexts)
{
    struct Case { int code; const char* name; };
    // Code 0 stands for an unbound slot. Letters show in upper case whichever case the code has,
    // so 'g' and 'G' both read "G".
    const Case cases[] = {
        { 0, "Off" }, { 8, "Bksp" }, { 9, "Tab" }, { 13, "Return" }, { 32, "Space" }, { '!', "!" },
        { 'g', "G" }, { 'G', "G" }, { '1', "1" }, { '~', "~" },
        { juce::KeyPress::leftKey, "Left" }, { juce::KeyPress::upKey, "Up" }, { juce::KeyPress::rightKey, "Right" },
        { juce::KeyPress::downKey, "Down" }, { juce::KeyPress::deleteKey, "Del" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KeysTab::getKeyName (c.code), c.name) << c.code;

    // Anything else is JUCE's own description, such as a function key's name.
    EXPECT_EQ (KeysTab::getKeyName (juce::KeyPress::F5Key), juce::KeyPress (juce::KeyPress::F5Key).getTextDescription());
    EXPECT_FALSE (KeysTab::getKeyName (juce::KeyPress::F5Key).isEmpty());
}

TEST_F (KeysTabTest, ATypedGOnHoldConflictsWithGhostUntilOneIsUnbound)
{
    EXPECT_FALSE (isOrange (ghostSlot));
    EXPECT_FALSE (isOrange (holdSlot));

    // Ghost already has 'G', so giving Hold the same key creates the conflict.
    page->rows[holdSlot].keyButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (page->getCapturingIndex(), holdSlot);
    EXPECT_EQ (button (holdSlot).getButtonText(), "?");
    EXPECT_TRUE (button (holdSlot).getToggleState());
    EXPECT_EQ (page->promptLabel.getText(), "Press key for Hold  |  Bksp/Del: off  |  Esc: cancel");

    EXPECT_TRUE (controller.handleKeyPress (juce::KeyPress ('g')));   // X11 reports the typed "g"
    // The typed lower-case letter is stored as its upper-case code, which is what makes it equal
    // to Ghost's 'G'.
    EXPECT_EQ (page->keyCodes[holdSlot], (int) 'G');
    EXPECT_EQ (button (holdSlot).getButtonText(), "G");
    EXPECT_FALSE (button (holdSlot).getToggleState());
    EXPECT_EQ (page->promptLabel.getText(), "Click a key to rebind  |  Bksp/Del: off");
    EXPECT_TRUE (isOrange (ghostSlot));
    EXPECT_TRUE (isOrange (holdSlot));
    EXPECT_EQ (controller.keyCodes[holdSlot], (int) 'H');

    // Painted so, whatever look-and-feel the editor installs (a hover brightens it a little).
    const auto painted = paintToImage (button (holdSlot));
    // Taken near the left edge at mid height, to read the button's fill and not its letter.
    const auto pixel = painted.getPixelAt (6, painted.getHeight() / 2);
    EXPECT_TRUE (coloursNear (pixel, juce::Colour (KeysTab::conflictColour), 0x30)) << pixel.toDisplayString (true);   // nothing reaches the controller before Save

    // Only Ghost is changed here, yet Hold must lose its mark too: the conflicts are worked out
    // afresh for the other rows as well.
    capture (ghostSlot, juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (page->keyCodes[ghostSlot], 0);
    EXPECT_EQ (button (ghostSlot).getButtonText(), "Off");
    EXPECT_FALSE (isOrange (ghostSlot));
    EXPECT_FALSE (isOrange (holdSlot));
    EXPECT_EQ (button (ghostSlot).findColour (juce::TextButton::textColourOffId), currentPalette.textDim);
    EXPECT_EQ (button (holdSlot).findColour (juce::TextButton::textColourOffId), currentPalette.textBright);
}

TEST_F (KeysTabTest, CapturedKeysAreNormalisedAsTheControllerComparesThem)
{
    struct Case { juce::KeyPress key; int code; const char* name; };
    // Modifiers are dropped and a shifted character goes back to its base key: Shift+'!' becomes
    // '1', Ctrl+'q' becomes 'Q'. Delete unbinds the slot, giving 0. A null name skips the text
    // check, as F5's text is JUCE's own description.
    const Case cases[] = {
        { juce::KeyPress ('!', juce::ModifierKeys::shiftModifier, '!'), '1', "1" },
        { juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0), 'Q', "Q" },
        { juce::KeyPress (juce::KeyPress::deleteKey), 0, "Off" },
        { juce::KeyPress (juce::KeyPress::F5Key), juce::KeyPress::F5Key, nullptr },
        { juce::KeyPress (juce::KeyPress::leftKey), juce::KeyPress::leftKey, "Left" },
    };
    for (const auto& c : cases)
    {
        capture (7, c.key);
        EXPECT_EQ (page->keyCodes[7], c.code) << c.key.getTextDescription();
        if (c.name != nullptr)
        {
            EXPECT_EQ (button (7).getButtonText(), c.name);
        }
        EXPECT_EQ (page->getCapturingIndex(), -1);
        // An override left behind would swallow the next key press, which should again act as a
        // shortcut.
        EXPECT_FALSE ((bool) controller.keyOverride);
    }
}

TEST_F (KeysTabTest, EscapeKeepsTheCodeAndAnotherClickMovesTheCapture)
{
    capture (holdSlot, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (page->keyCodes[holdSlot], (int) 'H');
    EXPECT_EQ (button (holdSlot).getButtonText(), "H");
    EXPECT_FALSE (button (holdSlot).getToggleState());

    button (7).triggerClick();
    dispatchPendingMessages();
    // Clicking slot 3 while slot 7 waits for a key ends the first capture without a change: slot 7
    // shows its "S" again, and the next key goes to slot 3 alone.
    button (3).triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (page->getCapturingIndex(), 3);
    EXPECT_EQ (button (7).getButtonText(), "S");
    EXPECT_FALSE (button (7).getToggleState());
    EXPECT_EQ (button (3).getButtonText(), "?");

    EXPECT_TRUE (controller.handleKeyPress (juce::KeyPress ('k')));
    EXPECT_EQ (page->keyCodes[3], (int) 'K');
    EXPECT_EQ (page->keyCodes[7], (int) 'S');

    // The panel's Save and Cancel end a capture: the key keeps its code, the override goes.
    button (7).triggerClick();
    dispatchPendingMessages();
    page->cancelCapture();
    EXPECT_FALSE ((bool) controller.keyOverride);
    EXPECT_EQ (button (7).getButtonText(), "S");
}

TEST_F (KeysTabTest, WithoutAControllerNothingIsCaptured)
{
    // A page with no controller still loads, shows and stores the key map; only capturing needs
    // the controller, because the key arrives through it.
    KeysTab alone;
    alone.loadKeyMap();
    EXPECT_EQ (alone.keyCodes[0], (int) '1');
    alone.rows[holdSlot].keyButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (alone.getCapturingIndex(), -1);
    EXPECT_EQ (alone.rows[holdSlot].keyButton.getButtonText(), "H");

    alone.keyCodes[2] = 'Y';
    alone.applyKeyMap();
    // The setting holds the key code as a decimal number, so 'Y' is stored as "89" under the
    // slot's index.
    EXPECT_EQ (rawValue ("keyRemap_2").toString(), juce::String ((int) 'Y'));
}

TEST_F (KeysTabTest, TheSwitchIsWrittenAtOnceAndResetRestoresEverything)
{
    EXPECT_EQ (page->shortcutsBox.getSelectedId(), 2);
    // Item 2 means on and item 1 off. The choice is stored as soon as it is made, so
    // revertChanges() does not bring it back.
    page->shortcutsBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (getKeyboardShortcutsEnabled());
    page->revertChanges();
    EXPECT_FALSE (getKeyboardShortcutsEnabled());

    capture (holdSlot, juce::KeyPress ('g'));
    // Changed behind the page's back, to show that a reset also writes the defaults into the
    // controller and not just into the page and the settings.
    controller.keyCodes[0] = 'M';
    page->resetToDefaults();
    EXPECT_TRUE (getKeyboardShortcutsEnabled());
    EXPECT_EQ (page->shortcutsBox.getSelectedId(), 2);
    EXPECT_EQ (page->keyCodes[holdSlot], (int) 'H');
    EXPECT_EQ (controller.keyCodes[0], (int) '1');
    EXPECT_EQ (rawValue ("keyRemap_5").toString(), juce::String ((int) 'H'));
    EXPECT_EQ (button (holdSlot).getButtonText(), "H");
    EXPECT_FALSE (isOrange (ghostSlot));
}

TEST_F (KeysTabTest, LayoutAtSixHundredByFourHundred)
{
    EXPECT_EQ (page->shortcutsLabel.getBounds(), juce::Rectangle<int> (8, 8, 120, 30));
    EXPECT_EQ (page->shortcutsBox.getBounds(), juce::Rectangle<int> (128, 8, 464, 30));
    EXPECT_EQ (page->promptLabel.getBounds(), juce::Rectangle<int> (0, 50, 600, 30));
    EXPECT_EQ (page->listViewport.getBounds(), juce::Rectangle<int> (8, 92, 584, 262));
    EXPECT_EQ (page->listContent.getWidth(), 584);
    // The 18 visible rows are 30 high and 34 apart, with no gap after the last: 17 * 34 + 30 =
    // 608. Slot 18 is the 18th row, at 17 * 34 = 578, because slot 12 is left out.
    EXPECT_EQ (page->listContent.getHeight(), 608);
    EXPECT_EQ (page->rows[18].keyButton.getY(), 578);
    EXPECT_EQ (page->rows[13].keyButton.getY(), 408);   // slot 12 takes no place
    EXPECT_FALSE (page->rows[12].keyButton.isShowing());
    EXPECT_EQ (page->rows[12].keyButton.getParentComponent(), nullptr);
    EXPECT_EQ (page->rows[0].actionLabel.getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    EXPECT_EQ (page->rows[0].keyButton.getBounds(), juce::Rectangle<int> (120, 0, 464, 30));

    // Changing the scale does not lay the page out again, hence the explicit resized(). The top
    // label grows to 120 * 1.3 = 156, while the labels in the list keep their 120.
    Typography::setTextScale (1.3f);
    page->resized();
    EXPECT_EQ (page->shortcutsLabel.getWidth(), 156);
    EXPECT_EQ (page->rows[0].actionLabel.getWidth(), 120);

    Typography::setTextScale (1.0f);
    page->resized();
    // Leaves a conflict on two rows and a waiting capture on a third, so that the kept picture
    // shows both states.
    capture (holdSlot, juce::KeyPress ('g'));
    button (7).triggerClick();
    dispatchPendingMessages();
    keepRenderedImage (paintToImage (*page), "keys-page.png");
}
