// PLACEHOLDER: the drag-to-reorder editor of the curve stacking comes later; this holds its
// interface, keeps the reset working and lists the order, so the Traces page can host it.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class OscilloscopeView;
class SpectrumAnalyzer;

/** The stacking of the primary, secondary and ghost curves, top row drawn last. Message thread only. */
class CurveOrderPanel : public juce::Component
{
public:
    CurveOrderPanel (SpectrumAnalyzer* analyser, OscilloscopeView* scope);

    /** The rows from the analyser's order: its ids 0 to 2, reversed. */
    void loadOrder();
    /** The ids 0 to 2 of an order become the oscilloscope's trace order. */
    void applyToScope (const std::vector<int>& order);
    /** The analyser's default order, stored and applied to both views; the rows follow. */
    void resetToDefault();

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

    SpectrumAnalyzer* const analyser;
    OscilloscopeView* const scope;
    std::vector<int> rows { 1, 2, 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveOrderPanel)
};
