#include "ui/views/CurveDrawOrder.h"

#include "services/SettingsStore.h"

void CurveDrawOrder::load()
{
    applyStoredText (getCurveDrawOrder());
}

bool CurveDrawOrder::applyStoredText (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    std::vector<int> parsed;
    for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
    {
        // JUCE reads "x" as 0, which would pass for the ghost id: only real integers count.
        const auto trimmed = piece.trim();
        if (trimmed.isEmpty() || ! trimmed.substring (trimmed.startsWithChar ('-') ? 1 : 0).containsOnly ("0123456789"))
            continue;

        const int id = trimmed.getIntValue();
        if (id >= ghost && id <= guideLines)
            parsed.push_back (id);
    }

    if (parsed.size() != ids.size())
        return false;

    ids = std::move (parsed);
    return true;
}
