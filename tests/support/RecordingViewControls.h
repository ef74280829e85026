/*
 * Each fake passes its calls to a CallRecorder, which builds the line and appends it to a log
 * owned by the test. Several fakes may share one log, told apart by their prefixes, so the order
 * of calls across views can be checked too. Getters return the stored fields and leave no line.
 * The shared base holds the common setters and the recorder, and the two concrete classes add
 * their own controls on top.
 */
#pragma once

// Recording stand-ins for the views' control interfaces as the footer, the display-state binder and
// the settings pages drive them: every setter keeps its value in a plain field (starting at the
// view's own default) and writes one line to the test's log, in call order: "<prefix><setter>", or
// "<prefix><setter> <value>" for a log that asks for the values.

#include <functional>
#include <string>

#include <juce_core/juce_core.h>

#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace orvantis::test
{

/** Whether a fake's log lines carry the value each setter was given. */
enum class LoggedValues { leftOut, written };

/** Writes a fake's calls into any log of lines (a vector of std::string or juce::String). */
class CallRecorder
{
public:
    // The lambda keeps a reference to the log, so the log must outlive the recorder and its
    // copies. Hiding the log's type in a std::function spares the fakes from being templates on
    // it.
    template <typename Log>
    CallRecorder (Log& log, std::string linePrefix, LoggedValues logged)
        : write ([&log] (const std::string& line) { log.push_back (line); }),
          prefix (std::move (linePrefix)),
          withValues (logged == LoggedValues::written) {}

    // With the prefix "scope.", setTimeDivision (3) becomes "scope.setTimeDivision 3" when values
    // are written and "scope.setTimeDivision" when they are left out. Booleans come out as 1 or 0,
    // because juce::var turns them into text that way.
    void operator() (const char* setter, const juce::var& value) const
    {
        write (prefix + setter + (withValues ? " " + value.toString().toStdString() : std::string()));
    }

private:
    // Copies of a recorder append to the same log, since the reference is copied along with the
    // function.
    std::function<void (const std::string&)> write;
    std::string prefix;
    bool withValues;
};

/** The controls that the analyser and the oscilloscope share. */
template <typename Interface>
class RecordingVisualiserControls : public Interface
{
public:
    // The log's type is a parameter of the constructor only, so one class serves both vectors of
    // std::string and of juce::String.
    template <typename Log>
    RecordingVisualiserControls (Log& log, std::string prefix, LoggedValues logged) : record (log, std::move (prefix), logged) {}

    // A call is logged even when it changes nothing: setting the same value twice gives two lines,
    // so a test can detect needless calls.
    void setPrimaryVisible (bool v) override        { primary = v; record ("setPrimaryVisible", v); }
    void setSecondaryVisible (bool v) override      { secondary = v; record ("setSecondaryVisible", v); }
    void setGhostVisible (bool v) override          { ghost = v; record ("setGhostVisible", v); }
    void setFrozen (bool f) override                { frozen = f; record ("setFrozen", f); }
    bool isFrozen() const override                  { return frozen; }
    void setChannelMode (int m) override            { channelMode = m; record ("setChannelMode", m); }
    // Availability and visibility are kept apart: losing the source leaves the ghost field as it
    // was, so a test sees exactly what the caller set.
    void setGhostSourceAvailable (bool a) override  { ghostAvailable = a; record ("setGhostSourceAvailable", a); }

    // These fields are public, so a test can preset or read them without adding a line to the log.
    bool primary = true, secondary = true, ghost = false, frozen = false, ghostAvailable = false;
    int channelMode = 0;

protected:
    // Protected so that the derived fakes log through the same recorder, with the same prefix and
    // value option as the shared setters.
    CallRecorder record;
};

/** The oscilloscope's controls. */
class RecordingScopeControls : public RecordingVisualiserControls<IOscilloscopeControls>
{
public:
    // Only the log is required. The default prefix differs from that of the spectrum fake, so both
    // can write to one log unchanged.
    template <typename Log>
    explicit RecordingScopeControls (Log& log, std::string prefix = "scope.", LoggedValues logged = LoggedValues::leftOut)
        : RecordingVisualiserControls (log, std::move (prefix), logged) {}

    // Values are stored as given, without clamping or range checks: setTimeDivision (99) leaves 99
    // in division. A wrong value from the caller therefore stays visible to the test.
    void setVerticalScale (float s) override        { scale = s; record ("setVerticalScale", s); }
    void setTimeDivision (int i) override           { division = i; record ("setTimeDivision", i); }
    void setSyncMode (int m) override               { sync = m; record ("setSyncMode", m); }
    int getSyncMode() const override                { return sync; }
    void setFreeWindowIndex (int i) override        { window = i; record ("setFreeWindowIndex", i); }
    // No setter changes this length. It stays at 500 ms, whatever setFreeWindowIndex() receives,
    // until the test writes windowMs itself.
    float getWindowLengthMs() const override        { return windowMs; }
    void setTimeOffset (double beats) override      { offset = beats; record ("setTimeOffset", beats); }
    double getTimeOffset() const override           { return offset; }
    void setBpm (double b) override                 { bpm = b; record ("setBpm", b); }
    void setSpectralColoring (bool on) override     { spectral = on; record ("setSpectralColoring", on); }
    bool isSpectralColoring() const override        { return spectral; }
    void setSplitView (bool on) override            { splitView = on; record ("setSplitView", on); }
    bool isSplitView() const override               { return splitView; }
    void setDbCursorEnabled (bool on) override      { dbCursor = on; record ("setDbCursorEnabled", on); }
    bool isDbCursorEnabled() const override         { return dbCursor; }
    void setDisplayBrightness (float b) override    { brightness = b; record ("setDisplayBrightness", b); }
    float getDisplayBrightness() const override     { return brightness; }

    float scale = 0.75f, windowMs = 500.0f, brightness = 1.0f;
    int division = 2, sync = 0, window = 1;
    double offset = 0.0, bpm = 120.0;
    bool spectral = false, splitView = false, dbCursor = true;
};

/** The analyser's controls and its FFT settings, the two faces the footer and the binder see. */
class RecordingSpectrumControls : public RecordingVisualiserControls<ISpectrumControls>, public IFftSettings
{
public:
    // Calls through either interface reach the same object, so the FFT settings and the other
    // controls share one log and one order of calls.
    template <typename Log>
    explicit RecordingSpectrumControls (Log& log, std::string prefix = "spectrum.", LoggedValues logged = LoggedValues::leftOut)
        : RecordingVisualiserControls (log, std::move (prefix), logged) {}

    void setPeakHold (bool on) override             { peakHold = on; record ("setPeakHold", on); }
    bool isPeakHold() const override                { return peakHold; }
    // Only the on flag goes into the log: setAudition (true, 1000, 2, false) writes at most
    // "spectrum.setAudition 1". Frequency, Q and notch have to be checked through their fields,
    // which a call that switches audition off overwrites as well.
    void setAudition (bool on, float hz, float q, bool notch) override
    {
        audition = on;
        auditionHz = hz;
        auditionQ = q;
        auditionNotch = notch;
        record ("setAudition", on);
    }

    void setFftOrder (int o) override               { order = o; record ("setFftOrder", o); }
    int getFftOrder() const override                { return order; }
    // Keeps the overlap factor itself, not its position in a list of choices, so a test compares
    // it with 4 or 8 rather than with an index.
    void setOverlapFactor (int f) override          { overlap = f; record ("setOverlapFactor", f); }
    int getOverlapFactor() const override           { return overlap; }
    void setSmoothingMode (int m) override          { smoothing = m; record ("setSmoothingMode", m); }
    int getSmoothingMode() const override           { return smoothing; }
    void setCurveDecay (float d) override           { decay = d; record ("setCurveDecay", d); }
    float getCurveDecay() const override            { return decay; }
    void setSlopeDb (float s) override              { slope = s; record ("setSlopeDb", s); }
    float getSlopeDb() const override               { return slope; }

    bool peakHold = false, audition = false, auditionNotch = false;
    float auditionHz = 0.0f, auditionQ = 0.0f;
    // The settings do not influence one another here: a new order leaves overlap and smoothing
    // alone, so any change in them comes from a call of their own or from the test.
    int order = 13, overlap = 4, smoothing = 0;
    float decay = 0.95f, slope = 0.0f;
};

} // namespace orvantis::test
