#pragma once

#include <optional>

#include <juce_core/juce_core.h>

/** The reference strip's rules that need no component: which files it loads, how the loop fits a
    new file, the loudness-match offset, the file-name label, the recent-files order and the trim
    read-out. Message thread (they touch no shared state; tests call them directly). */
namespace ReferenceStrip
{
    /** The file filter of the chooser, and the extensions drag and drop accepts. */
    inline const juce::String fileFilter ("*.wav;*.aiff;*.aif;*.flac;*.ogg;*.mp3;*.m4a");

    inline const juce::String dropPrompt ("Drop an audio file here or click to browse");
    inline const juce::String fileNotFound ("File not found");
    inline const juce::String unreadableFile ("Unsupported or unreadable file");
    inline const juce::String noFileLabel ("No reference file");

    enum class FileCheck
    {
        emptyPath,
        notFound,      // missing, a folder, or no absolute path
        unsupported,   // not a regular file (FIFO, device, socket) or an extension not in the filter
        loadable
    };

    FileCheck checkFile (const juce::String& path);

    struct LoopRange
    {
        double start = 0.0;
        double end = 0.0;
    };

    /** The loop kept as far as a file of this duration allows: 1 s at least (or the whole file),
        60 s at most, a loop shorter than that minimum becoming 20 s, the start inside the file. */
    LoopRange fitLoopToFile (double start, double end, double durationSeconds);

    /** The mix's loudness minus the reference's, clamped to -24..+24 dB; none while either is at the
        floor (-100) or not a number. */
    std::optional<float> computeMatchOffset (float referenceLufs, float mixLufs);

    /** The name of the file a path names (the whole text when it is no absolute path). */
    juce::String fileNameOf (const juce::String& path);

    /** The file's name, or its first 19 characters and "..." from 23 characters on. */
    juce::String makeFileNameLabel (const juce::String& path);

    /** The list with the path at the front, no other copy of it (compared exactly), at most 8. */
    juce::StringArray withRecentFile (juce::StringArray list, const juce::String& path);

    /** One decimal and " dB"; no plus sign. */
    juce::String formatTrimDb (float dB);

    inline constexpr float maxTrimDb = 12.0f;
    inline constexpr float maxMatchOffsetDb = 24.0f;
}

/** Whether the path names an existing regular file whose extension (any case) is in the filter. */
bool isSupportedAudioFile (const juce::String& path);

/** Whether isSupportedAudioFile holds for any of the paths. */
bool containsSupportedAudioFile (const juce::StringArray& paths);
