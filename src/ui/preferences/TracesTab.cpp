/*
 * Edits the four trace colours and hosts the curve stacking editor. The table traceRows drives
 * everything: one index selects the row, its swatch, its label and its saved colour, and the row's
 * member pointers reach the matching getter, setter and palette entry. The analyser's settings
 * hold the current colours; a pick is written there and then reported, while Cancel, Reset and
 * theme changes refill the swatches from there. Colours are set before the callback runs, so the
 * receiver can read the new values.
 */
#include "ui/preferences/TracesTab.h"

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace
{
/** One colour row: what it is called, how the analyser holds it, where the theme keeps its default
    and under which stem the settings file stores it per theme. */
struct TraceRow
{
    const char* label;
    // Applied to an ISpectrumDisplaySettings with ->*, which works because that type derives from
    // IColorSettings.
    juce::Colour (IColorSettings::*get)() const;
    void (IColorSettings::*set) (juce::Colour);
    // A pointer to a palette member, not a colour: it is read from currentPalette at the time of a
    // reset and so gives the current theme's default.
    juce::Colour ThemePalette::*themeDefault;
    // The theme's number is appended after an underscore, so theme 0 has "midColour_0". Changing a
    // stem leaves colours already stored under the old key unread.
    const char* keyStem;
};

// Must have numTraces full rows in the order the header gives for the swatches. A row left out
// would still compile, but hold null member pointers that the constructor calls through.
const std::array<TraceRow, TracesTab::numTraces> traceRows { {
    { "Primary", &IColorSettings::getPrimaryColour, &IColorSettings::setPrimaryColour,
      &ThemePalette::primaryTrace, "midColour" },
    { "Secondary", &IColorSettings::getSecondaryColour, &IColorSettings::setSecondaryColour,
      &ThemePalette::secondaryTrace, "sideColour" },
    { "Reference P", &IColorSettings::getReferencePrimaryColour, &IColorSettings::setReferencePrimaryColour,
      &ThemePalette::referencePrimaryTrace, "refMidColour" },
    { "Reference S", &IColorSettings::getReferenceSecondaryColour, &IColorSettings::setReferenceSecondaryColour,
      &ThemePalette::referenceSecondaryTrace, "refSideColour" },
} };

constexpr int labelWidth = 120;
constexpr int titleHeight = 30;
constexpr int rowGap = 4;
constexpr int coloursContentHeight = 166;   // title and four rows of 4 + 30 px
constexpr int sectionGap = 8;
constexpr int actionRowClearance = 38;      // the panel's Save / Cancel / Reset row lies over the page's bottom

void initialiseLabel (juce::Component& page, juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    page.addAndMakeVisible (label);
}
} // namespace

TracesTab::TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
                      SpectrumAnalyzer* analyser, OscilloscopeView* scopeView)
    : settings (&displaySettings), onTraceColoursChanged (traceColoursChanged)
{
    // Taken before any swatch can change a colour; this is what Cancel puts back.
    for (size_t i = 0; i < traceRows.size(); ++i)
        savedColours[i] = (settings->*traceRows[i].get)();

    initialiseLabel (*this, coloursTitle, "Colours", juce::Justification::centredLeft);

    for (size_t i = 0; i < traceRows.size(); ++i)
    {
        swatches[i].setCurrentColour (savedColours[i]);
        // Attached after the swatch has its first colour, so filling it here cannot reach
        // applyColour. The index is captured by value because the loop variable is gone when the
        // callback runs.
        swatches[i].onColourChanged = [this, i] (juce::Colour colour) { applyColour ((int) i, colour); };
        addAndMakeVisible (swatches[i]);
    }
    for (size_t i = 0; i < traceRows.size(); ++i)
        initialiseLabel (*this, rowLabels[i], traceRows[i].label, juce::Justification::centredRight);

    initialiseLabel (*this, stackingTitle, "Stacking", juce::Justification::centredLeft);

    // Without an analyser curveOrder stays null, which resetToDefaults and resized check before
    // using it.
    if (analyser != nullptr)
    {
        curveOrder = std::make_unique<CurveOrderPanel> (analyser, scopeView);
        addAndMakeVisible (*curveOrder);
    }
}

TracesTab::TracesTab (ISpectrumDisplaySettings& displaySettings, std::function<void()>* traceColoursChanged,
                      SpectrumAnalyzer& analyser, OscilloscopeView* scopeView)
    : TracesTab (displaySettings, traceColoursChanged, &analyser, scopeView)
{
}

TracesTab::~TracesTab() = default;

void TracesTab::applyColour (int trace, juce::Colour colour)
{
    (settings->*traceRows[(size_t) trace].set) (colour);
    reportColoursChanged();
}

void TracesTab::reportColoursChanged()
{
    if (onTraceColoursChanged != nullptr && *onTraceColoursChanged)
        (*onTraceColoursChanged)();
}

void TracesTab::refreshSwatches()
{
    for (size_t i = 0; i < traceRows.size(); ++i)
        swatches[i].setCurrentColour ((settings->*traceRows[i].get)());
}

void TracesTab::revertChanges()
{
    // All four colours go back before the single report, so the receiver never sees a mix of old
    // and new.
    for (size_t i = 0; i < traceRows.size(); ++i)
        (settings->*traceRows[i].set) (savedColours[i]);

    refreshSwatches();
    reportColoursChanged();
}

void TracesTab::resetToDefaults()
{
    // This changes the settings file at once, without waiting for Save. The steps after it give
    // the running analyser the current theme's defaults.
    forgetStoredColours();

    for (const auto& row : traceRows)
        (settings->*row.set) (currentPalette.*row.themeDefault);

    refreshSwatches();
    reportColoursChanged();

    if (curveOrder != nullptr)
        curveOrder->resetToDefault();
}

/** Every theme's stored colours go, not only the current theme's: each theme then shows its own
    palette again. */
void TracesTab::forgetStoredColours()
{
    auto store = openSettings();
    if (auto* file = store.file.get())
    {
        // Removes numThemes times four keys, such as "midColour_0", "midColour_1" and so on for
        // each stem.
        for (int theme = 0; theme < Themes::numThemes; ++theme)
            for (const auto& row : traceRows)
                file->removeValue (juce::String (row.keyStem) + "_" + juce::String (theme));

        file->saveIfNeeded();
    }
    // Runs whether or not a file was available, so each openSettings has its closeSettings.
    closeSettings (store);
}

void TracesTab::refreshStyle()
{
    const auto rowFont = Typography::makeFont (14.0f * Typography::textScale);
    const auto titleFont = Typography::makeBoldFont (14.0f);

    for (auto& label : rowLabels)
        styleLabel (label, rowFont, currentPalette.textBright);
    for (auto* title : { &coloursTitle, &stackingTitle })
        styleLabel (*title, titleFont, currentPalette.titleText);

    // A theme change brings the analyser that theme's colours.
    refreshSwatches();
}

void TracesTab::resized()
{
    sectionBoxes.clear();
    auto area = getLocalBounds();

    auto colours = addSection (area, coloursContentHeight);
    coloursTitle.setBounds (colours.removeFromTop (titleHeight));
    for (size_t i = 0; i < traceRows.size(); ++i)
    {
        colours.removeFromTop (rowGap);
        layoutRow (colours, rowLabels[i], swatches[i], labelWidth);
    }

    area.removeFromTop (sectionGap);
    // The stacking section takes the height that is left, less the strip under the buttons: 300 px
    // left gives 262. On a very low page jmax stops at 0, as 20 - 38 would be negative.
    auto stacking = addSectionRect (area.withHeight (juce::jmax (0, area.getHeight() - actionRowClearance)));
    stackingTitle.setBounds (stacking.removeFromTop (titleHeight));
    stacking.removeFromTop (rowGap);
    if (curveOrder != nullptr)
        curveOrder->setBounds (stacking);
}
