#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider of every value box on the settings pages and the calibration panel. Text typed into
    its box that is no finite number (empty, letters, "nan", "inf") leaves the value as it was,
    where JUCE would read it as 0 and set the range's nearest value; a number outside the range
    is clamped as usual. Message thread. */
class ValueBoxSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    /** The number the text holds, read whole (blanks around, one leading "+", an exponent
        allowed); nothing for empty text, trailing characters or a value that is not finite. */
    static std::optional<double> parseNumber (const juce::String& text);

    double getValueFromText (const juce::String& text) override;
};
