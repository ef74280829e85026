// The one key normaliser the editor and the key capture share, for key presses as X11 reports
// them on a US layout and, through a fake key-down query, on layouts whose shifted digits differ.

#include <gtest/gtest.h>

#include <set>

#include "ui/common/KeyNormaliser.h"

namespace
{
    // Builds a fake key-down query that answers true for exactly the codes in the set. The set is
    // captured by value because the query outlives this call's argument.
    KeyNormaliser::KeyDownQuery keysDown (std::set<int> codes)
    {
        return [codes] (int code) { return codes.count (code) > 0; };
    }
}

TEST (KeyNormaliser, LettersAndShiftedDigitsBecomeTheCodesOfTheShortcutTable)
{
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier),
        ctrl (juce::ModifierKeys::ctrlModifier), ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    // With Shift, a held digit key decides first and the US row is the fallback: '!' gives '8'
    // while 8 is held, but '1' with no digit down. '/' becomes '7' only because 7 is held. Tab, F1
    // and 0xe9 keep their code even with a digit down, so a held digit must not override every
    // shifted key.
    const struct { int typed; juce::ModifierKeys modifiers; std::set<int> down; int expected; const char* what; } cases[] {
        { 'v', none, {}, 'V', "plain letter" },
        { 'V', shift, {}, 'V', "shifted letter" },
        { 'q', ctrl, {}, 'Q', "Ctrl keeps its letter" },
        { 'z', none, {}, 'Z', "last letter" },
        { 'a', none, {}, 'A', "first letter" },
        { '1', none, {}, '1', "digit" },
        { '!', shift, {}, '1', "US Shift+1" },
        { '@', shift, {}, '2', "US Shift+2" },
        { '(', shift, {}, '9', "US Shift+9" },
        { ')', shift, {}, '0', "US Shift+0" },
        { '!', shift, { '1' }, '1', "the held digit agrees" },
        { '/', shift, { '7' }, '7', "German Shift+7" },
        { '"', shift, { '2' }, '2', "German Shift+2" },
        { '!', shift, { '8' }, '8', "French: the held digit wins over the US row" },
        { '+', shift, {}, '+', "no digit held and not on the US row" },
        { '!', none, {}, '!', "without Shift a symbol stays" },
        { '@', ctrlShift, {}, '2', "Ctrl+Shift+2 keeps Ctrl for the controller to refuse" },
        { juce::KeyPress::tabKey, shift, { '3' }, juce::KeyPress::tabKey, "Shift+Tab is no character" },
        { juce::KeyPress::escapeKey, none, {}, juce::KeyPress::escapeKey, "Escape" },
        { juce::KeyPress::F1Key, shift, { '1' }, juce::KeyPress::F1Key, "function key" },
        { 0xe9, shift, { '2' }, 0xe9, "a non-ASCII letter stays" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The typed character goes in both as key code and as text character. Only the key code
        // may change; the modifiers and the text must come back as they went in.
        const juce::KeyPress raw (c.typed, c.modifiers, (juce::juce_wchar) c.typed);
        const auto key = KeyNormaliser::normalise (raw, keysDown (c.down));
        EXPECT_EQ (key.getKeyCode(), c.expected);
        EXPECT_EQ (key.getModifiers(), c.modifiers);
        EXPECT_EQ (key.getTextCharacter(), raw.getTextCharacter());
    }
}

TEST (KeyNormaliser, AMissingQueryFallsBackToTheUsRow)
{
    // A null query must not be called. '#' is Shift+3 on a US keyboard, so the row alone has to
    // give '3'.
    const auto key = KeyNormaliser::normalise (juce::KeyPress ('#', juce::ModifierKeys::shiftModifier, '#'), nullptr);
    EXPECT_EQ (key.getKeyCode(), '3');
}
