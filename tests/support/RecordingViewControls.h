#pragma once

// Recording stand-ins for the views' control interfaces as the footer, the display-state binder and
// the settings pages drive them: every setter keeps its value in a plain field (starting at the
// view's own default) and writes one line "<prefix><setter>" to the test's log, in call order.

#include <functional>
#include <string>

#include "ui/views/scope/IOscilloscopeControls.h"
#include "ui/views/spectrum/ISpectrumControls.h"
#include "ui/views/spectrum/ISpectrumDisplaySettings.h"

namespace orvantis::test
{

/** Writes a fake's calls into any log of lines (a vector of std::string or juce::String). */
class CallRecorder
{
public:
    template <typename Log>
    CallRecorder (Log& log, std::string linePrefix)
        : write ([&log] (const std::string& line) { log.push_back (line); }), prefix (std::move (linePrefix)) {}

    void operator() (const char* setter) const { write (prefix + setter); }

private:
    std::function<void (const std::string&)> write;
    std::string prefix;
};

/** The controls that the analyser and the oscilloscope share. */
template <typename Interface>
class RecordingVisualiserControls : public Interface
{
public:
    template <typename Log>
    RecordingVisualiserControls (Log& log, std::string prefix) : record (log, std::move (prefix)) {}

    void setPrimaryVisible (bool v) override        { primary = v; record ("setPrimaryVisible"); }
    void setSecondaryVisible (bool v) override      { secondary = v; record ("setSecondaryVisible"); }
    void setGhostVisible (bool v) override          { ghost = v; record ("setGhostVisible"); }
    void setFrozen (bool f) override                { frozen = f; record ("setFrozen"); }
    bool isFrozen() const override                  { return frozen; }
    void setChannelMode (int m) override            { channelMode = m; record ("setChannelMode"); }
    void setGhostSourceAvailable (bool a) override  { ghostAvailable = a; record ("setGhostSourceAvailable"); }

    bool primary = true, secondary = true, ghost = false, frozen = false, ghostAvailable = false;
    int channelMode = 0;

protected:
    CallRecorder record;
};

/** The oscilloscope's controls. */
class RecordingScopeControls : public RecordingVisualiserControls<IOscilloscopeControls>
{
public:
    template <typename Log>
    explicit RecordingScopeControls (Log& log, std::string prefix = "scope.")
        : RecordingVisualiserControls (log, std::move (prefix)) {}

    void setVerticalScale (float s) override        { scale = s; record ("setVerticalScale"); }
    void setTimeDivision (int i) override           { division = i; record ("setTimeDivision"); }
    void setSyncMode (int m) override               { sync = m; record ("setSyncMode"); }
    int getSyncMode() const override                { return sync; }
    void setFreeWindowIndex (int i) override        { window = i; record ("setFreeWindowIndex"); }
    float getWindowLengthMs() const override        { return windowMs; }
    void setTimeOffset (double beats) override      { offset = beats; record ("setTimeOffset"); }
    double getTimeOffset() const override           { return offset; }
    void setBpm (double b) override                 { bpm = b; record ("setBpm"); }
    void setSpectralColoring (bool on) override     { spectral = on; record ("setSpectralColoring"); }
    bool isSpectralColoring() const override        { return spectral; }
    void setSplitView (bool on) override            { splitView = on; record ("setSplitView"); }
    bool isSplitView() const override               { return splitView; }
    void setDbCursorEnabled (bool on) override      { dbCursor = on; record ("setDbCursorEnabled"); }
    bool isDbCursorEnabled() const override         { return dbCursor; }
    void setDisplayBrightness (float b) override    { brightness = b; record ("setDisplayBrightness"); }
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
    template <typename Log>
    explicit RecordingSpectrumControls (Log& log, std::string prefix = "spectrum.")
        : RecordingVisualiserControls (log, std::move (prefix)) {}

    void setPeakHold (bool on) override             { peakHold = on; record ("setPeakHold"); }
    bool isPeakHold() const override                { return peakHold; }
    void setAudition (bool on, float hz, float q, bool notch) override
    {
        audition = on;
        auditionHz = hz;
        auditionQ = q;
        auditionNotch = notch;
        record ("setAudition");
    }

    void setFftOrder (int o) override               { order = o; record ("setFftOrder"); }
    int getFftOrder() const override                { return order; }
    void setOverlapFactor (int f) override          { overlap = f; record ("setOverlapFactor"); }
    int getOverlapFactor() const override           { return overlap; }
    void setSmoothingMode (int m) override          { smoothing = m; record ("setSmoothingMode"); }
    int getSmoothingMode() const override           { return smoothing; }
    void setCurveDecay (float d) override           { decay = d; record ("setCurveDecay"); }
    float getCurveDecay() const override            { return decay; }
    void setSlopeDb (float s) override              { slope = s; record ("setSlopeDb"); }
    float getSlopeDb() const override               { return slope; }

    bool peakHold = false, audition = false, auditionNotch = false;
    float auditionHz = 0.0f, auditionQ = 0.0f;
    int order = 13, overlap = 4, smoothing = 0;
    float decay = 0.95f, slope = 0.0f;
};

} // namespace orvantis::test
