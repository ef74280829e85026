// PLACEHOLDER: see CurveOrderPanel.h.
#include "ui/preferences/CurveOrderPanel.h"

#include <algorithm>

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

namespace
{
juce::String curveName (int id)
{
    switch (id)
    {
        case CurveDrawOrder::ghost:     return "Ghost";
        case CurveDrawOrder::primary:   return "Primary";
        case CurveDrawOrder::secondary: return "Secondary";
        default:                        return "Unknown";
    }
}

// Keeps the relative order and drops ids outside the ghost to secondary range. The range test
// relies on the primary id lying between those two.
std::vector<int> signalCurvesOf (const std::vector<int>& order)
{
    std::vector<int> signal;
    for (const int id : order)
        if (id >= CurveDrawOrder::ghost && id <= CurveDrawOrder::secondary)
            signal.push_back (id);
    return signal;
}
} // namespace

CurveOrderPanel::CurveOrderPanel (SpectrumAnalyzer* analyserToEdit, OscilloscopeView* scopeToFollow)
    : analyser (analyserToEdit), scope (scopeToFollow)
{
    setOpaque (false);
}

void CurveOrderPanel::loadOrder()
{
    if (analyser != nullptr)
    {
        // The rows are the draw order reversed, so the last id of the list is shown in the top
        // row. Without an analyser the rows stay as they were.
        rows = signalCurvesOf (analyser->curveDrawOrder.ids);
        std::reverse (rows.begin(), rows.end());
    }
    repaint();
}

void CurveOrderPanel::applyToScope (const std::vector<int>& order)
{
    // The scope gets the order as stored, not reversed like the rows.
    if (scope != nullptr)
        scope->setTraceOrder (signalCurvesOf (order));
}

// Does nothing at all without an analyser, even when there is a scope.
void CurveOrderPanel::resetToDefault()
{
    if (analyser == nullptr)
        return;

    auto& drawOrder = analyser->curveDrawOrder;
    // A freshly built CurveDrawOrder supplies the default ids. Only the ids are replaced, so the
    // onChange callback stays in place for the call below.
    drawOrder.ids = CurveDrawOrder().ids;
    juce::StringArray text;
    for (const int id : drawOrder.ids)
        text.add (juce::String (id));
    setCurveDrawOrder (text.joinIntoString (","));
    if (drawOrder.onChange)
        drawOrder.onChange();

    applyToScope (drawOrder.ids);
    // Comes after the ids are replaced, because the rows are read back from the analyser.
    loadOrder();
}

// Reloads on each showing, which picks up order changes made while the panel was hidden.
void CurveOrderPanel::visibilityChanged()
{
    if (isVisible())
        loadOrder();
}

void CurveOrderPanel::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.panel);
    g.setFont (Typography::makeFont (12.0f * Typography::textScale));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // A pitch of 36 with a height of 32 leaves 4 pixels between rows: the third one spans y =
        // 80 to 112.
        const juce::Rectangle<int> row (8, 8 + 36 * (int) i, juce::jmax (0, getWidth() - 16), 32);
        g.setColour (currentPalette.textDim.withAlpha ((juce::uint8) 76));
        g.drawRoundedRectangle (row.toFloat(), 4.0f, 1.0f);
        g.setColour (currentPalette.textDim);
        g.drawText (curveName (rows[i]), row.withTrimmedLeft (8), juce::Justification::centredLeft, false);
    }
}
