#include "ui/views/CurveDrawOrder.h"

#include "services/SettingsStore.h"
#include "ui/views/StoredIdList.h"

void CurveDrawOrder::load()
{
    applyStoredText (getCurveDrawOrder());
}

bool CurveDrawOrder::applyStoredText (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    // Repeats would also leave the order editor fewer signal rows than it shows.
    auto parsed = StoredIdList::readOrder (text, ghost, guideLines, order.size());
    if (parsed.empty())
        return false;

    order = std::move (parsed);
    return true;
}

void CurveDrawOrder::save() const
{
    setCurveDrawOrder (StoredIdList::joinIds (order));
}

void CurveDrawOrder::setOrder (const std::vector<int>& newOrder)
{
    if (newOrder.size() != order.size())
        return;

    order = newOrder;
    save();
    if (onChanged)
        onChanged();
}

void CurveDrawOrder::resetToDefault()
{
    order = makeDefaultCurveOrder();
    save();
    if (onChanged)
        onChanged();
}

std::vector<int> makeDefaultCurveOrder()
{
    return { CurveDrawOrder::primary, CurveDrawOrder::secondary, CurveDrawOrder::ghost, CurveDrawOrder::peakHold,
             CurveDrawOrder::guideLines };
}

juce::String getCurveName (int id)
{
    switch (id)
    {
        case CurveDrawOrder::ghost:      return "Ghost";
        case CurveDrawOrder::primary:    return "Primary";
        case CurveDrawOrder::secondary:  return "Secondary";
        case CurveDrawOrder::peakHold:   return "Peak Hold";
        case CurveDrawOrder::guideLines: return "Reference Lines";
        default:                         return "Unknown";
    }
}
