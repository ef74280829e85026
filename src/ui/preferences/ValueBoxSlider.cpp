#include "ui/preferences/ValueBoxSlider.h"

#include <cmath>

std::optional<double> ValueBoxSlider::parseNumber (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar ('+'))
        t = t.substring (1);
    if (! t.containsAnyOf ("0123456789"))
        return std::nullopt;

    auto p = t.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue (p);
    if (! p.isEmpty() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

double ValueBoxSlider::getValueFromText (const juce::String& text)
{
    auto t = text.trim();
    for (const auto& suffix : { getTextValueSuffix(), getTextValueSuffix().trim() })
    {
        if (suffix.isNotEmpty() && t.endsWith (suffix))
        {
            t = t.dropLastCharacters (suffix.length());
            break;
        }
    }

    const auto number = parseNumber (t);
    if (! number.has_value())
        return getValue();

    // A parameter attachment reads the text through the parameter; without one JUCE's own reading
    // would stop at an exponent ("1e9" as 1).
    return valueFromTextFunction != nullptr ? juce::Slider::getValueFromText (text) : *number;
}
