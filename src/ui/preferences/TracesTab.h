// PLACEHOLDER: the "Traces" page comes later; this holds its constructor inputs so the panel can
// build it in its place.
#pragma once

#include <functional>

#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;
class OscilloscopeView;
class SpectrumAnalyzer;

/** The four trace colours and the curve stacking. Message thread only. */
class TracesTab : public PreferenceTab
{
public:
    TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
               SpectrumAnalyzer& analyser, OscilloscopeView* scopeView)
        : settings (&displaySettings), onTraceColoursChanged (traceColoursChanged), spectrum (analyser), scope (scopeView)
    {
    }

    ISpectrumDisplaySettings* settings;
    std::function<void()>* onTraceColoursChanged;
    SpectrumAnalyzer& spectrum;
    /** Null when the editor's scope controls are not an oscilloscope view. */
    OscilloscopeView* scope;
};
