/*
 * Shows the stored loudness meter and goniometer settings in controls, then stores and reports
 * what the user changes. The constructor loads the values first, fills the controls from them and
 * only then installs the handlers, so building the page writes nothing. A handler leads to one of
 * the save methods, which reads its control, stores the value and calls the panel's callback.
 * Reset and Cancel take the same path by hand: applyValues() sets the controls silently, then the
 * save methods run one after the other.
 */
#include "ui/preferences/MetersTab.h"

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
// The default scale spans 17 LU, well above minimumScaleSpan, which matters because applyValues()
// does not push the two ends apart.
constexpr float defaultScaleMin = -15.0f;
constexpr float defaultScaleMax = 2.0f;
constexpr float defaultTarget = -7.0f;
constexpr float minTarget = -40.0f;
constexpr float maxTarget = 0.0f;

// The unit box lists "Last used" first, so item n stands for unit n - 2 (-1 .. 2).
constexpr int unitItemOffset = 2;
constexpr int lastUsedUnit = -1;

constexpr int labelWidth = 120;
constexpr int titleHeight = 30;
constexpr int rowGap = 4;
constexpr int loudnessContentHeight = 200;   // title and five rows of 4 + 30 px
constexpr int goniometerContentHeight = 64;  // title and one row of 4 + 30 px

template <typename Callback, typename... Args>
void report (Callback* callback, Args... args)
{
    // Both tests are needed: the pointer itself may be null, and calling an empty std::function
    // throws std::bad_function_call.
    if (callback != nullptr && *callback)
        (*callback) (args...);
}

void initialiseSlider (juce::Slider& slider, double minimum, double maximum, double step)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 90, 24);
    slider.setRange (minimum, maximum, step);
    slider.setTextValueSuffix (" LUFS");
}

} // namespace

MetersTab::MetersTab (ScaleCallback* scaleChanged, TargetCallback* targetChanged, FlagCallback* resetOnPlayChanged,
                      GoniometerCallback* goniometerModeChanged, UnitCallback* unitChanged)
    : onLufsScaleChanged (scaleChanged), onLufsTargetChanged (targetChanged), onLufsResetOnPlayChanged (resetOnPlayChanged),
      onGoniometerModeChanged (goniometerModeChanged), onLufsUnitChanged (unitChanged)
{
    // These values are what Cancel goes back to, so they are read before any handler can write to
    // the store.
    loadLufsScaleRange (savedScaleMin, savedScaleMax);
    getLufsTarget (savedTarget);
    // The clamped value is also the one Cancel writes back: a stored target of -55 becomes -40
    // here and is stored as -40 on Cancel.
    savedTarget = juce::jlimit (minTarget, maxTarget, savedTarget);
    savedResetOnPlay = getLufsResetOnPlay();
    savedGoniometerMode = getGoniometerMode();
    savedStartupUnit = getLufsStartupUnit();

    initialiseControls();

    scaleMinSlider.onValueChange = [this] { scaleMinMoved(); };
    scaleMaxSlider.onValueChange = [this] { scaleMaxMoved(); };
    // While the button is held the value handler reports but does not store, and the release need
    // not change the value again. Without the save at the end of the drag, the last position could
    // go unstored.
    scaleMinSlider.onDragEnd = [this] { saveLufsScale(); };
    scaleMaxSlider.onDragEnd = [this] { saveLufsScale(); };
    luTargetSlider.onValueChange = [this] { saveLuTarget(); };
    luTargetSlider.onDragEnd = [this] { saveLuTarget(); };
    defaultUnitBox.onChange = [this] { saveStartupUnit (true); };
    goniometerModeBox.onChange = [this] { saveGoniometerMode(); };
    resetOnPlayToggle.onClick = [this] { saveResetOnPlay(); };
}

MetersTab::~MetersTab() = default;

void MetersTab::initialiseControls()
{
    const std::pair<juce::Label*, const char*> labels[] = {
        { &loudnessTitle, "Loudness meter" }, { &scaleMinLabel, "LUFS Min" }, { &scaleMaxLabel, "LUFS Max" },
        { &luTargetLabel, "LU Target" },      { &defaultUnitLabel, "Default Unit" },
        { &resetOnPlayLabel, "Reset On Play" }, { &goniometerTitle, "Goniometer" },
        { &goniometerModeLabel, "Display" },
    };
    for (const auto& [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        const bool isTitle = label == &loudnessTitle || label == &goniometerTitle;
        label->setJustificationType (isTitle ? juce::Justification::centredLeft : juce::Justification::centredRight);
        addAndMakeVisible (*label);
    }

    // The two ranges are offset by exactly minimumScaleSpan, so a pushed slider has room at either
    // end: a minimum of 6 needs a maximum of 12, and a maximum of -54 needs a minimum of -60.
    // Change the ranges and the span together.
    initialiseSlider (scaleMinSlider, -60.0, 6.0, 1.0);
    initialiseSlider (scaleMaxSlider, -54.0, 12.0, 1.0);
    initialiseSlider (luTargetSlider, minTarget, maxTarget, 0.5);
    // Item ids start at 1 and the conversions depend on this order: "Last used" is 1 - 2 = -1 and
    // "dBFS (RMS)" is 4 - 2 = 2. The goniometer's items likewise stand for mode id - 1.
    defaultUnitBox.addItemList ({ "Last used", "LUFS", "LU (relative)", "dBFS (RMS)" }, 1);
    goniometerModeBox.addItemList ({ "Lissajous", "Polar" }, 1);

    applyValues (savedScaleMin, savedScaleMax, savedTarget, savedResetOnPlay, savedGoniometerMode, savedStartupUnit);

    for (auto* control : std::initializer_list<juce::Component*> { &scaleMinSlider, &scaleMaxSlider, &luTargetSlider,
                                                                   &defaultUnitBox, &resetOnPlayToggle, &goniometerModeBox })
        addAndMakeVisible (*control);
}

/** Sets every control without notification, so that each control's handler stays silent. */
void MetersTab::applyValues (float scaleMin, float scaleMax, float target, bool resetOnPlay, int goniometerMode,
                             int startupUnit)
{
    scaleMinSlider.setValue (scaleMin, juce::dontSendNotification);
    scaleMaxSlider.setValue (scaleMax, juce::dontSendNotification);
    luTargetSlider.setValue (target, juce::dontSendNotification);
    resetOnPlayToggle.setToggleState (resetOnPlay, juce::dontSendNotification);
    goniometerModeBox.setSelectedId (goniometerMode + 1, juce::dontSendNotification);
    defaultUnitBox.setSelectedId (startupUnit + unitItemOffset, juce::dontSendNotification);
}

// Raising the minimum pushes the maximum ahead of it: with the maximum at 0, a minimum of -4 moves
// it to 2. The push is silent because scaleMaxMoved() would otherwise save and report the same
// pair a second time.
void MetersTab::scaleMinMoved()
{
    const auto minimum = scaleMinSlider.getValue();
    if (scaleMaxSlider.getValue() < minimum + minimumScaleSpan)
        scaleMaxSlider.setValue (minimum + minimumScaleSpan, juce::dontSendNotification);
    saveLufsScale();
}

// The mirror of scaleMinMoved(): with the minimum at -15, a maximum of -12 pulls it down to -18,
// since -15 lies above -12 - 6.
void MetersTab::scaleMaxMoved()
{
    const auto maximum = scaleMaxSlider.getValue();
    if (scaleMinSlider.getValue() > maximum - minimumScaleSpan)
        scaleMinSlider.setValue (maximum - minimumScaleSpan, juce::dontSendNotification);
    saveLufsScale();
}

// A drag begun on a slider's text box holds the mouse on a child, hence the children in the checks.
void MetersTab::saveLufsScale()
{
    const auto minimum = (float) scaleMinSlider.getValue();
    const auto maximum = (float) scaleMaxSlider.getValue();
    // Both sliders are checked because each save writes the pair, and either one may be the slider
    // in motion.
    if (! scaleMinSlider.isMouseButtonDown (true) && ! scaleMaxSlider.isMouseButtonDown (true))
        saveLufsScaleRange (minimum, maximum);
    report (onLufsScaleChanged, minimum, maximum);
}

void MetersTab::saveLuTarget()
{
    const auto target = (float) luTargetSlider.getValue();
    if (! luTargetSlider.isMouseButtonDown (true))
        setLufsTarget (target);
    // Outside the check above, so the callback also gets the positions in the middle of a drag.
    report (onLufsTargetChanged, target);
}

void MetersTab::saveStartupUnit (bool reportUnit)
{
    const int item = defaultUnitBox.getSelectedId() - unitItemOffset;
    // With nothing selected the id is 0 and item becomes -2, which ends as lastUsedUnit, just as
    // "Last used" itself does with -1.
    const int unit = (item >= 0 && item <= 2) ? item : lastUsedUnit;
    setLufsStartupUnit (unit);
    // Once set, the flag stays set even if the user returns to the saved unit. Resetting counts as
    // a change too: with a saved unit of 1, it writes -1 and sets the flag.
    startupUnitChanged = startupUnitChanged || unit != savedStartupUnit;
    if (reportUnit)
        report (onLufsUnitChanged, unit);
}

void MetersTab::saveGoniometerMode()
{
    const int item = goniometerModeBox.getSelectedId() - 1;
    // An empty selection gives -1 and falls back to mode 0, so the cast below only meets 0 or 1.
    const int mode = (item == 0 || item == 1) ? item : 0;
    setGoniometerMode (mode);
    report (onGoniometerModeChanged, static_cast<GoniometerMode> (mode));
}

void MetersTab::saveResetOnPlay()
{
    const bool on = resetOnPlayToggle.getToggleState();
    setLufsResetOnPlay (on);
    report (onLufsResetOnPlayChanged, on);
}

// The controls change without notification, so each value must be saved explicitly here. A setting
// added to applyValues() needs its own save call in this method and in revertChanges().
void MetersTab::resetToDefaults()
{
    applyValues (defaultScaleMin, defaultScaleMax, defaultTarget, false, 0, lastUsedUnit);
    saveLufsScale();
    saveLuTarget();
    saveResetOnPlay();
    saveGoniometerMode();
    saveStartupUnit (true);
}

// Writes the saved values back whether or not they changed. The start-up unit is stored in either
// case; the flag decides only whether it is reported.
void MetersTab::revertChanges()
{
    const bool reportUnit = startupUnitChanged;
    applyValues (savedScaleMin, savedScaleMax, savedTarget, savedResetOnPlay, savedGoniometerMode, savedStartupUnit);
    saveLufsScale();
    saveLuTarget();
    saveResetOnPlay();
    saveGoniometerMode();
    saveStartupUnit (reportUnit);
}

void MetersTab::refreshStyle()
{
    // Row labels follow the text scale, so at 1.15 they ask for 14 * 1.15 = 16.1, while the
    // section titles pass a plain 14.
    const auto rowFont = Typography::makeFont (14.0f * Typography::textScale);
    const auto titleFont = Typography::makeBoldFont (14.0f);

    for (auto* label : { &scaleMinLabel, &scaleMaxLabel, &luTargetLabel, &resetOnPlayLabel, &goniometerModeLabel, &defaultUnitLabel })
        styleLabel (*label, rowFont, currentPalette.textBright);
    for (auto* title : { &loudnessTitle, &goniometerTitle })
        styleLabel (*title, titleFont, currentPalette.titleText);

    for (auto* box : { &defaultUnitBox, &goniometerModeBox })
        styleComboBox (*box, currentPalette.textBright, currentPalette.panel);

    resetOnPlayToggle.setColour (juce::ToggleButton::tickColourId, currentPalette.textBright);
    resetOnPlayToggle.setColour (juce::ToggleButton::tickDisabledColourId, currentPalette.outline);
    resetOnPlayToggle.repaint();

    // A JUCE component keeps the colours handed to setColour(), so a change of palette reaches
    // these sliders only when this method runs again. The outline has zero alpha and is therefore
    // invisible.
    for (auto* slider : { &scaleMinSlider, &scaleMaxSlider, &luTargetSlider })
    {
        slider->setColour (juce::Slider::textBoxTextColourId, currentPalette.textBright);
        slider->setColour (juce::Slider::textBoxBackgroundColourId, currentPalette.panel);
        slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        slider->repaint();
    }
}

void MetersTab::resized()
{
    // Emptied on every layout, so repeated resizes leave no boxes from an earlier size.
    sectionBoxes.clear();
    auto area = getLocalBounds();

    auto loudness = addSection (area, loudnessContentHeight);
    loudnessTitle.setBounds (loudness.removeFromTop (titleHeight));
    // The rows appear in this order. A further one needs loudnessContentHeight raised by 34, the
    // gap of 4 and the row of 30.
    const std::pair<juce::Label*, juce::Component*> loudnessRows[] = {
        { &scaleMinLabel, &scaleMinSlider }, { &scaleMaxLabel, &scaleMaxSlider }, { &luTargetLabel, &luTargetSlider },
        { &defaultUnitLabel, &defaultUnitBox }, { &resetOnPlayLabel, &resetOnPlayToggle },
    };
    for (const auto& [label, control] : loudnessRows)
    {
        loudness.removeFromTop (rowGap);
        layoutRow (loudness, *label, *control, labelWidth);
    }

    area.removeFromTop (rowGap);

    auto goniometer = addSection (area, goniometerContentHeight);
    goniometerTitle.setBounds (goniometer.removeFromTop (titleHeight));
    goniometer.removeFromTop (rowGap);
    layoutRow (goniometer, goniometerModeLabel, goniometerModeBox, labelWidth);
}
