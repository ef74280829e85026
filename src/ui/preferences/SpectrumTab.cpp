/*
 * Applies the analyser's view settings as soon as a control moves, and the transient length
 * through a plug-in parameter. The constructor saves the current values, fills the controls
 * silently and only then connects their handlers, so building the page changes no setting.
 * revertChanges and resetToDefaults write to the settings directly and update controls without
 * notification. The maximum frequency exists twice: the user's stored value, and the effective one
 * that the slider merely displays while "To Nyquist" is on.
 */
#include "ui/preferences/SpectrumTab.h"

#include <utility>

#include "state/StateIds.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/preferences/SliderTextBoxStyle.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace
{
constexpr int labelWidth = 120;
constexpr int titleHeight = 30;
constexpr int rowGap = 4;
constexpr int sectionGap = 8;
constexpr int fourRowsHeight = 132;    // four 30 px rows (or a title and three) with 4 px between
// A title and two rows: 30 + 4 + 30 + 4 + 30 = 98.
constexpr int threeRowsHeight = 98;

// JUCE keeps item ID 0 for "nothing selected", so the IDs start at 1 while the settings count from
// 0: scale 0 is item 1, scale 1 is item 2.
constexpr int logItem = 1;
constexpr int linearItem = 2;

constexpr float defaultMinDb = -90.0f, defaultMaxDb = 3.0f;
constexpr float defaultMinHz = 20.0f, defaultMaxHz = 20000.0f;

void initialiseSlider (juce::Slider& slider, double minimum, double maximum, double step, const juce::String& suffix)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 90, 24);
    slider.setRange (minimum, maximum, step);
    slider.setTextValueSuffix (suffix);
}

void layoutTitle (juce::Rectangle<int>& area, juce::Label& title)
{
    title.setBounds (area.removeFromTop (titleHeight));
}
} // namespace

SpectrumTab::SpectrumTab (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& state,
                          std::function<void (bool)>* followNyquistChanged)
    : settings (displaySettings), parameterState (state), onFollowNyquistChanged (followNyquistChanged),
      savedMinDb (displaySettings.getMinDb()), savedMaxDb (displaySettings.getMaxDb()),
      savedMinHz (displaySettings.getMinFrequency()), savedMaxHz (displaySettings.getMaxFrequency()),
      savedFrequencyScale (displaySettings.getFrequencyScale()),
      savedInterpolation (displaySettings.getInterpolation()), savedCurveSimplify (displaySettings.getCurveSimplify()),
      savedFollowNyquist (displaySettings.getFollowNyquist())
{
    // getParameter returns null for an unknown ID; the slider then works without a parameter
    // behind it. Where there is one, its normalised 0 .. 1 value is converted to milliseconds, the
    // unit setTransientLength expects.
    transientLength = parameterState.getParameter (ParamIds::transientLength);
    if (transientLength != nullptr)
        savedTransientLength = transientLength->convertFrom0to1 (transientLength->getValue());

    // The order counts: the attachment has to come after the slider's own set-up, whose range it
    // replaces, and updateMaxFreqEnabled reads the switch that initialiseControls sets.
    initialiseLabels();
    initialiseControls();
    attachTransientLength();
    updateMaxFreqEnabled();
}

SpectrumTab::~SpectrumTab()
{
    // The attachment removes itself from the slider when it is destroyed, so it has to go while
    // the slider still exists, whatever the order of the members.
    transLenAttachment.reset();
}

void SpectrumTab::initialiseLabels()
{
    const std::pair<juce::Label*, const char*> titles[] = { { &frequencyRangeTitle, "Frequency range" },
                                                            { &levelRangeTitle, "Level range" } };
    for (const auto& [label, text] : titles)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*label);
    }

    const std::pair<juce::Label*, const char*> rows[] = {
        { &minDbLabel, "Min dB" },         { &maxDbLabel, "Max dB" },
        { &minHzLabel, "Min Hz" },         { &maxHzLabel, "Max Hz" },
        { &toNyquistLabel, "To Nyquist" }, { &frequencyScaleLabel, "Freq Scale" },
        { &interpolationLabel, "Interpolation" }, { &simplifyLabel, "Simplify Curve" },
        { &transLenLabel, "Trans Len" },
    };
    for (const auto& [label, text] : rows)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (*label);
    }
}

void SpectrumTab::initialiseControls()
{
    initialiseSlider (minDbSlider, -120.0, -12.0, 1.0, {});
    initialiseSlider (maxDbSlider, -24.0, 12.0, 1.0, {});
    initialiseSlider (minHzSlider, 1.0, 200.0, 1.0, " Hz");
    initialiseSlider (maxHzSlider, 5000.0, 96000.0, 50.0, " Hz");
    // These limits last only when there is no parameter; otherwise the attachment puts the
    // parameter's own range in their place.
    initialiseSlider (transLenSlider, 0.1, 10.0, 0.1, " ms");
    transLenSlider.setNumDecimalPlacesToDisplay (1);

    minDbSlider.setValue (savedMinDb, juce::dontSendNotification);
    maxDbSlider.setValue (savedMaxDb, juce::dontSendNotification);
    minHzSlider.setValue (savedMinHz, juce::dontSendNotification);
    // Max Hz is not filled in here, because what it shows depends on this switch;
    // updateMaxFreqEnabled does it at the end of the constructor.
    toNyquistToggle.setToggleState (savedFollowNyquist, juce::dontSendNotification);
    frequencyScaleBox.addItemList ({ "Log", "Linear" }, 1);
    // A stored scale other than 1 is shown as "Log".
    frequencyScaleBox.setSelectedId (savedFrequencyScale == 1 ? linearItem : logItem, juce::dontSendNotification);
    interpolationToggle.setToggleState (savedInterpolation, juce::dontSendNotification);
    simplifyToggle.setToggleState (savedCurveSimplify, juce::dontSendNotification);
    transLenSlider.setValue (savedTransientLength, juce::dontSendNotification);

    for (auto* control : std::initializer_list<juce::Component*> {
             &minDbSlider, &maxDbSlider, &minHzSlider, &maxHzSlider, &toNyquistToggle, &frequencyScaleBox,
             &interpolationToggle, &simplifyToggle, &transLenSlider })
        addAndMakeVisible (*control);

    minDbSlider.onValueChange = [this] { dbRangeMoved(); };
    maxDbSlider.onValueChange = [this] { dbRangeMoved(); };
    minHzSlider.onValueChange = [this] { frequencyRangeMoved(); };
    maxHzSlider.onValueChange = [this] { frequencyRangeMoved(); };
    toNyquistToggle.onClick = [this] { toNyquistClicked(); };
    frequencyScaleBox.onChange = [this] { settings.setFrequencyScale (frequencyScaleBox.getSelectedId() == linearItem ? 1 : 0); };
    interpolationToggle.onClick = [this] { settings.setInterpolation (interpolationToggle.getToggleState()); };
    simplifyToggle.onClick = [this] { settings.setCurveSimplify (simplifyToggle.getToggleState()); };
}

/** The attachment takes the parameter's own text for the value ("2.0"); the slider's suffix adds
    the unit, so the box reads "2.0 ms". */
void SpectrumTab::attachTransientLength()
{
    if (transientLength != nullptr)
        transLenAttachment = std::make_unique<juce::SliderParameterAttachment> (*transientLength, transLenSlider);
}

void SpectrumTab::updateMaxFreqEnabled()
{
    // The slider is set silently, or frequencyRangeMoved would run just because the display
    // changed. With 18000 Hz stored and a sample rate of 44.1 kHz, it shows 22050 and is disabled
    // while following, then shows 18000 again once the switch is off.
    const bool following = toNyquistToggle.getToggleState();
    maxHzSlider.setEnabled (! following);
    maxHzSlider.setValue (following ? settings.getEffectiveMaxFrequency() : settings.getMaxFrequency(),
                          juce::dontSendNotification);
}

// The sliders pass what the user chose; the analyser keeps its own minimum spans.
void SpectrumTab::dbRangeMoved()
{
    // Both ends go out together whichever slider moved: dragging Min dB to -60 with Max dB at 3
    // sends (-60, 3).
    settings.setDbRange ((float) minDbSlider.getValue(), (float) maxDbSlider.getValue());
}

void SpectrumTab::frequencyRangeMoved()
{
    // While following, Max Hz shows the Nyquist frequency: the user's own maximum must survive.
    const float top = toNyquistToggle.getToggleState() ? settings.getMaxFrequency() : (float) maxHzSlider.getValue();
    // With 18000 Hz stored and 22050 on display, moving Min Hz to 30 sends (30, 18000).
    settings.setFrequencyRange ((float) minHzSlider.getValue(), top);
}

void SpectrumTab::toNyquistClicked()
{
    // The setting changes first, because updateMaxFreqEnabled then asks the settings for the
    // maximum to show.
    settings.setFollowNyquist (toNyquistToggle.getToggleState());
    updateMaxFreqEnabled();
    // Two tests are needed: the pointer may be null, and calling an empty std::function throws.
    if (onFollowNyquistChanged != nullptr && *onFollowNyquistChanged)
        (*onFollowNyquistChanged) (toNyquistToggle.getToggleState());
}

// Shared by revert and reset. Setting the switch silently does not run toNyquistClicked, so the
// callback is called here, and the Max Hz slider is left to the caller.
void SpectrumTab::setFollowNyquist (bool follow)
{
    settings.setFollowNyquist (follow);
    toNyquistToggle.setToggleState (follow, juce::dontSendNotification);
    if (onFollowNyquistChanged != nullptr && *onFollowNyquistChanged)
        (*onFollowNyquistChanged) (follow);
}

void SpectrumTab::setTransientLength (float milliseconds)
{
    if (transientLength != nullptr)
    {
        // The value is snapped to a step the parameter allows and then normalised, since
        // setValueNotifyingHost takes 0 .. 1. That call informs the host and the parameter's
        // listeners, among them the attachment.
        const auto legal = transientLength->getNormalisableRange().snapToLegalValue (milliseconds);
        transientLength->setValueNotifyingHost (transientLength->convertTo0to1 (legal));
    }
    // This also covers the case without a parameter, where no attachment would move the slider.
    transLenSlider.setValue (milliseconds, juce::dontSendNotification);
}

void SpectrumTab::revertChanges()
{
    settings.setDbRange (savedMinDb, savedMaxDb);
    // savedMaxHz came from getMaxFrequency and not from the effective maximum, so the user's own
    // limit goes back even if the page was built while following.
    settings.setFrequencyRange (savedMinHz, savedMaxHz);
    // Goes through the helper so that the editor hears about the restored state too.
    setFollowNyquist (savedFollowNyquist);
    maxHzSlider.setEnabled (! savedFollowNyquist);
    settings.setFrequencyScale (savedFrequencyScale);
    frequencyScaleBox.setSelectedId (savedFrequencyScale == 1 ? linearItem : logItem, juce::dontSendNotification);
    settings.setInterpolation (savedInterpolation);
    interpolationToggle.setToggleState (savedInterpolation, juce::dontSendNotification);
    settings.setCurveSimplify (savedCurveSimplify);
    simplifyToggle.setToggleState (savedCurveSimplify, juce::dontSendNotification);
    setTransientLength (savedTransientLength);
}

void SpectrumTab::resetToDefaults()
{
    // The saved values are not touched here, so revertChanges can still undo a reset.
    settings.setDbRange (defaultMinDb, defaultMaxDb);
    settings.setFrequencyRange (defaultMinHz, defaultMaxHz);
    setFollowNyquist (true);
    settings.setFrequencyScale (0);
    frequencyScaleBox.setSelectedId (logItem, juce::dontSendNotification);
    settings.setInterpolation (false);
    interpolationToggle.setToggleState (false, juce::dontSendNotification);
    settings.setCurveSimplify (false);
    simplifyToggle.setToggleState (false, juce::dontSendNotification);
    // The settings already hold both ends. With notification, the first of these calls would send
    // the new minimum together with the old maximum.
    minDbSlider.setValue (defaultMinDb, juce::dontSendNotification);
    maxDbSlider.setValue (defaultMaxDb, juce::dontSendNotification);
    minHzSlider.setValue (defaultMinHz, juce::dontSendNotification);
    // Has to follow setFollowNyquist (true): the slider becomes disabled and shows the effective
    // maximum, while 20000 Hz remains the stored value for when following is switched off.
    updateMaxFreqEnabled();
    setTransientLength (resetTransientLengthMs);
}

void SpectrumTab::refreshStyle()
{
    const auto rowFont = Typography::makeFont (14.0f * Typography::textScale);
    const auto titleFont = Typography::makeBoldFont (14.0f);

    // Row labels grow with the text scale, and layoutRow widens their column by the same factor,
    // so a scale change needs a new layout as well as this call.
    for (auto* label : { &minDbLabel, &maxDbLabel, &minHzLabel, &maxHzLabel, &toNyquistLabel, &frequencyScaleLabel,
                         &interpolationLabel, &simplifyLabel, &transLenLabel })
        styleLabel (*label, rowFont, currentPalette.textBright);
    for (auto* title : { &frequencyRangeTitle, &levelRangeTitle })
        styleLabel (*title, titleFont, currentPalette.titleText);

    styleComboBox (frequencyScaleBox, currentPalette.textBright, currentPalette.panel);

    for (auto* slider : { &minDbSlider, &maxDbSlider, &minHzSlider, &maxHzSlider, &transLenSlider })
        styleSliderTextBox (*slider, currentPalette.textBright, currentPalette.panel);
}

void SpectrumTab::resized()
{
    // Boxes from the previous layout must go first, or paint would draw them along with the new
    // ones.
    sectionBoxes.clear();
    auto area = getLocalBounds();

    const auto rows = [] (juce::Rectangle<int>& inside, std::initializer_list<std::pair<juce::Label*, juce::Component*>> list)
    {
        bool first = true;
        for (const auto& [label, control] : list)
        {
            // std::exchange returns true only for the first row, so gaps fall between rows and
            // none comes before the first or after the last. Four rows then use exactly 4 * 30 + 3
            // * 4 = 132 px.
            if (! std::exchange (first, false))
                inside.removeFromTop (rowGap);
            layoutRow (inside, *label, *control, labelWidth);
        }
    };

    // Each box adds 16 px of padding, so the page needs 148 + 8 + 148 + 8 + 114 = 426 px in
    // height. The text scale does not alter this, as only label widths follow it. On a shorter
    // page the lowest section shrinks first.
    auto analysis = addSection (area, fourRowsHeight);
    rows (analysis, { { &interpolationLabel, &interpolationToggle }, { &simplifyLabel, &simplifyToggle },
                      { &frequencyScaleLabel, &frequencyScaleBox }, { &transLenLabel, &transLenSlider } });

    area.removeFromTop (sectionGap);
    auto frequency = addSection (area, fourRowsHeight);
    // The title and its gap use 34 px, which leaves 98 px for three rows: 3 * 30 + 2 * 4.
    layoutTitle (frequency, frequencyRangeTitle);
    frequency.removeFromTop (rowGap);
    rows (frequency, { { &toNyquistLabel, &toNyquistToggle }, { &minHzLabel, &minHzSlider }, { &maxHzLabel, &maxHzSlider } });

    area.removeFromTop (sectionGap);
    auto level = addSection (area, threeRowsHeight);
    layoutTitle (level, levelRangeTitle);
    level.removeFromTop (rowGap);
    rows (level, { { &minDbLabel, &minDbSlider }, { &maxDbLabel, &maxDbSlider } });
}
