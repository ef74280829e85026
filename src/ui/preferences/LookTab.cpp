/*
 * Applies look and layout choices to the running views as soon as a control changes, and in many
 * cases stores them in the same step. Handlers turn a menu item, slider value or toggle into a
 * setting and pass it to the display settings, the scope, a callback or the restyle hook. The
 * constructor keeps the starting theme, fill, tooltip, split and dB cursor values, and
 * revertChanges puts back exactly those; resetToDefaults covers the other controls as well. Both
 * set the controls without notification, so the handlers do not run again. The scope may be null,
 * in which case its choices are still stored.
 */
#include "ui/preferences/LookTab.h"

#include "services/SettingsStore.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/preferences/SliderTextBoxStyle.h"
#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace
{
constexpr int labelWidth = 110;
constexpr int titleHeight = 30;
constexpr int rowGap = 4;
constexpr int columnGap = 12;
constexpr int sectionGap = 8;
// 30 + 2 * (4 + 30) = 98. This is content only, while the 148 below is a whole box with its
// padding: 30 + 3 * 34 + 2 * 8.
constexpr int pairSectionContentHeight = 98;   // title and two rows of 4 + 30 px
constexpr int switchBandHeight = 148;          // two boxes: title and three rows of 4 + 30 px, 8 px padding

template <typename Callback, typename Value>
void report (Callback* callback, Value value)
{
    // Two things may be absent: the pointer, and a target in the callback it points to. The
    // callback is looked up at each call, so its owner can set or replace it after this page is
    // built. It must outlive the page.
    if (callback != nullptr && *callback)
        (*callback) (value);
}

void initialiseSlider (juce::Slider& slider, double maximum)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    // The range is set before a caller sets the value, because a slider clips values to the range
    // it has at that moment.
    slider.setRange (0.0, maximum, 0.01);
}

using Row = std::pair<juce::Label*, juce::Component*>;

/** A title, then each row 4 px below the one before. */
void layoutRows (juce::Rectangle<int> area, juce::Label* title, std::initializer_list<Row> rows)
{
    // The area is a copy, so cutting the title and rows from it does not move the caller's
    // rectangle. Columns of a pair section pass null, as their title is already placed above both.
    if (title != nullptr)
        title->setBounds (area.removeFromTop (titleHeight));

    for (const auto& [label, control] : rows)
    {
        area.removeFromTop (rowGap);
        PreferenceTab::layoutRow (area, *label, *control, labelWidth);
    }
}

/** A section of two columns of two rows under a title across both. */
void layoutPairSection (juce::Rectangle<int> content, juce::Label& title, std::initializer_list<Row> left,
                        std::initializer_list<Row> right)
{
    title.setBounds (content.removeFromTop (titleHeight));
    // A content width of 413 gives (413 - 12) / 2 = 200 for the left column and leaves 201 for the
    // right, which takes the odd pixel. Below 12 px the difference is negative and the limit turns
    // it into 0.
    const int leftWidth = juce::jlimit (0, content.getWidth(), (content.getWidth() - columnGap) / 2);
    const auto leftColumn = content.removeFromLeft (leftWidth);
    content.removeFromLeft (columnGap);

    layoutRows (leftColumn, nullptr, left);
    layoutRows (content, nullptr, right);
}
} // namespace

//==============================================================================
int LookTab::themeItemForId (int themeId) noexcept            { return Themes::getChoicePosition (themeId); }
// The inverse of themeItemForId. The menu holds positions and the settings hold theme ids, so one
// must never be used as the other.
int LookTab::themeIdForItem (int item) noexcept               { return Themes::getThemeIdForChoicePosition (item); }

int LookTab::uiScaleToItem (float scale) noexcept
{
    // Tested from the largest down, so the first match wins and any stored number selects some
    // item. A scale of 1.3 misses 1.4 but reaches 1.15 and selects item 4, 125%. The limits lie at
    // or slightly above the midpoints between neighbouring choices.
    if (scale >= 1.75f) return 6;
    if (scale >= 1.4f)  return 5;
    if (scale >= 1.15f) return 4;
    if (scale >= 0.875f) return 3;
    if (scale >= 0.625f) return 2;
    return 1;
}

float LookTab::uiScaleForItem (int item) noexcept
{
    // Item 3 (100%) has no case of its own: it shares the default with 0, the id of an empty
    // selection.
    switch (item)
    {
        case 1:  return 0.5f;
        case 2:  return 0.75f;
        case 4:  return 1.25f;
        case 5:  return 1.5f;
        case 6:  return 2.0f;
        default: return 1.0f;
    }
}

int LookTab::textScaleToItem (float scale) noexcept
{
    // The limits are the midpoints between 1.0, 1.15 and 1.3, so a value with a small rounding
    // error still finds its item.
    if (scale >= 1.225f)
        return 3;
    return scale >= 1.075f ? 2 : 1;
}

float LookTab::textScaleForItem (int item) noexcept
{
    return item == 2 ? 1.15f : (item == 3 ? 1.3f : 1.0f);
}

// Items are the mode plus one, since a ComboBox keeps id 0 for no selection. A mode other than 1
// or 2 shows as "No Fill".
int LookTab::fillItemForMode (int fillMode) noexcept    { return fillMode == 1 ? 2 : (fillMode == 2 ? 3 : 1); }
int LookTab::fillModeForItem (int item) noexcept        { return item == 2 ? 1 : (item == 3 ? 2 : 0); }

//==============================================================================
LookTab::LookTab (ISpectrumDisplaySettings& displaySettings, IOscilloscopeControls* scopeControls,
                  ScaleCallback* uiScaleChanged, ScaleCallback* textScaleChanged,
                  FlagCallback* bandHintsChanged, FlagCallback* pianoKeysChanged, std::function<void()> restyleHook)
    : settings (displaySettings), scope (scopeControls), onUiScaleChanged (uiScaleChanged),
      onTextScaleChanged (textScaleChanged), onBandHintsChanged (bandHintsChanged), onPianoKeysChanged (pianoKeysChanged),
      restyle (std::move (restyleHook)),
      savedThemeId (currentThemeId),
      savedFillMode (displaySettings.getFillMode()),
      savedShowTooltip (displaySettings.getShowTooltip()),
      savedSplitScope (scopeControls != nullptr ? scopeControls->isSplitView() : getSplitView()),
      savedSplitSpectrum (displaySettings.isSplitSpectrum()),
      savedDbCursor (scopeControls != nullptr ? scopeControls->isDbCursorEnabled() : getScopeDbCursor())
{
    // The saved values are already read at this point, before any control can change them. Without
    // a scope, the split and cursor values come from the stored settings instead.
    initialiseLabels();
    initialiseControls();
    // Comes last, so filling the controls cannot trigger a handler.
    installHandlers();
}

LookTab::~LookTab() = default;

void LookTab::initialiseLabels()
{
    const std::pair<juce::Label*, const char*> titles[] = {
        { &skinTitle, "Skin" }, { &appearanceTitle, "Appearance" }, { &layoutTitle, "Layout" }, { &helpTitle, "On-screen help" },
    };
    for (const auto& [label, text] : titles)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*label);
    }

    // Row labels are right-aligned to sit against their control, unlike the section titles above.
    // Their order here has no effect on the layout, which resized decides.
    const std::pair<juce::Label*, const char*> rows[] = {
        { &themeLabel, "Theme" },           { &backgroundLabel, "Background" },   { &opacityLabel, "Image Opacity" },
        { &animateLabel, "Animate" },       { &uiScaleLabel, "UI Scale" },        { &textSizeLabel, "Text Size" },
        { &brightnessLabel, "Brightness" }, { &fillLabel, "Fill" },               { &splitScopeLabel, "Split Scope" },
        { &splitSpectrumLabel, "Split Spectrum" }, { &pianoKeysLabel, "Piano Keys" }, { &tooltipLabel, "Show Tooltip" },
        { &dbCursorLabel, "Scope dB Cursor" }, { &bandHintsLabel, "Band Hints" },
    };
    for (const auto& [label, text] : rows)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (*label);
    }
}

void LookTab::initialiseControls()
{
    // Runs over menu positions, so the themes appear in the order that Themes defines for choices
    // and not by id.
    for (int item = 1; item <= Themes::numThemes; ++item)
        themeBox.addItem (Themes::getName (themeIdForItem (item)), item);
    themeBox.setSelectedId (themeItemForId (savedThemeId), juce::dontSendNotification);

    uiScaleBox.addItemList ({ "50%", "75%", "100%", "125%", "150%", "200%" }, 1);
    // The stored scale may match no menu entry exactly; uiScaleToItem picks the entry to show, and
    // the stored number stays as it is until the user chooses.
    uiScaleBox.setSelectedId (uiScaleToItem (getUiScale (1.0f)), juce::dontSendNotification);
    textSizeBox.addItemList ({ "100%", "115%", "130%" }, 1);
    // Reads the scale in use, the same number refreshStyle multiplies its font size by.
    textSizeBox.setSelectedId (textScaleToItem (Typography::textScale), juce::dontSendNotification);
    fillBox.addItemList ({ "No Fill", "Gradient (high CPU)", "Solid" }, 1);
    fillBox.setSelectedId (fillItemForMode (savedFillMode), juce::dontSendNotification);

    initialiseSlider (opacitySlider, 1.0);
    initialiseSlider (brightnessSlider, 2.0);
    auto& background = SkinBackground::getInstance();
    opacitySlider.setValue (background.getOpacity(), juce::dontSendNotification);
    animateToggle.setToggleState (background.isAnimateEnabled(), juce::dontSendNotification);
    brightnessSlider.setValue (settings.getBrightness(), juce::dontSendNotification);

    splitScopeToggle.setToggleState (savedSplitScope, juce::dontSendNotification);
    splitSpectrumToggle.setToggleState (savedSplitSpectrum, juce::dontSendNotification);
    pianoKeysToggle.setToggleState (getPianoKeyboard(), juce::dontSendNotification);
    tooltipToggle.setToggleState (savedShowTooltip, juce::dontSendNotification);
    dbCursorToggle.setToggleState (savedDbCursor, juce::dontSendNotification);
    bandHintsToggle.setToggleState (getBandHints(), juce::dontSendNotification);

    refreshBackgroundChoices();

    for (auto* control : std::initializer_list<juce::Component*> {
             &themeBox, &backgroundBox, &opacitySlider, &animateToggle, &uiScaleBox, &textSizeBox, &brightnessSlider,
             &fillBox, &splitScopeToggle, &splitSpectrumToggle, &pianoKeysToggle, &tooltipToggle, &dbCursorToggle,
             &bandHintsToggle })
        addAndMakeVisible (*control);
}

void LookTab::installHandlers()
{
    themeBox.onChange = [this] { themeChosen(); };
    uiScaleBox.onChange = [this] { uiScaleChosen(); };
    textSizeBox.onChange = [this] { textSizeChosen(); };
    brightnessSlider.onValueChange = [this] { brightnessMoved(); };
    // Pairs with brightnessMoved, which leaves storing to this handler while the mouse is down. A
    // drag thus writes the setting when it ends and not on each step.
    brightnessSlider.onDragEnd = [this] { setDisplayBrightness ((float) brightnessSlider.getValue()); };
    // Fill and tooltip go to the display settings object alone; the split and cursor handlers also
    // write a stored setting themselves.
    fillBox.onChange = [this] { settings.setFillMode (fillModeForItem (fillBox.getSelectedId())); };
    tooltipToggle.onClick = [this] { settings.setShowTooltip (tooltipToggle.getToggleState()); };
    dbCursorToggle.onClick = [this] { applyDbCursor (dbCursorToggle.getToggleState()); };
    // A click handler runs after the toggle has flipped, so getToggleState gives the new state. It
    // is stored before the callback is told, so a listener that reads the setting finds the new
    // value.
    bandHintsToggle.onClick = [this]
    {
        setBandHints (bandHintsToggle.getToggleState());
        report (onBandHintsChanged, bandHintsToggle.getToggleState());
    };
    pianoKeysToggle.onClick = [this]
    {
        setPianoKeyboard (pianoKeysToggle.getToggleState());
        report (onPianoKeysChanged, pianoKeysToggle.getToggleState());
    };
    splitScopeToggle.onClick = [this] { applySplitScope (splitScopeToggle.getToggleState()); };
    splitSpectrumToggle.onClick = [this] { applySplitSpectrum (splitSpectrumToggle.getToggleState()); };

    backgroundBox.onChange = [this] { backgroundChosen(); };
    opacitySlider.onValueChange = [this] { opacityMoved(); };
    // Opacity follows the same pattern as brightness: each move goes to opacityMoved, and the end
    // of a drag saves.
    opacitySlider.onDragEnd = [this] { saveBackgroundSettings(); };
    animateToggle.onClick = [this] { animateClicked(); };
}

void LookTab::runRestyle()
{
    // The hook is optional; calling an empty std::function would throw.
    if (restyle)
        restyle();
}

//============================================================================== handlers
void LookTab::themeChosen()
{
    // The theme is the panel's to store (Save, Reset): Cancel must find "uiTheme" untouched.
    setCurrentTheme (themeIdForItem (themeBox.getSelectedId()));
    // Runs after the theme switch, so whatever the hook restyles picks up the new theme.
    runRestyle();
}

void LookTab::uiScaleChosen()
{
    const auto scale = uiScaleForItem (uiScaleBox.getSelectedId());
    // Stored at once and not among the values revertChanges restores, so the scale stays after
    // Cancel. The same holds for text size, brightness, band hints and piano keys.
    setUiScale (scale);
    report (onUiScaleChanged, scale);
}

void LookTab::textSizeChosen()
{
    const auto scale = textScaleForItem (textSizeBox.getSelectedId());
    setTextScale (scale);
    // The line above stores the scale and this one changes the one in use. It has to precede the
    // restyle, which builds fonts from Typography::textScale: at 115% a 14 px row font becomes
    // 16.1.
    Typography::setTextScale (scale);
    runRestyle();
    report (onTextScaleChanged, scale);
}

// A drag begun on the slider's text box holds the mouse on a child, hence the children in the check.
void LookTab::brightnessMoved()
{
    const auto brightness = (float) brightnessSlider.getValue();
    // Both views follow the slider live, with or without a drag.
    settings.setBrightness (brightness);
    if (scope != nullptr)
        scope->setDisplayBrightness (brightness);
    // Arrow keys, the mouse wheel and typed numbers cause no drag end, so those changes are stored
    // here.
    if (! brightnessSlider.isMouseButtonDown (true))
        setDisplayBrightness (brightness);
}

void LookTab::applySplitScope (bool on)
{
    // The live view is optional, the stored setting is not. The constructor reads that setting
    // back when there is no scope, so the choice holds for a page built later.
    if (scope != nullptr)
        scope->setSplitView (on);
    setSplitView (on);
}

void LookTab::applyDbCursor (bool on)
{
    if (scope != nullptr)
        scope->setDbCursorEnabled (on);
    setScopeDbCursor (on);
}

void LookTab::applySplitSpectrum (bool on)
{
    settings.setSplitSpectrum (on);
    setSplitSpectrum (on);
}

//============================================================================== Cancel and Reset
/** The values that Cancel restores, and Reset sets first, into the live objects, the stored
    settings and the controls (without notification). */
void LookTab::applyRevertableValues (int fillMode, bool showTooltip, bool splitScope, bool dbCursor, bool splitSpectrum)
{
    // Each value is applied directly, and its control then follows silently. Sending a
    // notification would run the handler and apply the same value twice.
    settings.setFillMode (fillMode);
    fillBox.setSelectedId (fillItemForMode (fillMode), juce::dontSendNotification);
    settings.setShowTooltip (showTooltip);
    tooltipToggle.setToggleState (showTooltip, juce::dontSendNotification);
    applySplitScope (splitScope);
    splitScopeToggle.setToggleState (splitScope, juce::dontSendNotification);
    applyDbCursor (dbCursor);
    dbCursorToggle.setToggleState (dbCursor, juce::dontSendNotification);
    applySplitSpectrum (splitSpectrum);
    splitSpectrumToggle.setToggleState (splitSpectrum, juce::dontSendNotification);
}

void LookTab::applyTheme (int themeId)
{
    setCurrentTheme (themeId);
    // The control needs the menu position, not the id. Nothing is stored here, for the reason
    // given in themeChosen.
    themeBox.setSelectedId (themeItemForId (themeId), juce::dontSendNotification);
    runRestyle();
}

void LookTab::revertChanges()
{
    // The theme goes last, so its restyle runs once, when the other values are already back.
    // Calling this again gives the same result, as the saved values are only read.
    applyRevertableValues (savedFillMode, savedShowTooltip, savedSplitScope, savedDbCursor, savedSplitSpectrum);
    applyTheme (savedThemeId);
}

void LookTab::resetToDefaults()
{
    // In order: no fill, tooltip on, scope not split, dB cursor on, spectrum not split.
    applyRevertableValues (0, true, false, true, false);

    setTextScale (1.0f);
    textSizeBox.setSelectedId (textScaleToItem (1.0f), juce::dontSendNotification);
    // Set before applyTheme so that the single restyle in there covers both the new text size and
    // the new theme.
    Typography::setTextScale (1.0f);
    applyTheme (Themes::defaultThemeId);

    setUiScale (1.0f);
    uiScaleBox.setSelectedId (uiScaleToItem (1.0f), juce::dontSendNotification);
    // The controls were set silently, so their handlers do not report. The callbacks have to be
    // called by hand here, and likewise for band hints and piano keys below.
    report (onUiScaleChanged, 1.0f);
    report (onTextScaleChanged, 1.0f);

    setBandHints (true);
    bandHintsToggle.setToggleState (true, juce::dontSendNotification);
    report (onBandHintsChanged, true);
    setPianoKeyboard (false);
    pianoKeysToggle.setToggleState (false, juce::dontSendNotification);
    report (onPianoKeysChanged, false);

    resetBackground();

    // Repeats what brightnessMoved does, for the display settings, the scope and the store,
    // because the silent setValue below will not call it.
    settings.setBrightness (1.0f);
    if (scope != nullptr)
        scope->setDisplayBrightness (1.0f);
    setDisplayBrightness (1.0f);
    brightnessSlider.setValue (1.0, juce::dontSendNotification);
}

//============================================================================== style and layout
void LookTab::refreshStyle()
{
    // Row text follows the text scale but the title size passed below does not: at 130% rows ask
    // for 18.2 and titles still for 14.
    const auto rowFont = Typography::makeFont (14.0f * Typography::textScale);
    const auto titleFont = Typography::makeBoldFont (14.0f);

    for (auto* label : { &themeLabel, &backgroundLabel, &opacityLabel, &animateLabel, &uiScaleLabel, &textSizeLabel,
                         &brightnessLabel, &fillLabel, &splitScopeLabel, &splitSpectrumLabel, &pianoKeysLabel,
                         &tooltipLabel, &dbCursorLabel, &bandHintsLabel })
        styleLabel (*label, rowFont, currentPalette.textBright);
    for (auto* title : { &skinTitle, &appearanceTitle, &layoutTitle, &helpTitle })
        styleLabel (*title, titleFont, currentPalette.titleText);

    // The boxes take their colours from the palette at the time of this call, so it has to run
    // again after each theme change.
    for (auto* box : { &themeBox, &uiScaleBox, &textSizeBox, &fillBox, &backgroundBox })
        styleComboBox (*box, currentPalette.textBright, currentPalette.panel);

    // The text boxes keep the colours they were made with: without this a theme change leaves
    // them in the old theme's colours.
    for (auto* slider : { &opacitySlider, &brightnessSlider })
        styleSliderTextBox (*slider, currentPalette.textBright, currentPalette.panel);
}

void LookTab::resized()
{
    // Every layout pass adds its section boxes anew; those of the last size must go first.
    sectionBoxes.clear();
    auto area = getLocalBounds();

    // Each pair is a label and its control. The first list fills the left column from the top, the
    // second the right column, so Theme sits beside Background and Image Opacity beside Animate.
    layoutPairSection (addSection (area, pairSectionContentHeight), skinTitle,
                       { { &themeLabel, &themeBox }, { &opacityLabel, &opacitySlider } },
                       { { &backgroundLabel, &backgroundBox }, { &animateLabel, &animateToggle } });
    area.removeFromTop (sectionGap);
    layoutPairSection (addSection (area, pairSectionContentHeight), appearanceTitle,
                       { { &uiScaleLabel, &uiScaleBox }, { &brightnessLabel, &brightnessSlider } },
                       { { &textSizeLabel, &textSizeBox }, { &fillLabel, &fillBox } });
    area.removeFromTop (sectionGap);

    auto band = area.removeFromTop (switchBandHeight);
    // The same split as in layoutPairSection, but applied to whole boxes: each half becomes a
    // section of its own, with its own title.
    const int leftWidth = juce::jlimit (0, band.getWidth(), (band.getWidth() - columnGap) / 2);
    const auto leftBox = band.removeFromLeft (leftWidth);
    band.removeFromLeft (columnGap);

    layoutRows (addSectionRect (leftBox), &layoutTitle,
                { { &splitScopeLabel, &splitScopeToggle }, { &splitSpectrumLabel, &splitSpectrumToggle },
                  { &pianoKeysLabel, &pianoKeysToggle } });
    // After the two cuts above, band is just the right-hand part. Both boxes have three rows,
    // which is what switchBandHeight is worked out for; a fourth row would need 34 px more.
    layoutRows (addSectionRect (band), &helpTitle,
                { { &tooltipLabel, &tooltipToggle }, { &dbCursorLabel, &dbCursorToggle }, { &bandHintsLabel, &bandHintsToggle } });
}
