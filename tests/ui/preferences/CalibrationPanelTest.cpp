/*
 * Checks the calibration panel and the text it shows for a test signal's expected meter readings.
 * The text builder is first tested alone, then the panel is bound to a parameter state and changed
 * from both sides: through its controls and through the parameters. A second host without the
 * test-signal parameters shows how the panel behaves unbound. The calls are synchronous, so
 * results are read straight after a change, except for the close click, which needs the message
 * queue to run.
 */
#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "support/BareProcessor.h"
#include "support/RenderOutput.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/common/HintManager.h"
#include "ui/look/ThemePalette.h"
#include "ui/preferences/CalibrationPanel.h"
#include "ui/preferences/CalibrationReading.h"

using namespace orvantis::test;

namespace
{
/** The processor's own parameter layout on a processor that does nothing else. */
struct CalibrationHost : BareProcessor
{
    // Uses the program's real layout, so the ids, ranges and defaults that the panel meets here
    // are the shipped ones.
    juce::AudioProcessorValueTreeState state { *this, nullptr, "Parameters", OrvantisAudioProcessor::createParameterLayout() };

    void set (const char* id, float plainValue)
    {
        auto* p = state.getParameter (id);
        // Parameters store 0 to 1, so the plain value is converted first. Notifying lets the
        // listeners bound to the state, the panel among them, hear of the change.
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

/** A parameter state that holds none of the test-signal parameters. */
struct EmptyHost : BareProcessor
{
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        // A single unrelated parameter, so a lookup of any test-signal id finds nothing.
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        return l;
    }
    juce::AudioProcessorValueTreeState state { *this, nullptr, "Parameters", layout() };
};
} // namespace

TEST (CalibrationReading, TextByTypeLevelFrequencyAndOffset)
{
    struct Case { int type; float level, freq, dc; const char* text; };
    // The offset is a percentage whose size adds to the signal's peak: -18 dB is 0.1259, plus 0.01
    // is 0.1359, or -17.3 dB. Type 4 has no signal, so -2.5 % alone gives 20 log10 (0.025) = -32.0
    // dB. The offset line is left out for 0.004, which would print as 0.00, and for NaN. Unknown
    // types leave the peak and FFT lines empty but keep the break between them.
    const Case cases[] = {
        { 0, -18.0f, 1000.0f, 0.0f, "Peak:  -18.0 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz" },
        { 0, -18.0f, 1000.0f, 1.0f,
          "Peak:  -17.3 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz\nDC meter:  -40.0 dB  (+1.00 %)" },
        { 4, -18.0f, 1000.0f, -2.5f, "Peak:  -32.0 dBFS\nFFT:  noise floor only\nDC meter:  -32.0 dB  (-2.50 %)" },
        { 4, -18.0f, 1000.0f, 0.0f, "Peak:  -inf dBFS\nFFT:  noise floor only" },
        { 1, -6.5f, 440.0f, 0.0f, "Peak:  -6.5 dBFS\nFFT:  flat line at -6.5 dB over 20 Hz-20 kHz" },
        { 1, -60.0f, 440.0f, 10.0f,
          "Peak:  -19.9 dBFS\nFFT:  flat line at -60.0 dB over 20 Hz-20 kHz\nDC meter:  -20.0 dB  (+10.00 %)" },
        { 2, -18.0f, 1000.0f, 0.0f, "Peak:  bursts up to ~0 dBFS (random)\nFFT:  flat spectrum (white); noise floor depends on bin width" },
        { 3, -18.0f, 1000.0f, 0.0f, "Peak:  bursts (random)\nFFT:  -3 dB per octave slope" },
        { 0, -18.0f, 1000.0f, 0.01f,
          "Peak:  -18.0 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz\nDC meter:  -80.0 dB  (+0.01 %)" },
        { 0, -18.0f, 1000.0f, 0.004f, "Peak:  -18.0 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz" },
        { -1, -18.0f, 1000.0f, 0.0f, "\n" },
        { 7, -18.0f, 1000.0f, -0.01f, "\n\nDC meter:  -80.0 dB  (-0.01 %)" },
        { 0, -18.0f, 1000.0f, std::numeric_limits<float>::quiet_NaN(),
          "Peak:  -18.0 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CalibrationReading::makeText (c.type, c.level, c.freq, c.dc), juce::String (c.text))
            << "type " << c.type << " level " << c.level << " dc " << c.dc;
}

TEST (CalibrationPanel, LayoutAtTheEditorsSize)
{
    CalibrationHost host;
    CalibrationPanel panel (host.state);
    // At this size the close button ends at 442, 8 px above the bottom edge.
    panel.setSize (620, 450);

    EXPECT_EQ (panel.enableToggle.getBounds(), juce::Rectangle<int> (120, 38, 484, 30));
    const std::pair<juce::Label*, juce::Component*> rows[] = {
        { &panel.typeLabel, &panel.typeBox },     { &panel.stereoLabel, &panel.stereoBox },
        { &panel.freqLabel, &panel.freqSlider },  { &panel.levelLabel, &panel.levelSlider },
        { &panel.sweepLabel, &panel.sweepSlider }, { &panel.dcLabel, &panel.dcSlider },
    };
    // Rows are 30 px high with 4 px between them. Six of them bring y to 72 + 6 * 34 = 276, and
    // the reading's title starts 8 px below that.
    int y = 72;
    for (const auto& [label, control] : rows)
    {
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, y, 120, 30)) << label->getText();
        EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (128, y, 476, 30)) << label->getText();
        y += 34;
    }
    EXPECT_EQ (panel.readingTitle.getBounds(), juce::Rectangle<int> (8, 284, 596, 30));
    EXPECT_EQ (panel.reading.getBounds(), juce::Rectangle<int> (8, 314, 596, 90));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (128, 416, 74, 26));

    // Smaller: the last rows shrink to what is left, nothing lies below the content.
    panel.setSize (620, 200);
    EXPECT_EQ (panel.closeButton.getHeight(), 0);
    // The content ends 8 px above the bottom edge: 200 - 8 = 192.
    EXPECT_LE (panel.reading.getBottom(), 192);
}

TEST (CalibrationPanel, ControlsFollowTheParametersAndShowTheirDecimals)
{
    CalibrationHost host;
    CalibrationPanel panel (host.state);

    EXPECT_EQ (panel.typeBox.getSelectedItemIndex(), 0);
    EXPECT_EQ (panel.stereoBox.getNumItems(), 6);
    // Checks the text made by the slider's own formatter. Binding a slider to a parameter can
    // replace that formatter, so this guards the unit and the number of decimals on a bound
    // control.
    EXPECT_EQ (panel.freqSlider.getTextFromValue (panel.freqSlider.getValue()), "1000.0 Hz");
    EXPECT_EQ (panel.levelSlider.getTextFromValue (panel.levelSlider.getValue()), "-18.0 dBFS");
    EXPECT_EQ (panel.sweepSlider.getTextFromValue (panel.sweepSlider.getValue()), "10.0 s/dec");
    EXPECT_EQ (panel.dcSlider.getTextFromValue (panel.dcSlider.getValue()), "0.00 %");
    EXPECT_EQ (panel.reading.getText(), "Peak:  -18.0 dBFS\nFFT bin (bin-aligned):  -18.0 dB  at  1000.0 Hz");

    // The sweep row is only for "Sweep", from the panel or from the parameter.
    EXPECT_FALSE (panel.sweepSlider.isEnabled());
    EXPECT_FALSE (panel.sweepLabel.isEnabled());
    // Index 1 is the sweep. The synchronous notification runs the handlers before the call
    // returns, so the row can be checked at once.
    panel.typeBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_TRUE (panel.sweepSlider.isEnabled());
    EXPECT_TRUE (panel.sweepLabel.isEnabled());
    // Both sides are in the 0 to 1 form: getValue returns that, so the plain index is converted to
    // match.
    EXPECT_EQ (host.state.getParameter ("testSignalType")->getValue(), host.state.getParameter ("testSignalType")->convertTo0to1 (1.0f));
    // The other direction: the parameter moves and the panel has to follow, text included.
    host.set ("testSignalType", 3.0f);
    EXPECT_FALSE (panel.sweepSlider.isEnabled());
    EXPECT_EQ (panel.reading.getText(), "Peak:  bursts (random)\nFFT:  -3 dB per octave slope");

    // A panel opened on a stored sweep starts with the row enabled.
    host.set ("testSignalType", 1.0f);
    // The first panel is still alive, so two panels are bound to the same state from here on.
    CalibrationPanel reopened (host.state);
    EXPECT_TRUE (reopened.sweepSlider.isEnabled());

    host.set ("testSignalLevelDb", -6.0f);
    host.set ("testSignalDcOffset", -2.5f);
    // -6 dB is 0.501, and adding the offset's 0.025 gives 0.526, or -5.6 dB. The negative offset
    // raises the peak just as a positive one would.
    EXPECT_EQ (reopened.reading.getText(),
               "Peak:  -5.6 dBFS\nFFT:  flat line at -6.0 dB over 20 Hz-20 kHz\nDC meter:  -32.0 dB  (-2.50 %)");

    // The stereo mode moves the parameter but not the text.
    const auto before = reopened.reading.getText();
    reopened.stereoBox.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (host.state.getParameter ("testSignalStereoMode")->getValue(),
               host.state.getParameter ("testSignalStereoMode")->convertTo0to1 (4.0f));
    EXPECT_EQ (reopened.reading.getText(), before);
}

TEST (CalibrationPanel, TheRedStripFollowsTheSwitchAndAutomation)
{
    ScopedTheme theme (2);
    CalibrationHost host;
    CalibrationPanel panel (host.state);
    panel.setSize (620, 450);

    const juce::Colour red (CalibrationPanel::stripColour);
    // The strip is 3 px high along the top edge and as wide as the panel.
    const juce::Rectangle<int> strip (0, 0, 620, 3);
    EXPECT_EQ (countPixelsNear (paintToImage (panel), red, 2, strip), 0);

    // Changes the parameter as automation would, without touching the toggle.
    host.set ("testSignalEnable", 1.0f);
    EXPECT_TRUE (panel.enableToggle.getToggleState());
    const auto on = paintToImage (panel);
    keepRenderedImage (on, "calibration-panel-on.png");
    // Each pixel of the strip must be red, so a strip that stops short or is covered by a child
    // fails.
    EXPECT_EQ (countPixelsNear (on, red, 2, strip), 620 * 3);

    panel.enableToggle.setToggleState (false, juce::sendNotificationSync);
    // A switch parameter counts as off below one half.
    EXPECT_LT (host.state.getParameter ("testSignalEnable")->getValue(), 0.5f);
    EXPECT_EQ (countPixelsNear (paintToImage (panel), red, 2, strip), 0);
}

TEST (CalibrationPanel, MissingParametersLeaveTheControlsUnbound)
{
    EmptyHost host;
    CalibrationPanel panel (host.state);
    EXPECT_EQ (panel.typeBox.getSelectedItemIndex(), -1);
    // With no type selected the reading is the same pair of empty lines that type -1 gives.
    EXPECT_EQ (panel.reading.getText(), "\n");

    // The controls still feed the reading.
    panel.typeBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    // Set by hand because no parameter supplies a range here, and setValue clamps to the range in
    // force, which must therefore include -12.
    panel.levelSlider.setRange (-60.0, 0.0, 0.1);
    panel.levelSlider.setValue (-12.0, juce::sendNotificationSync);
    EXPECT_TRUE (panel.reading.getText().startsWith ("Peak:  -12.0 dBFS"));
    EXPECT_EQ (panel.freqSlider.getTextFromValue (1000.0), "1000.0 Hz");

    int closes = 0;
    panel.onClose = [&] { ++closes; };
    panel.closeButton.triggerClick();
    // triggerClick posts the click as a message, so onClose hasn't run until the queue is emptied.
    dispatchPendingMessages();
    EXPECT_EQ (closes, 1);
}

TEST (CalibrationPanel, TheHintShowsOnlyOverAChild)
{
    CalibrationHost host;
    // Declared before the panel, so it is destroyed after the panel that is given its address.
    HintManager hints;
    CalibrationPanel panel (host.state);
    panel.setSize (620, 450);

    // Calls the panel's handler with an event that belongs to a child, which is how the panel
    // learns of hovering over its controls. With no target set, this must do nothing.
    panel.mouseEnter (makeMouseEvent (panel.levelSlider, 5, 5));
    EXPECT_EQ (hints.getNumEntries(), 0);   // no target yet

    panel.setHintTarget (&hints);
    panel.mouseEnter (makeMouseEvent (panel, 300, 20));
    EXPECT_EQ (hints.getNumEntries(), 0);   // the panel's own background

    panel.mouseEnter (makeMouseEvent (panel.levelSlider, 5, 5));
    ASSERT_EQ (hints.getNumEntries(), 1);
    EXPECT_EQ (hints.getTopContent().keys, "CLICK | DRAG");
    EXPECT_EQ (hints.getTopContent().text, "Test signal  |  Verify meters read expected levels");

    panel.mouseEnter (makeMouseEvent (panel.typeBox, 5, 5));   // replaces, does not add
    EXPECT_EQ (hints.getNumEntries(), 1);
    // Leaving the control takes the hint away again. One entry had replaced the other, so a single
    // exit is enough to empty the list.
    panel.mouseExit (makeMouseEvent (panel.typeBox, 5, 5));
    EXPECT_EQ (hints.getNumEntries(), 0);
}
