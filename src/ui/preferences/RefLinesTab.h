#pragma once

#include <array>

#include "ui/preferences/ValueBoxSlider.h"
#include "ui/look/PillButton.h"
#include "ui/preferences/ColourSwatch.h"
#include "ui/preferences/PreferenceTab.h"
#include "ui/views/spectrum/ReferenceLine.h"

class ISpectrumDisplaySettings;

/** The "Guidelines" page: one row per guide line of the analyser (up to six) with its switch,
    colour, slope, anchor level and label, a remove button, and "+ Add". Every edit goes straight
    to the analyser, which is the only store of the lines; the rows copy its values in without
    notification. The panel's Save persists the lines, Cancel puts back the lines found when the
    page was built, Reset the four built-in ones.

    Message thread only. */
class RefLinesTab : public PreferenceTab
{
public:
    /** One line's controls; the row knows its index and holds no copy of the line. */
    class Row : public juce::Component
    {
    public:
        Row();
        void resized() override;

        juce::ToggleButton toggle;
        ColourSwatch swatch;
        ValueBoxSlider slopeField;
        ValueBoxSlider anchorField;
        juce::TextEditor labelEditor;
        PillButton removeButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    explicit RefLinesTab (ISpectrumDisplaySettings& displaySettings);
    ~RefLinesTab() override;

    /** Copies the analyser's lines into the rows (no handler fires), shows the rows in use, enables
        "+ Add" below six lines and lays the page out again. */
    void refreshRows();

    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;
    void resized() override;

    static constexpr int maxLines = 6;

    ISpectrumDisplaySettings* settings;
    std::array<ReferenceLine, maxLines> capturedLines;
    int capturedCount = 0;

    juce::Label slopeHeader { {}, "Slope dB/oct" };
    juce::Label anchorHeader { {}, "Anchor dB" };
    juce::Label labelHeader { {}, "Label" };
    std::array<Row, maxLines> rows;
    PillButton addButton;

private:
    void wireRow (int index);
    /** Enabled, slope, anchor, colour and label of a line into the analyser's slot. */
    void writeLine (int index, const ReferenceLine& line);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefLinesTab)
};
