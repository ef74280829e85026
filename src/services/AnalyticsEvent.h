#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

/** One usage event: its name and its text parameters in the order they were added (keys compared
    ignoring case). The factories below build the only events the program sends, with the texts
    the statistics service expects. */
struct AnalyticsEvent
{
    juce::String name;
    juce::StringPairArray params;

    /** Queued by the sender itself when the processor is constructed. */
    static AnalyticsEvent pluginLoaded (const juce::String& version, const juce::String& osName,
                                        const juce::String& formatName);
    /** Queued by the processor's createEditor. */
    static AnalyticsEvent editorOpened();
    /** Queued by every run of the editor's channel-mode command: 0 M/S, 1 L/R, 2 TRN, 3 L+R. */
    static AnalyticsEvent channelModeChanged (int channelMode);
    /** Queued by the editor's view switch when the view changes: 0 spectrum, 1 scope, 2 waterfall. */
    static AnalyticsEvent viewModeChanged (int viewMode);
    /** Queued after a preset was loaded ("Init" after initialising). */
    static AnalyticsEvent presetLoaded (const juce::String& presetName);
    /** Queued after a preset was written successfully, with the trimmed name. */
    static AnalyticsEvent presetSaved (const juce::String& presetName);
};

/** "Mid/Side", "Left/Right", "Tonal/Transient" or "Mono (L+R)"; any other mode gives "Mid/Side". */
juce::String channelModeEventName (int channelMode);

/** "Spectrum", "Oscilloscope" or "Waterfall"; any other mode gives "Waterfall". */
juce::String viewModeEventName (int viewMode);

/** The Windows release names the service knows; every other system is "Unknown OS". */
juce::String operatingSystemEventName (juce::SystemStats::OperatingSystemType type);

/** "VST3", "AU", "AAX" or "Standalone"; every other wrapper is "Unknown". */
juce::String pluginFormatEventName (juce::AudioProcessor::WrapperType type);
