#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

/** The oscilloscope's time zoom and its mouse gestures without any component: the wheel zooms
    about the mouse and scrolls, the scroll strip and the zoomed plot drag the visible part, and
    in HOST mode an Alt press sets or slides the start offset. At most one drag runs at a time.
    Message thread only. */
class ScopeGestures
{
public:
    static constexpr float maxZoom = 32.0f;

    enum class Drag { none, strip, offset, pan };

    /** What the owner must do after an event. */
    struct Outcome
    {
        bool viewChanged = false;              // zoom or scroll moved: full redraw, new grid
        std::optional<double> newOffsetBeats;  // call the offset setter with it
        bool repaint = false;
    };

    float getZoom() const noexcept { return zoom; }
    float getScroll() const noexcept { return scroll; }
    Drag getActiveDrag() const noexcept { return active; }

    /** Wheel inside the plot: horizontal scroll while zoomed, vertical zoom about x. */
    Outcome wheel (float x, juce::Rectangle<float> plot, float deltaX, float deltaY);

    /** A press: the strip (while zoomed), the Alt offset gesture (HOST), or a pan (zoomed). */
    Outcome press (juce::Point<float> p, juce::Rectangle<float> plot, bool hostMode, bool altDown, double offsetBeats);
    /** moved: the mouse moved since the press. */
    Outcome drag (float x, juce::Rectangle<float> plot, double divisionBeats, bool moved);
    /** singleClick: a press and release without movement, not part of a double click. */
    Outcome release (float x, juce::Rectangle<float> plot, double divisionBeats, double offsetBeats, bool singleClick);

    /** Ends the offset gesture (the sync mode changed under it). */
    void cancelOffsetDrag() noexcept;

private:
    void setScroll (float s) noexcept;

    float zoom = 1.0f;
    float scroll = 0.0f;
    Drag active = Drag::none;
    float startScroll = 0.0f;
    double startOffset = 0.0;
    int startX = 0;
};
