#pragma once

#include <array>
#include <functional>
#include <memory>

#include "ui/preferences/ColourSwatch.h"
#include "ui/preferences/CurveOrderPanel.h"
#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;
class OscilloscopeView;
class SpectrumAnalyzer;

/** The "Traces" page: the colours of the analyser's four traces, one swatch each, and the curve
    stacking editor. A picked colour reaches the analyser at once and the panel's callback lets the
    editor hand it on to the oscilloscope; the settings file keeps the colours per theme, written
    by the panel's Save. Reset forgets the stored colours of every theme, so each theme falls back
    to its own palette.

    Message thread only. */
class TracesTab : public PreferenceTab
{
public:
    /** The callback pointer is the panel's member (not owned; null or empty is skipped). Without an
        analyser the stacking section stays empty; the oscilloscope may be null. */
    TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
               SpectrumAnalyzer* analyser, OscilloscopeView* scopeView);
    TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
               SpectrumAnalyzer& analyser, OscilloscopeView* scopeView);
    ~TracesTab() override;

    void resized() override;
    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;

    /** Shows the analyser's current colours in the swatches. */
    void refreshSwatches();

    static constexpr int numTraces = 4;

    /** The colour rows, in the order primary, secondary, reference primary, reference secondary. */
    std::array<ColourSwatch, numTraces> swatches;
    std::array<juce::Label, numTraces> rowLabels;
    /** Null when the page was built without an analyser. */
    CurveOrderPanel* getCurveOrderPanel() const noexcept { return curveOrder.get(); }

private:
    void applyColour (int trace, juce::Colour colour);
    void reportColoursChanged();
    static void forgetStoredColours();

    ISpectrumDisplaySettings* settings;
    std::function<void()>* onTraceColoursChanged;
    std::array<juce::Colour, numTraces> savedColours;

    juce::Label coloursTitle;
    juce::Label stackingTitle;
    std::unique_ptr<CurveOrderPanel> curveOrder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TracesTab)
};
