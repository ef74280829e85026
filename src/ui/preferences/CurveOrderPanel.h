#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class OscilloscopeView;
class SpectrumAnalyzer;

/** The "Stacking" list of the Traces page: the primary, secondary and ghost curves as rows, top
    row drawn last, reordered by dragging. A release writes the rows into the analyser's curve order
    ahead of its overlay curves, stores it, and gives the oscilloscope the same trace order.
    Message thread only. */
class CurveOrderPanel : public juce::Component
{
public:
    CurveOrderPanel (SpectrumAnalyzer* analyser, OscilloscopeView* scope);
    ~CurveOrderPanel() override;

    /** The rows from the analyser's order: its ids 0 to 2, reversed (the curve drawn last on top). */
    void loadOrder();
    /** The ids 0 to 2 of an order become the oscilloscope's trace order. */
    void applyToScope (const std::vector<int>& order);
    /** The analyser's default order, stored and applied to both views; the rows follow. */
    void resetToDefault();

    /** Row i's box: 32 high on a pitch of 36, 8 in from the top and both sides. */
    juce::Rectangle<int> getRowBounds (int row) const;
    /** The row under a y position, limited to the rows there are; -1 without rows. */
    int rowAtY (int y) const;

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    SpectrumAnalyzer* const analyser;
    OscilloscopeView* const scope;
    std::vector<int> rows { 1, 2, 0 };
    int dragIndex = -1;
    int targetIndex = -1;
    int dragStartY = 0;

    static constexpr int rowPitch = 36;
    static constexpr int rowHeight = 32;
    static constexpr int inset = 8;
    /** Half the pitch: a smaller move is a wobble, not a reorder. */
    static constexpr int swapDistance = 18;

private:
    /** The rows bottom first, then the analyser's overlay curves in their order. */
    std::vector<int> orderFromRows() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveOrderPanel)
};
