#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The oscilloscope's dragging-hand cursor. JUCE 7 makes its own on X11 by decoding a built-in
    GIF through a reader that reads before its buffer, so this one is drawn instead. Message
    thread. */
namespace ScopeCursors
{
juce::MouseCursor makeDraggingHand();
}
