#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/views/FrequencyAxis.h"

/** The analyser's pointer gestures and their state: the hover readout and its zone, the band
    audition from the band-name strip, the right-drag band-pass sweep, the left-drag level
    measurement, click to clear, and the command-wheel level zoom.

    The analyser feeds it mouse events; what a gesture needs of the view, and what it makes the
    view do, goes through a Host. Message thread only. */
class SpectrumPointerState
{
public:
    enum class HoverZone
    {
        outside,
        bandStrip,
        plot
    };

    struct HoverState
    {
        bool active = false;
        float x = 0.0f, y = 0.0f;
        float frequencyHz = 0.0f;
        float levelDb = 0.0f;  // not clamped to the range
    };

    struct LevelMeasurement
    {
        bool active = false;
        bool dragged = false;
        bool onSecondary = false;
        juce::Point<float> start, current;
    };

    struct DragAudition
    {
        bool active = false;
        float frequencyHz = 1000.0f;
        float q = 4.0f;
        juce::Path responsePath;
        juce::String labelText;
        int labelWidth = 0;
    };

    struct BandAudition
    {
        int band = -1;  // -1: none
        float lowHz = 0.0f, highHz = 0.0f;
        bool keep = false;
        bool notch = false;
    };

    /** The view as the gestures see it. */
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual juce::Rectangle<float> plotBounds() const = 0;
        virtual const FrequencyAxis& plotAxis() const = 0;
        virtual bool bandNamesShown() const = 0;
        virtual bool plotIsSplit() const = 0;
        virtual bool anyLiveCurveShown() const = 0;
        virtual bool pointsAtSecondary (juce::Point<float> p) const = 0;

        virtual void repaintInteractiveArea() = 0;
        virtual void repaintBandStrip() = 0;
        virtual void repaintWholeView() = 0;
        virtual void hoverZoneChanged (HoverZone zone) = 0;
        /** The band audition started, moved to another band or ended (band -1). */
        virtual void bandAuditionChanged (const BandAudition& audition) = 0;
        virtual void dragAuditionChanged (bool enabled, float frequencyHz, float q) = 0;
        virtual void clearCurves() = 0;
        virtual void zoomLevelRange (float minDb, float maxDb) = 0;
    };

    explicit SpectrumPointerState (Host& view) noexcept : host (view) {}

    void mouseMove (juce::Point<float> p);
    void mouseExit();
    void mouseDown (juce::Point<float> p, bool commandDown, bool rightButton);
    void mouseDrag (juce::Point<float> p);
    void mouseUp (juce::Point<float> p, bool rightButton);
    /** False when the wheel is not a level zoom here (the parent should get it). */
    bool mouseWheel (juce::Point<float> p, bool commandDown, float delta);

    /** Ends a band audition, if one runs; true when one ran. */
    bool clearBandAudition();

    bool isInPlot (juce::Point<float> p) const noexcept;
    bool isInBandStrip (juce::Point<float> p) const noexcept;

    const HoverState& getHover() const noexcept { return hover; }
    HoverZone getHoverZone() const noexcept { return hoverZone; }
    int getHoveredBand() const noexcept { return hoveredBand; }
    const BandAudition& getBandAudition() const noexcept { return bandAudition; }
    const LevelMeasurement& getMeasurement() const noexcept { return measurement; }
    const DragAudition& getDragAudition() const noexcept { return dragAudition; }

private:
    float frequencyAt (float x) const noexcept;
    void updateHover (juce::Point<float> p);
    void setHoveredBand (int band);
    void startBandAudition (int band, bool keep, bool notch);
    void startDragAudition (juce::Point<float> p);
    void updateDragAudition (juce::Point<float> p);
    void updateAuditionLabel();

    Host& host;
    HoverState hover;
    HoverZone hoverZone = HoverZone::outside;
    int hoveredBand = -1;
    BandAudition bandAudition;
    LevelMeasurement measurement;
    DragAudition dragAudition;
};
