/*
 * Gives the preference tests an ordered record of what a page does. The fake analyser settings,
 * the panel callbacks and any other recorder built on the same log append to one vector, so a test
 * can compare the sequence across all of them with a single equality check. The fake keeps most
 * values it is given so that a page can read them back, while its guide lines stay empty whatever
 * is written. The log is held by reference everywhere, so it has to be created before the
 * recorders and the panel and destroyed after them. A parameter state and a way to send raw mouse
 * input complete the set.
 */
#pragma once

// Recording stand-ins for what the settings pages drive: the analyser's settings and the panel's
// callbacks (the scope's controls are the shared fake's), and a parameter state on a bare processor.

#include <array>
#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/BareProcessor.h"
#include "support/RecordingViewControls.h"
#include "ui/preferences/PreferencePanel.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace orvantis::test
{

/** One line per event, in order ("lufsScale -15 2", "highDpi 1", "closed"). */
using EventLog = std::vector<std::string>;

// Callers pass switches as well as numbers: a bool converts to float, so true ends as "highDpi 1"
// and false as "highDpi 0". The expected logs rely on juce::String printing a whole float without
// decimals, for example "lufsTarget -7".
inline std::string formatEvent (const std::string& name, float a) { return name + " " + juce::String (a).toStdString(); }

/** The analyser's settings as plain fields; every setter logs its name. */
class RecordingDisplaySettings : public ISpectrumDisplaySettings
{
public:
    // Keeps a reference, not a copy, so the log must outlive this object, and clearing the log in
    // a test takes effect here at once.
    explicit RecordingDisplaySettings (EventLog& eventLog) : log (eventLog) {}

    // Values are stored as given, without clamping or swapping, and the log line carries only the
    // name. A test that cares about the numbers has to read the getters or the fields.
    void setDbRange (float lo, float hi) override              { minDb = lo; maxDb = hi; log.push_back ("setDbRange"); }
    void setFrequencyRange (float lo, float hi) override       { minHz = lo; maxHz = hi; log.push_back ("setFrequencyRange"); }
    float getMinDb() const override                            { return minDb; }
    float getMaxDb() const override                            { return maxDb; }
    float getMinFrequency() const override                     { return minHz; }
    float getMaxFrequency() const override                     { return maxHz; }
    void setFollowNyquist (bool f) override                    { followNyquist = f; log.push_back ("setFollowNyquist"); }
    bool getFollowNyquist() const override                     { return followNyquist; }
    // Ignores followNyquist and returns the plain maximum, since there is no sample rate here to
    // derive another limit from.
    float getEffectiveMaxFrequency() const override            { return maxHz; }

    // The four trace colours share one array: 0 primary, 1 secondary, 2 reference primary, 3
    // reference secondary. The getters below use the same indices, so both sides must change
    // together.
    void setPrimaryColour (juce::Colour c) override            { colours[0] = c; log.push_back ("setPrimaryColour"); }
    void setSecondaryColour (juce::Colour c) override          { colours[1] = c; log.push_back ("setSecondaryColour"); }
    void setReferencePrimaryColour (juce::Colour c) override   { colours[2] = c; log.push_back ("setReferencePrimaryColour"); }
    void setReferenceSecondaryColour (juce::Colour c) override { colours[3] = c; log.push_back ("setReferenceSecondaryColour"); }
    juce::Colour getPrimaryColour() const override             { return colours[0]; }
    juce::Colour getSecondaryColour() const override           { return colours[1]; }
    juce::Colour getReferencePrimaryColour() const override    { return colours[2]; }
    juce::Colour getReferenceSecondaryColour() const override  { return colours[3]; }

    void setFftOrder (int o) override                          { fftOrder = o; log.push_back ("setFftOrder"); }
    int getFftOrder() const override                           { return fftOrder; }
    void setOverlapFactor (int f) override                     { overlap = f; log.push_back ("setOverlapFactor"); }
    int getOverlapFactor() const override                      { return overlap; }
    void setSmoothingMode (int m) override                     { smoothing = m; log.push_back ("setSmoothingMode"); }
    int getSmoothingMode() const override                      { return smoothing; }
    void setCurveDecay (float d) override                      { decay = d; log.push_back ("setCurveDecay"); }
    float getCurveDecay() const override                       { return decay; }
    void setSlopeDb (float s) override                         { slope = s; log.push_back ("setSlopeDb"); }
    float getSlopeDb() const override                          { return slope; }

    // The count stays 0 even after setReferenceLineCount or addReferenceLine, so a page built on
    // this fake finds no guide lines to capture. Reverting then logs just the count, with no
    // per-line setters after it. Subclasses override the getters when a test needs lines to show.
    int getReferenceLineCount() const override                 { return 0; }
    void setReferenceLineCount (int) override                  { log.push_back ("setReferenceLineCount"); }
    // Returns -1 because no line is created, which matches the unchanged count of 0.
    int addReferenceLine() override                            { log.push_back ("addReferenceLine"); return -1; }
    void removeReferenceLine (int) override                    { log.push_back ("removeReferenceLine"); }
    void setSlope (int, float) override                        { log.push_back ("setSlope"); }
    float getSlope (int) const override                        { return 0.0f; }
    void setEnabled (int, bool) override                       { log.push_back ("setEnabled"); }
    bool isEnabled (int) const override                        { return false; }
    void setAnchorDb (int, float) override                     { log.push_back ("setAnchorDb"); }
    float getAnchorDb (int) const override                     { return 0.0f; }
    void setColour (int, juce::Colour) override                { log.push_back ("setColour"); }
    // The per-line getters return the same constant for any index, so an index can never run out
    // of range here.
    juce::Colour getColour (int) const override                { return juce::Colour (0xff808080); }
    void setLabel (int, const juce::String&) override          { log.push_back ("setLabel"); }
    juce::String getLabel (int) const override                 { return {}; }

    void setFillMode (int m) override                          { fillMode = m; log.push_back ("setFillMode"); }
    int getFillMode() const override                           { return fillMode; }
    // The value is dropped because the interface part shown here has no getter to read it back;
    // only the call is recorded.
    void setHighDpi (bool) override                            { log.push_back ("setHighDpi"); }
    void setShowTooltip (bool s) override                      { tooltip = s; log.push_back ("setShowTooltip"); }
    bool getShowTooltip() const override                       { return tooltip; }
    void setInterpolation (bool on) override                   { interpolation = on; log.push_back ("setInterpolation"); }
    bool getInterpolation() const override                     { return interpolation; }
    void setCurveSimplify (bool on) override                   { simplify = on; log.push_back ("setCurveSimplify"); }
    bool getCurveSimplify() const override                     { return simplify; }
    void setBrightness (float b) override                      { brightness = b; log.push_back ("setBrightness"); }
    float getBrightness() const override                       { return brightness; }
    void setFrequencyScale (int s) override                    { frequencyScale = s; log.push_back ("setFrequencyScale"); }
    int getFrequencyScale() const override                     { return frequencyScale; }
    void setSplitSpectrum (bool on) override                   { split = on; log.push_back ("setSplitSpectrum"); }
    bool isSplitSpectrum() const override                      { return split; }

    // Public, like the fields below, so that a test can preset or inspect a value without adding a
    // line to the log.
    EventLog& log;
    float minDb = -90.0f, maxDb = 0.0f, minHz = 20.0f, maxHz = 20000.0f;
    // Starts false, which is why a Cancel in the panel tests reports "followNyquist 0" while a
    // Reset reports "followNyquist 1".
    bool followNyquist = false;
    // Value-initialised, so each slot is transparent black until a setter runs.
    std::array<juce::Colour, 4> colours {};
    int fftOrder = 12, overlap = 4, smoothing = 0;
    float decay = 0.5f, slope = 0.0f;
    int fillMode = 0, frequencyScale = 0;
    bool tooltip = true, interpolation = false, simplify = false, split = false;
    float brightness = 1.0f;
};

/** Assigns every callback member of the panel to a line in the log. */
inline void recordPanelCallbacks (PreferencePanel& panel, EventLog& log)
{
    // Each lambda captures the log by reference and replaces whatever callback was set before.
    // Events from before this call, such as those in the panel's constructor, reach the log only
    // through the other recorders.
    panel.onSaved = [&log] { log.push_back ("saved"); };
    panel.onClose = [&log] { log.push_back ("closed"); };
    // Carries no value: the colours themselves go through the settings' four setters, and this
    // line marks the one notification that follows them.
    panel.onTraceColoursChanged = [&log] { log.push_back ("traceColours"); };
    panel.onUiScaleChanged = [&log] (float s) { log.push_back (formatEvent ("uiScale", s)); };
    panel.onTextScaleChanged = [&log] (float s) { log.push_back (formatEvent ("textScale", s)); };
    panel.onHighDpiChanged = [&log] (bool on) { log.push_back (formatEvent ("highDpi", on)); };
    panel.onRendererChanged = [&log] (bool on) { log.push_back (formatEvent ("renderer", on)); };
    panel.onFollowNyquistChanged = [&log] (bool on) { log.push_back (formatEvent ("followNyquist", on)); };
    // The mode is logged as its enumerator's number, so reordering the enum changes the expected
    // lines in the tests.
    panel.onGoniometerModeChanged = [&log] (GoniometerMode m) { log.push_back (formatEvent ("goniometer", (float) m)); };
    panel.onBandHintsChanged = [&log] (bool on) { log.push_back (formatEvent ("bandHints", on)); };
    panel.onPianoKeysChanged = [&log] (bool on) { log.push_back (formatEvent ("pianoKeys", on)); };
    // formatEvent takes one number, so the upper limit is appended by hand: -30 and 0 give
    // "lufsScale -30 0".
    panel.onLufsScaleChanged = [&log] (float lo, float hi) { log.push_back (formatEvent ("lufsScale", lo) + " " + juce::String (hi).toStdString()); };
    panel.onLufsTargetChanged = [&log] (float t) { log.push_back (formatEvent ("lufsTarget", t)); };
    panel.onLufsResetOnPlayChanged = [&log] (bool on) { log.push_back (formatEvent ("resetOnPlay", on)); };
    panel.onLufsUnitChanged = [&log] (int unit) { log.push_back (formatEvent ("unit", (float) unit)); };
}

/** A bare processor with an empty parameter state, for the pages that attach to one. */
struct ParameterHost
{
    // Must stay declared before the state, which refers to the processor: members are built in
    // this order and destroyed in reverse.
    BareProcessor processor;
    // The empty layout means that looking up any parameter ID yields null, so this host suits
    // pages that can do without real parameters. The null argument leaves out an undo manager.
    juce::AudioProcessorValueTreeState state { processor, nullptr, "Parameters", {} };
};

/** A mouse gesture delivered through the component's window, as the system would: JUCE's mouse
    source then knows a button is down, which isMouseButtonDown reports. */
inline void sendWindowMouse (juce::Component& window, juce::Point<float> position, bool buttonDown)
{
    // The peer exists only once the component or a parent is on the desktop; without one, nothing
    // is sent. The position is relative to that window. One call is one state, so a full click
    // takes two: first with buttonDown true, then with false, which sends no modifiers and so
    // releases the button.
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}

} // namespace orvantis::test
