#include "ui/preferences/CurveOrderPanel.h"

#include <algorithm>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/CurveDrawOrder.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

namespace
{
constexpr float cornerRadius = 4.0f;
constexpr float fontSize = 12.0f;
constexpr int textIndent = 16;

bool isSignalCurve (int id) noexcept
{
    return id >= CurveDrawOrder::ghost && id <= CurveDrawOrder::secondary;
}

std::vector<int> signalCurvesOf (const std::vector<int>& order)
{
    std::vector<int> signal;
    std::copy_if (order.begin(), order.end(), std::back_inserter (signal), isSignalCurve);
    return signal;
}
} // namespace

CurveOrderPanel::CurveOrderPanel (SpectrumAnalyzer* analyserToEdit, OscilloscopeView* scopeToFollow)
    : analyser (analyserToEdit), scope (scopeToFollow)
{
    setOpaque (false);
}

CurveOrderPanel::~CurveOrderPanel() = default;

void CurveOrderPanel::loadOrder()
{
    if (analyser != nullptr)
    {
        rows = signalCurvesOf (analyser->curveDrawOrder.order);
        std::reverse (rows.begin(), rows.end());
    }
    repaint();
}

void CurveOrderPanel::applyToScope (const std::vector<int>& order)
{
    if (scope != nullptr)
        scope->setTraceOrder (signalCurvesOf (order));
}

void CurveOrderPanel::resetToDefault()
{
    if (analyser == nullptr)
        return;

    analyser->curveDrawOrder.resetToDefault();
    applyToScope (analyser->curveDrawOrder.order);
    loadOrder();
}

juce::Rectangle<int> CurveOrderPanel::getRowBounds (int row) const
{
    return { inset, inset + rowPitch * row, getWidth() - 2 * inset, rowHeight };
}

int CurveOrderPanel::rowAtY (int y) const
{
    if (rows.empty())
        return -1;
    // Integer division rounds toward zero, so y 1..7 is row 0 as well; negatives are row 0 anyway.
    return juce::jlimit (0, (int) rows.size() - 1, (y - inset) / rowPitch);
}

void CurveOrderPanel::visibilityChanged()
{
    if (isVisible())
        loadOrder();
}

void CurveOrderPanel::resized() {}

std::vector<int> CurveOrderPanel::orderFromRows() const
{
    std::vector<int> order (rows.rbegin(), rows.rend());
    if (analyser != nullptr)
        for (const int id : analyser->curveDrawOrder.order)
            if (id > CurveDrawOrder::secondary)
                order.push_back (id);
    return order;
}

void CurveOrderPanel::mouseDown (const juce::MouseEvent& e)
{
    dragIndex = rowAtY (e.y);
    dragStartY = e.y;
    repaint();
}

void CurveOrderPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;

    targetIndex = rowAtY (e.y);
    if (std::abs (e.y - dragStartY) > swapDistance && targetIndex != dragIndex && targetIndex >= 0)
    {
        std::swap (rows[(size_t) dragIndex], rows[(size_t) targetIndex]);
        dragIndex = targetIndex;
        dragStartY = e.y;
    }
    repaint();
}

void CurveOrderPanel::mouseUp (const juce::MouseEvent&)
{
    if (dragIndex >= 0)
    {
        const auto newOrder = orderFromRows();
        if (analyser != nullptr)
            analyser->curveDrawOrder.setOrder (newOrder);   // ignores an order of another length
        applyToScope (newOrder);
    }

    dragIndex = -1;
    targetIndex = -1;
    repaint();
}

void CurveOrderPanel::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.panel);
    g.setFont (Typography::makeBoldFont (fontSize));

    const auto highlight = currentPalette.accent;
    const auto dim = currentPalette.textDim;
    const int width = getWidth();

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto box = getRowBounds (i);
        const auto boxF = box.toFloat();

        if (i == targetIndex)
        {
            g.setColour (highlight.withAlpha ((juce::uint8) 38));
            g.fillRoundedRectangle (boxF, cornerRadius);
        }
        if (i == dragIndex)
        {
            g.setColour (highlight.withAlpha ((juce::uint8) 76));
            g.fillRoundedRectangle (boxF, cornerRadius);
        }

        g.setColour (dim.withAlpha ((juce::uint8) 76));
        g.drawRoundedRectangle (boxF, cornerRadius, 1.0f);

        g.setColour (dim);
        g.drawText (getCurveName (rows[(size_t) i]), juce::Rectangle<int> (textIndent, box.getY(), juce::jmax (0, width - 2 * textIndent), rowHeight),
                    juce::Justification::centredLeft, false);

        g.setColour (dim.withAlpha ((juce::uint8) 128));
        for (const int x : { width - 44, width - 40 })
            for (const int dy : { 8, 12, 16 })
                g.fillEllipse ((float) x, (float) (box.getY() + dy), 2.0f, 2.0f);
    }
}
