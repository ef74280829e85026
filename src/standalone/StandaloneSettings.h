#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

/** The standalone wrapper's own settings file: the audio device set-up, the input mute, the
    processor's last state and the window position that JUCE's standalone window keeps. It stays
    where JUCE's default standalone application puts it ("~/.config/Orvantis.settings"), so a
    user's earlier set-up is still found, but it is opened through the settings gate: a damaged
    file is moved aside and reads as absent, and a FIFO or an unreadable file is never waited on
    or written over (see GatedPropertiesFile). Message thread. */
namespace StandaloneSettings
{
    /** The options of the file; its default file is the one JUCE's standalone application uses. */
    juce::PropertiesFile::Options makeOptions();

    juce::File getFile();

    /** The file, opened through the gate; it saves itself (after a short delay, and when deleted). */
    std::unique_ptr<juce::PropertiesFile> open();
}
