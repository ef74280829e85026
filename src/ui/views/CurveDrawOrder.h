#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

/** The order in which the analyser paints its five curves: 0 ghost, 1 primary, 2 secondary,
    3 peak hold, 4 guide lines. The settings panel's order editor rewrites the ids and then calls
    onChange, which the analyser sets to redraw its curve layer. Message thread only. */
struct CurveDrawOrder
{
    enum CurveId { ghost = 0, primary = 1, secondary = 2, peakHold = 3, guideLines = 4 };

    std::vector<int> ids { primary, secondary, ghost, peakHold, guideLines };
    std::function<void()> onChange;

    /** Reads the stored order ("curveDrawOrder"); keeps the current one when the stored text is
        empty or malformed. Does not call onChange. */
    void load();

    /** The parsing rule of load: the comma-separated ids 0..4 replace the current ones only when
        there are as many of them. Returns true when the ids were replaced. */
    bool applyStoredText (const juce::String& text);
};
