#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts of a snapshot's footer band. */
struct SnapshotCaption
{
    juce::String version;      // drawn as "v" + version
    juce::String view;         // "Spectrum", "Oscilloscope" or "Waterfall"
    juce::String channelMode;  // "Mid/Side", "Left/Right", "Tonal/Transient" or "Mono (L+R)"
    juce::String details;      // the analyser's settings, spectrum view only
};

/** Turning the editor's content into a PNG file: the content at twice its size with a 60 px band
    below that carries the logo, the version and a caption. Free functions without state; message
    thread unless they say otherwise. */
namespace ViewSnapshot
{
    inline constexpr float contentScale = 2.0f;
    inline constexpr int bandHeight = 60;
    inline constexpr int logoWidth = 220;
    inline constexpr int margin = 24;
}

/** The "Orvantis" folder inside the user's pictures folder, else desktop, else home folder (the
    first that exists); an empty file when none exists. */
juce::File getSnapshotFolder();

/** The content rendered at scale 2 with the band; invalid when the component has no area. */
juce::Image composeSnapshotImage (juce::Component& component, const SnapshotCaption& caption);

/** The non-empty parts of view, channel mode and details joined with "  |  ". */
juce::String joinSnapshotCaption (const SnapshotCaption& caption);

/** Composes and writes a snapshot named after the time; the full path, or empty on any failure
    (a partly written file is removed). */
juce::String saveSnapshotPng (juce::Component& component, const SnapshotCaption& caption);
juce::String saveSnapshotPng (juce::Component& component, const SnapshotCaption& caption, juce::Time now);

/** Writes the image as a PNG named after the time into the folder (made when missing); the file
    written, or an empty file on any failure. Any thread: nothing here is shared. */
juce::File writeSnapshotInto (const juce::Image& image, const juce::File& folder, juce::Time now);

/** Writes the image as PNG into the file; on a failed open, encode or flush the file is removed
    and the result is false. The stream factory exists for tests. */
using SnapshotStreamFactory = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;
bool writeSnapshotFile (const juce::Image& image, const juce::File& file, const SnapshotStreamFactory& makeStream = {});

/** "Pictures/Orvantis": the snapshot folder's parent's name, "/" and its own name; empty without a folder. */
juce::String snapshotFolderDisplayText();

/** Draws the logo at that height with its left edge at x 0 and its top at y; returns its width. */
int drawSnapshotLogo (juce::Graphics& g, int y, int height);
