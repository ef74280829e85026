// PLACEHOLDER: the "Traces" page comes later; this holds its constructor inputs so the panel can
// build it in its place.
#pragma once

#include <functional>

#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;
class IOscilloscopeControls;
class SpectrumAnalyzer;

/** The four trace colours and the curve stacking. Message thread only. */
class TracesTab : public PreferenceTab
{
public:
    TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
               SpectrumAnalyzer& analyser, IOscilloscopeControls* scopeControls)
        : settings (&displaySettings), onTraceColoursChanged (traceColoursChanged), spectrum (analyser), scope (scopeControls)
    {
    }

    ISpectrumDisplaySettings* settings;
    std::function<void()>* onTraceColoursChanged;
    SpectrumAnalyzer& spectrum;
    IOscilloscopeControls* scope;
};
