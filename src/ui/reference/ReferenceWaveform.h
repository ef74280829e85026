#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** The reference strip's waveform: the file's overview as one column per pixel, the loop region that
    is decoded and played, and the playhead. Dragging moves the loop, its edges resize it, and a press
    outside it moves its start there. While nothing is loaded it shows a status line, and a click asks
    the strip to browse. It knows nothing of files or audio: the strip hands it peaks, duration, loop,
    playhead and status, and hears of loop changes through onLoopChanged.

    Message thread only. */
class ReferenceWaveform : public juce::Component
{
public:
    enum class Zone
    {
        outside = 0,
        inside = 1,
        startEdge = 2,
        endEdge = 3
    };

    ReferenceWaveform();
    ~ReferenceWaveform() override;

    /** Loop start and end in seconds, and whether the change is final (a release or a click). */
    std::function<void (double, double, bool)> onLoopChanged;
    /** A click while nothing is loaded. */
    std::function<void()> onBrowse;

    /** Takes the overview (equal lengths) and the file's duration; empty vectors and 0 clear it. */
    void setPeaks (std::vector<float> minimum, std::vector<float> maximum, double durationSeconds);
    /** Clamps the loop to the file (1 s at least, 60 s at most, inside the file) and reports it;
        a committed call always reports, an unchanged uncommitted one does nothing. */
    void setLoop (double startSeconds, double endSeconds, bool committed);
    /** Stores both values as given, without clamping or a report. */
    void setLoopSilently (double startSeconds, double endSeconds);
    /** Seconds in the file; negative hides it. Moves under 1e-4 s are ignored. */
    void setPlayhead (double seconds);
    void setStatusText (const juce::String& text);

    Zone hitTestLoop (float x) const noexcept;
    float timeToX (double seconds) const noexcept;
    double xToTime (float x) const noexcept;

    double getDuration() const noexcept { return duration; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }
    double getPlayhead() const noexcept { return playhead; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    const std::vector<float>& getMinPeaks() const noexcept { return minPeaks; }

    /** The loop's edges take presses this many pixels on either side. */
    static constexpr float edgeGrabPixels = 6.0f;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    enum class DragMode
    {
        none,
        moving,
        startEdge,
        endEdge
    };

    bool hasFile() const noexcept { return duration > 0.0; }
    void paintColumns (juce::Graphics& g, float loopX, float loopRight) const;

    std::vector<float> minPeaks, maxPeaks;
    double duration = 0.0;
    double loopStart = 0.0;
    double loopEnd = 20.0;
    double playhead = -1.0;
    juce::String statusText;
    DragMode dragMode = DragMode::none;
    double grabOffset = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceWaveform)
};
