/*
 * Edits the analyser's guide lines in place: the controls of a row write straight to the settings
 * object under that row's index. After adding, removing, reverting or resetting, refreshRows reads
 * the lines back, so rows and lines agree again however the indexes moved. The constructor copies
 * the lines before a control can change them, and revertChanges writes that copy back. The number
 * of lines drives the layout too, and resized asks the settings for it.
 */
#include "ui/preferences/RefLinesTab.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/preferences/SliderTextBoxStyle.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace
{
constexpr float fontSize = 14.0f;
constexpr int rowHeight = 30;
constexpr int rowPitch = 38;          // a row and its 8 px gap
constexpr int headerHeight = 18;
constexpr int headerGap = 4;
// 18 + 4 + 30 = 52, so four lines need 4 * 38 + 52 = 204 px of content.
constexpr int fixedContent = 52;      // header, its gap and "+ Add"
// 26 + 4 + 26 + 4 = 60, which puts the slope header right above the slope fields; it must change
// together with chipWidth and gap.
constexpr int leadingColumns = 60;    // switch and colour chip, with their gaps
constexpr int fieldWidth = 140;
constexpr int gap = 4;
constexpr int chipWidth = 26;
constexpr int removeSize = 20;
constexpr int addWidth = 74;

void setUpField (juce::Slider& field, double minimum, double maximum, double step, int decimals, const juce::String& suffix)
{
    field.setSliderStyle (juce::Slider::LinearHorizontal);
    field.setTextBoxStyle (juce::Slider::TextBoxRight, false, 46, 20);
    field.setRange (minimum, maximum, step);
    field.setNumDecimalPlacesToDisplay (decimals);
    field.setTextValueSuffix (suffix);
}
} // namespace

RefLinesTab::Row::Row() : removeButton ("x", currentPalette.controlAccent, fontSize)
{
    setComponentID ("orvantis.guidelineRow");
    toggle.setClickingTogglesState (true);
    removeButton.setClickingTogglesState (false);
    labelEditor.setMultiLine (false);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &toggle, &swatch, &slopeField, &anchorField,
                                                                         &labelEditor, &removeButton })
        addAndMakeVisible (*c);
}

void RefLinesTab::Row::resized()
{
    auto area = getLocalBounds();
    toggle.setBounds (area.removeFromLeft (chipWidth));
    area.removeFromLeft (gap);
    swatch.setBounds (area.removeFromLeft (chipWidth));
    area.removeFromLeft (gap);
    slopeField.setBounds (area.removeFromLeft (fieldWidth));
    area.removeFromLeft (gap);
    anchorField.setBounds (area.removeFromLeft (fieldWidth));
    area.removeFromLeft (gap);

    // The fixed columns are cut from both ends first and the label gets the rest: in a row 500 px
    // wide, 500 - 348 - 24 = 128 px.
    auto removeColumn = area.removeFromRight (removeSize);
    removeButton.setBounds (removeColumn.getX(), (getHeight() - removeSize) / 2, removeColumn.getWidth(), removeSize);
    area.removeFromRight (gap);
    labelEditor.setBounds (area);
}

RefLinesTab::RefLinesTab (ISpectrumDisplaySettings& displaySettings)
    : settings (&displaySettings), addButton ("+ Add", currentPalette.textBright, fontSize)
{
    // Clamped to the six slots of capturedLines, which bounds the loop below and the one in
    // revertChanges.
    capturedCount = juce::jlimit (0, maxLines, settings->getReferenceLineCount());
    for (int i = 0; i < capturedCount; ++i)
    {
        auto& line = capturedLines[(size_t) i];
        line.slope = settings->getSlope (i);
        line.anchorDb = settings->getAnchorDb (i);
        line.colour = settings->getColour (i);
        line.label = settings->getLabel (i);
        line.enabled = settings->isEnabled (i);
    }

    for (auto* header : { &slopeHeader, &anchorHeader, &labelHeader })
        addAndMakeVisible (*header);

    for (int i = 0; i < maxLines; ++i)
    {
        // Rows start hidden; refreshRows shows the ones in use.
        addChildComponent (rows[(size_t) i]);
        wireRow (i);
    }

    addButton.setClickingTogglesState (false);
    addButton.onClick = [this]
    {
        // A negative result means that no line was added, so the rows can stay as they are.
        if (settings->addReferenceLine() >= 0)
            refreshRows();
    };
    addAndMakeVisible (addButton);
    refreshRows();
}

RefLinesTab::~RefLinesTab() = default;

// The handlers capture the index and not a line, so a row edits whatever line the analyser holds
// at that index when the handler runs.
void RefLinesTab::wireRow (int i)
{
    auto& row = rows[(size_t) i];
    setUpField (row.slopeField, -12.0, 12.0, 0.1, 1, {});
    setUpField (row.anchorField, -60.0, 12.0, 1.0, 0, "dB");

    row.toggle.onClick = [this, i] { settings->setEnabled (i, rows[(size_t) i].toggle.getToggleState()); };
    row.swatch.onColourChanged = [this, i] (juce::Colour colour) { settings->setColour (i, colour); };
    row.slopeField.onValueChange = [this, i] { settings->setSlope (i, (float) rows[(size_t) i].slopeField.getValue()); };
    row.anchorField.onValueChange = [this, i] { settings->setAnchorDb (i, (float) rows[(size_t) i].anchorField.getValue()); };
    // After every edit, not only on Return: the label on the spectrum follows the typing.
    row.labelEditor.onTextChange = [this, i] { settings->setLabel (i, rows[(size_t) i].labelEditor.getText()); };
    row.removeButton.onClick = [this, i]
    {
        // The editor lets go of the keyboard first, so the user is not left typing into the line
        // this row shows after the removal.
        rows[(size_t) i].labelEditor.giveAwayKeyboardFocus();
        settings->removeReferenceLine (i);
        refreshRows();
    };
}

void RefLinesTab::refreshRows()
{
    const int n = juce::jlimit (0, maxLines, settings->getReferenceLineCount());

    for (int i = 0; i < maxLines; ++i)
    {
        auto& row = rows[(size_t) i];
        row.setVisible (i < n);
        if (i >= n)
            continue;

        // The silent updates matter: a notifying setValue would run the row's own handler, and a
        // slope outside -12 .. 12 would be stored clamped merely because it was shown.
        row.toggle.setToggleState (settings->isEnabled (i), juce::dontSendNotification);
        row.slopeField.setValue (settings->getSlope (i), juce::dontSendNotification);
        row.anchorField.setValue (settings->getAnchorDb (i), juce::dontSendNotification);
        row.labelEditor.setText (settings->getLabel (i), false);
        row.swatch.setCurrentColour (settings->getColour (i));
        row.swatch.repaint();
        row.removeButton.setEnabled (true);
    }

    addButton.setEnabled (n < maxLines);
    // A new line count does not change the page's size, so JUCE would not call resized by itself.
    resized();
}

void RefLinesTab::writeLine (int i, const ReferenceLine& line)
{
    settings->setEnabled (i, line.enabled);
    settings->setSlope (i, line.slope);
    settings->setAnchorDb (i, line.anchorDb);
    settings->setColour (i, line.colour);
    settings->setLabel (i, line.label);
}

void RefLinesTab::revertChanges()
{
    // The count goes first, so that the slots written below lie within it. With three lines
    // captured and five present, it drops to three and all three are rewritten.
    settings->setReferenceLineCount (capturedCount);
    for (int i = 0; i < capturedCount; ++i)
        writeLine (i, capturedLines[(size_t) i]);
    refreshRows();
}

void RefLinesTab::resetToDefaults()
{
    // capturedLines stays untouched, so Cancel after Reset still returns to the lines found when
    // the page was built.
    const auto& defaults = getDefaultReferenceLines();
    settings->setReferenceLineCount ((int) defaults.size());
    for (int i = 0; i < (int) defaults.size(); ++i)
        writeLine (i, defaults[(size_t) i]);
    refreshRows();
}

void RefLinesTab::refreshStyle()
{
    const auto font = Typography::makeFont (fontSize * Typography::textScale);
    const auto text = currentPalette.textBright;
    const auto panel = currentPalette.panel;
    const juce::Colour clear (0x00000000);

    for (auto* header : { &slopeHeader, &anchorHeader, &labelHeader })
        styleLabel (*header, font, currentPalette.controlAccent);

    // Hidden rows are styled as well, because refreshRows can show them later and sets no style.
    for (auto& row : rows)
    {
        for (auto* field : { &row.slopeField, &row.anchorField })
            styleSliderTextBox (*field, text, panel);

        row.labelEditor.setColour (juce::TextEditor::textColourId, text);
        row.labelEditor.setColour (juce::TextEditor::backgroundColourId, panel);
        row.labelEditor.setColour (juce::TextEditor::outlineColourId, clear);
        // setFont would reach only text entered later; this call also changes the text already in
        // the editor.
        row.labelEditor.applyFontToAllText (font);

        row.removeButton.accentColour = currentPalette.controlAccent;
        row.repaint();
    }

    addButton.accentColour = text;
    addButton.repaint();
}

void RefLinesTab::resized()
{
    sectionBoxes.clear();
    const int n = juce::jlimit (0, maxLines, settings->getReferenceLineCount());

    auto area = getLocalBounds();
    auto content = addSection (area, n * rowPitch + fixedContent);

    auto header = content.removeFromTop (headerHeight);
    header.removeFromLeft (leadingColumns);
    slopeHeader.setBounds (header.removeFromLeft (fieldWidth));
    header.removeFromLeft (gap);
    anchorHeader.setBounds (header.removeFromLeft (fieldWidth));
    header.removeFromLeft (gap);
    labelHeader.setBounds (header);

    content.removeFromTop (headerGap);
    for (int i = 0; i < n; ++i)
    {
        // Only rows in use get new bounds, and the button follows the last one: with two lines it
        // starts 18 + 4 + 2 * 38 = 98 px down the inside of the box.
        rows[(size_t) i].setBounds (content.removeFromTop (rowHeight));
        content.removeFromTop (rowPitch - rowHeight);
    }

    addButton.setBounds (content.removeFromTop (rowHeight).removeFromLeft (addWidth));
}
