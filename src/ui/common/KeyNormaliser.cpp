/*
 * Maps a reported key code to an upper-case letter or an unshifted digit. Letters are settled by
 * arithmetic alone; shifted symbols first ask the keyboard query, then the US table.
 */
#include "ui/common/KeyNormaliser.h"

namespace KeyNormaliser
{
namespace
{
    bool isLetterOrDigit (int code) noexcept
    {
        return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    }

    bool isPrintableAscii (int code) noexcept
    {
        return code > ' ' && code < 0x7f;
    }

    int digitKeyDown (const KeyDownQuery& isKeyDown)
    {
        if (isKeyDown != nullptr)
            for (int digit = '0'; digit <= '9'; ++digit)
                if (isKeyDown (digit))
                    return digit;
        return 0;
    }
}

KeyDownQuery currentKeyboard()
{
    return [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
}

int digitOfUsShiftedCharacter (int code) noexcept
{
    static constexpr char shiftedRow[] = ")!@#$%^&*(";  // the characters of 0 to 9

    // Stopping at 10 keeps the string's terminating zero out of the search, so code 0 matches no
    // digit.
    for (int digit = 0; digit < 10; ++digit)
        if (code == shiftedRow[digit])
            return '0' + digit;
    return 0;
}

juce::KeyPress normalise (const juce::KeyPress& key, const KeyDownQuery& isKeyDown)
{
    int code = key.getKeyCode();
    const auto modifiers = key.getModifiers();

    // 'v' is 118, and 118 - 32 gives 86, 'V'.
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    else if (modifiers.isShiftDown() && isPrintableAscii (code) && ! isLetterOrDigit (code))
    {
        // The held key must win over the table: on a German layout Shift+8 types '(', which the US
        // row would turn into '9'.
        if (const int digit = digitKeyDown (isKeyDown); digit != 0)
            code = digit;
        else if (const int usDigit = digitOfUsShiftedCharacter (code); usDigit != 0)
            code = usDigit;
    }

    return code == key.getKeyCode() ? key : juce::KeyPress (code, modifiers, key.getTextCharacter());
}
}
