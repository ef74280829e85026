#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

/** The order in which the analyser paints its five curves: 0 ghost, 1 primary, 2 secondary,
    3 peak hold, 4 guide lines; the first is drawn lowest. The oscilloscope uses ids 0 to 2 of the
    same list for its traces. Stored under "curveDrawOrder" as the ids joined by commas. The
    settings panel's order editor changes it through setOrder or resetToDefault, which store it and
    call onChanged (the analyser redraws its curve layer). Message thread only. */
struct CurveDrawOrder
{
    enum CurveId { ghost = 0, primary = 1, secondary = 2, peakHold = 3, guideLines = 4 };

    std::vector<int> order { primary, secondary, ghost, peakHold, guideLines };
    std::function<void()> onChanged;

    /** Reads the stored order; keeps the current one when the stored text is empty or malformed.
        Calls neither onChanged nor save. */
    void load();

    /** The rule of load: the comma-separated ids 0..4 replace the current ones only when there are
        as many of them and none repeats. Returns true when the ids were replaced. */
    bool applyStoredText (const juce::String& text);

    /** Writes the order as text under "curveDrawOrder" (an empty order stores an empty text). */
    void save() const;

    /** Adopts, stores and announces an order of the current length; any other length is ignored. */
    void setOrder (const std::vector<int>& newOrder);

    /** Back to 1, 2, 0, 3, 4, stored and announced. */
    void resetToDefault();
};

/** Primary, secondary, ghost, peak hold, guide lines. */
std::vector<int> makeDefaultCurveOrder();

/** "Ghost", "Primary", "Secondary", "Peak Hold", "Reference Lines"; "Unknown" for other ids. */
juce::String getCurveName (int id);
