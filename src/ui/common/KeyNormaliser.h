#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** Turns a key press as the windowing system reports it into the codes of the shortcut table.
    X11 reports the typed character: plain "v" comes as 'v' and Shift+1 as '!'. Letters become
    upper case; with Shift, a printable code that is no letter or digit becomes the digit whose key
    is down (so other layouts work), else the digit under that character on the US shifted row.
    Modifiers and the text character are kept. The editor applies it to every key first, so the
    shortcut controller, its key capture and Escape handling all see the same codes.

    Message thread only. */
namespace KeyNormaliser
{
    /** Whether the key of a JUCE key code is down now. */
    using KeyDownQuery = std::function<bool (int keyCode)>;

    /** The query through juce::KeyPress::isKeyCurrentlyDown. */
    KeyDownQuery currentKeyboard();

    juce::KeyPress normalise (const juce::KeyPress& key, const KeyDownQuery& isKeyDown);

    /** The digit under a character of the US shifted digit row ("!" is '1'), or 0. */
    int digitOfUsShiftedCharacter (int code) noexcept;
}
