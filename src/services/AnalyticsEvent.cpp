/*
 * Builds the usage events and translates the program's numeric modes and JUCE's enum values into
 * the texts they carry. The factories go through one helper that fills the name and the
 * parameters, and the mode factories call the name functions first, so an event holds readable
 * text rather than an index. Nothing is queued or sent here, and no state is kept apart from
 * constant lookup tables.
 */
#include "services/AnalyticsEvent.h"

namespace
{
    // Parameters are added in list order. Setting a key that is already present, ignoring case,
    // replaces its value instead of adding a second entry, so the keys within one event must
    // differ.
    AnalyticsEvent makeEvent (const char* name, std::initializer_list<std::pair<const char*, juce::String>> params)
    {
        AnalyticsEvent event { name, {} };

        for (const auto& [key, value] : params)
            event.params.set (key, value);

        return event;
    }
}

// The texts are taken as they come; the sender obtains the system and format names from the lookup
// functions below.
AnalyticsEvent AnalyticsEvent::pluginLoaded (const juce::String& version, const juce::String& osName,
                                             const juce::String& formatName)
{
    return makeEvent ("plugin_loaded", { { "version", version }, { "os", osName }, { "format", formatName } });
}

AnalyticsEvent AnalyticsEvent::editorOpened()
{
    return makeEvent ("editor_opened", {});
}

AnalyticsEvent AnalyticsEvent::channelModeChanged (int channelMode)
{
    return makeEvent ("channel_mode_changed", { { "mode", channelModeEventName (channelMode) } });
}

AnalyticsEvent AnalyticsEvent::viewModeChanged (int viewMode)
{
    return makeEvent ("view_mode_changed", { { "mode", viewModeEventName (viewMode) } });
}

// The name goes into the event unchanged, so any trimming has to happen before the call.
AnalyticsEvent AnalyticsEvent::presetLoaded (const juce::String& presetName)
{
    return makeEvent ("preset_loaded", { { "name", presetName } });
}

AnalyticsEvent AnalyticsEvent::presetSaved (const juce::String& presetName)
{
    return makeEvent ("preset_saved", { { "name", presetName } });
}

//==============================================================================
juce::String channelModeEventName (int channelMode)
{
    // Mode 0 has no case of its own and shares the default with out-of-range values. This agrees
    // with PluginState::applyChannelMode, which also turns an unknown mode into 0.
    switch (channelMode)
    {
        case 1:  return "Left/Right";
        case 2:  return "Tonal/Transient";
        case 3:  return "Mono (L+R)";
        default: return "Mid/Side";
    }
}

juce::String viewModeEventName (int viewMode)
{
    // Here the default belongs to the last view, not the first: 2 gives "Waterfall", and so does
    // -1 or 7.
    switch (viewMode)
    {
        case 0:  return "Spectrum";
        case 1:  return "Oscilloscope";
        default: return "Waterfall";
    }
}

juce::String operatingSystemEventName (juce::SystemStats::OperatingSystemType type)
{
    using OS = juce::SystemStats::OperatingSystemType;

    // The table is built once, on the first call, and searched in order. A system without an
    // entry, such as macOS or Linux, runs through the loop to the fallback text.
    static const std::pair<OS, const char*> names[] = {
        { OS::Windows11, "Windows 11" },   { OS::Windows10, "Windows 10" }, { OS::Windows8_1, "Windows 8.1" },
        { OS::Windows8_0, "Windows 8.0" }, { OS::Windows7, "Windows 7" },   { OS::WinVista, "Windows Vista" },
        { OS::WinXP, "Windows XP" },       { OS::Win2000, "Windows 2000" },
    };

    for (const auto& [os, name] : names)
        if (os == type)
            return name;

    return "Unknown OS";
}

juce::String pluginFormatEventName (juce::AudioProcessor::WrapperType type)
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // Only these wrappers have a text; an LV2 or undefined wrapper matches none and takes the
    // fallback.
    static const std::pair<Wrapper, const char*> names[] = {
        { Wrapper::wrapperType_VST3, "VST3" },
        { Wrapper::wrapperType_AudioUnit, "AU" },
        { Wrapper::wrapperType_AAX, "AAX" },
        { Wrapper::wrapperType_Standalone, "Standalone" },
    };

    for (const auto& [wrapper, name] : names)
        if (wrapper == type)
            return name;

    return "Unknown";
}
