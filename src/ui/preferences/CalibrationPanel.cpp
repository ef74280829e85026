/*
 * Builds the test signal controls, ties them to the processor's parameters and shows the meter
 * reading to expect. A parameter change reaches its control through an attachment; the control's
 * handler then rebuilds the text from the current control values through CalibrationReading.
 * Construction order matters: list items and handlers come before the attachments, whose first
 * update can already fire those handlers. Hovering a child control holds a hint subscription,
 * which is dropped when the mouse leaves.
 */
#include "ui/preferences/CalibrationPanel.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/preferences/CalibrationReading.h"
#include "ui/preferences/PreferenceTab.h"
#include "ui/preferences/SliderTextBoxStyle.h"

namespace
{
constexpr int margin = 8;
constexpr int rowHeight = 30;
constexpr int rowGap = 4;
constexpr int labelWidth = 120;
constexpr int toggleIndent = 112;
constexpr int sectionGap = 12;
constexpr int readingHeight = 90;
constexpr int closeWidth = 74;
constexpr int stripHeight = 3;
constexpr float fontSize = 14.0f;
constexpr int timerIntervalMs = 100;

const char* const hintKeys = "CLICK | DRAG";
const char* const hintText = "Test signal  |  Verify meters read expected levels";
constexpr int hintPriority = 20;

// Sets no range: the slider attachment takes it from the parameter later.
void setUpSlider (juce::Slider& slider, const juce::String& suffix, int decimals)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 90, 24);
    slider.setTextValueSuffix (suffix);
    slider.setNumDecimalPlacesToDisplay (decimals);
}

// Returns null when the state has no parameter with this id; the control then stays on the panel
// but is tied to nothing. Callers that rely on the attachment must test for null.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attachIfPresent (juce::AudioProcessorValueTreeState& state, const char* id, Control& control)
{
    if (state.getParameter (id) == nullptr)
        return nullptr;
    return std::make_unique<Attachment> (state, id, control);
}
} // namespace

CalibrationPanel::CalibrationPanel (juce::AudioProcessorValueTreeState& state)
    : parameters (state), closeButton ("Close", currentPalette.controlAccent, fontSize)
{
    // Being opaque means that nothing behind the panel is painted, so paint has to fill the whole
    // area.
    setOpaque (true);
    buildControls();
    assignHandlers();
    createAttachments();
    refreshStyle();
    // Run once by hand, since an attachment whose value already matches its control causes no
    // change callback.
    updateSweepRowEnablement();
    updateExpectedReading();
    startTimer (timerIntervalMs);
}

CalibrationPanel::~CalibrationPanel()
{
    stopTimer();
    hint = HintSubscription();
    // The attachments are released while all the controls they refer to still exist.
    dcAttachment.reset();
    sweepAttachment.reset();
    levelAttachment.reset();
    freqAttachment.reset();
    stereoAttachment.reset();
    typeAttachment.reset();
    enableAttachment.reset();
}

void CalibrationPanel::buildControls()
{
    // Items before attachments: an attachment selects its parameter's item at once, which needs the
    // list to be there.
    typeBox.addItemList ({ "Sine", "Sweep", "White Noise", "Pink Noise", "Silence" }, 1);
    // Ids start at 1 because a ComboBox uses 0 for no selection. The attachment spreads the
    // parameter's 0..1 range evenly over the items, so their number and order must match the
    // parameter's choices: with six items, 0.4 x 5 selects index 2, "L Only".
    stereoBox.addItemList ({ "Mono", "Anti-Phase", "L Only", "R Only", "Decorrelated", "Quadrature" }, 1);

    setUpSlider (freqSlider, " Hz", 1);
    setUpSlider (levelSlider, " dBFS", 1);
    setUpSlider (sweepSlider, " s/dec", 1);
    setUpSlider (dcSlider, " %", 2);

    for (auto* label : { &typeLabel, &stereoLabel, &freqLabel, &levelLabel, &sweepLabel, &dcLabel })
        label->setJustificationType (juce::Justification::centredRight);
    readingTitle.setJustificationType (juce::Justification::centredLeft);
    reading.setJustificationType (juce::Justification::centredLeft);
    // A minimum scale of 1 keeps the label from squeezing long lines horizontally.
    reading.setMinimumHorizontalScale (1.0f);

    closeButton.setClickingTogglesState (false);
    enableToggle.setClickingTogglesState (true);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &enableToggle, &typeBox, &typeLabel, &stereoBox, &stereoLabel, &freqSlider, &freqLabel, &levelSlider,
             &levelLabel, &sweepSlider, &sweepLabel, &dcSlider, &dcLabel, &readingTitle, &reading, &closeButton })
        addAndMakeVisible (*c);
}

void CalibrationPanel::assignHandlers()
{
    // onStateChange also reports hover and press; recomputing then is harmless and keeps the strip
    // in step when automation flips the switch.
    enableToggle.onStateChange = [this] { updateExpectedReading(); repaint(); };
    typeBox.onChange = [this] { updateSweepRowEnablement(); updateExpectedReading(); };
    stereoBox.onChange = [this] { updateExpectedReading(); };
    // The sweep slider is left out because the reading does not use the sweep rate.
    for (auto* slider : { &freqSlider, &levelSlider, &dcSlider })
        slider->onValueChange = [this] { updateExpectedReading(); };
    closeButton.onClick = [this] { if (onClose) onClose(); };
}

void CalibrationPanel::createAttachments()
{
    enableAttachment = attachIfPresent<ButtonAttachment> (parameters, "testSignalEnable", enableToggle);
    typeAttachment = attachIfPresent<ComboBoxAttachment> (parameters, "testSignalType", typeBox);
    stereoAttachment = attachIfPresent<ComboBoxAttachment> (parameters, "testSignalStereoMode", stereoBox);
    freqAttachment = attachIfPresent<SliderAttachment> (parameters, "testSignalFreq", freqSlider);
    levelAttachment = attachIfPresent<SliderAttachment> (parameters, "testSignalLevelDb", levelSlider);
    sweepAttachment = attachIfPresent<SliderAttachment> (parameters, "testSignalSweepRate", sweepSlider);
    dcAttachment = attachIfPresent<SliderAttachment> (parameters, "testSignalDcOffset", dcSlider);

    // The frequency has no step, so its parameter text carries seven decimals ("1000.0000000"):
    // the box shows one, like the other rows.
    if (freqAttachment != nullptr)
    {
        // Must follow the attachment, which installs its own text function on the slider and would
        // replace this one. The " Hz" suffix is still added by the slider. updateText then
        // refreshes the box, which was filled with the parameter's text.
        freqSlider.textFromValueFunction = [] (double value) { return juce::String (value, 1); };
        freqSlider.updateText();
    }
}

// With nothing selected the index is -1, which also disables the row.
void CalibrationPanel::updateSweepRowEnablement()
{
    const bool sweep = typeBox.getSelectedItemIndex() == sweepItemIndex;
    sweepSlider.setEnabled (sweep);
    sweepLabel.setEnabled (sweep);
}

// Passes the type as a zero-based item index, so the order of typeBox's items must agree with the
// cases in makeText. Without a selection, -1 reaches its default case.
void CalibrationPanel::updateExpectedReading()
{
    const auto text = CalibrationReading::makeText (typeBox.getSelectedItemIndex(), (float) levelSlider.getValue(),
                                                    (float) freqSlider.getValue(), (float) dcSlider.getValue());
    reading.setText (text, juce::dontSendNotification);
}

void CalibrationPanel::timerCallback()
{
    if (typeBox.getSelectedItemIndex() == sweepItemIndex)
        updateExpectedReading();
}

void CalibrationPanel::setHintTarget (HintManager* manager)
{
    hintTarget = manager;
    // Removing first keeps a repeated call at one registration. The true flag asks for events from
    // nested children as well; with a null manager they still arrive, but the mouse handlers
    // return early.
    removeMouseListener (this);
    addMouseListener (this, true);
}

// The panel also receives events for its own background, which are turned away here. isParentOf
// accepts any depth, so the text box inside a slider counts as a child.
bool CalibrationPanel::isOwnChild (const juce::MouseEvent& e) const
{
    return e.eventComponent != nullptr && e.eventComponent != this && isParentOf (e.eventComponent);
}

void CalibrationPanel::mouseEnter (const juce::MouseEvent& e)
{
    if (hintTarget == nullptr || ! isOwnChild (e))
        return;
    hint = hintTarget->addHint (hintKeys, hintText, hintPriority);
}

void CalibrationPanel::mouseExit (const juce::MouseEvent& e)
{
    if (hintTarget == nullptr || ! isOwnChild (e))
        return;
    hint = HintSubscription();
}

void CalibrationPanel::refreshStyle()
{
    // makeFont does not apply the text scale, so it is multiplied in here; makeBoldFont does, so
    // it gets the bare size below. At scale 1.2 both come to 16.8, and scaling the bold one here
    // too would enlarge it twice.
    const auto font = Typography::makeFont (fontSize * Typography::textScale);
    const auto text = currentPalette.textBright;
    const auto panel = currentPalette.panel;

    for (auto* label : { &typeLabel, &stereoLabel, &freqLabel, &levelLabel, &sweepLabel, &dcLabel })
        PreferenceTab::styleLabel (*label, font, text);

    readingTitle.setFont (Typography::makeBoldFont (fontSize));
    readingTitle.setColour (juce::Label::textColourId, currentPalette.controlAccent);
    reading.setFont (font);
    reading.setColour (juce::Label::textColourId, text);

    for (auto* box : { &typeBox, &stereoBox })
        styleComboBox (*box, text, panel);

    for (auto* slider : { &freqSlider, &levelSlider, &sweepSlider, &dcSlider })
        styleSliderTextBox (*slider, text, panel);

    enableToggle.setColour (juce::ToggleButton::textColourId, text);
    enableToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (stripColour));
    closeButton.accentColour = currentPalette.controlAccent;
    repaint();
}

void CalibrationPanel::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.panel);
    g.setColour (currentPalette.titleText);
    g.setFont (Typography::makeBoldFont (fontSize));
    g.drawText ("Calibration", getLocalBounds().removeFromTop (rowHeight),
                juce::Justification::centred, true);

    // Drawn last so that the strip lies over the background and title. The toggle's onStateChange
    // handler repaints the panel, which makes the strip appear or vanish with the switch.
    if (enableToggle.getToggleState())
    {
        g.setColour (juce::Colour (stripColour));
        g.fillRect (0, 0, getWidth(), stripHeight);
    }
}

// Cuts rows off the top of one shrinking rectangle, so the order of the calls is the order on
// screen. Everything fits from a height of 454: 16 for the margins, 60 for title and toggle, 204
// for six rows, 132 for the reading with its title and gap, and 42 for the close row with its gap.
// In a lower panel the last rows shrink, down to zero height.
void CalibrationPanel::resized()
{
    juce::Rectangle<int> area (margin, margin, juce::jmax (0, getWidth() - 3 * margin), juce::jmax (0, getHeight() - 2 * margin));
    area.removeFromTop (rowHeight);

    auto toggleRow = area.removeFromTop (rowHeight);
    toggleRow.removeFromLeft (toggleIndent);
    enableToggle.setBounds (toggleRow);

    const std::pair<juce::Label*, juce::Component*> rows[] = {
        { &typeLabel, &typeBox },   { &stereoLabel, &stereoBox }, { &freqLabel, &freqSlider },
        { &levelLabel, &levelSlider }, { &sweepLabel, &sweepSlider }, { &dcLabel, &dcSlider },
    };
    // Each pass uses 34 pixels, gap included: the type row starts at y = 72, the stereo row at
    // 106.
    for (const auto& [label, control] : rows)
    {
        area.removeFromTop (rowGap);
        auto row = area.removeFromTop (rowHeight);
        label->setBounds (row.removeFromLeft (labelWidth));
        control->setBounds (row);
    }

    area.removeFromTop (sectionGap);
    readingTitle.setBounds (area.removeFromTop (rowHeight));
    reading.setBounds (area.removeFromTop (readingHeight));

    area.removeFromTop (sectionGap);
    auto closeRow = area.removeFromTop (rowHeight);
    // Skipping the label column lines the button up with the controls, at x = 128.
    closeRow.removeFromLeft (labelWidth);
    closeButton.setBounds (closeRow.removeFromLeft (closeWidth));
}
