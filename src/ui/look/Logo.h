#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The product mark at the left of the header: five rounded bars, a thin separator and the
    wordmark. A click on the wordmark's first letter calls onHotspotClick; a click anywhere else
    on the mark starts or stops a bouncing animation of the bars and reports it through
    onAnimationToggled. Geometry is designed on a height of 60 units.

    Message thread only. */
class Logo : public juce::Component,
             private juce::Timer
{
public:
    Logo();
    ~Logo() override;

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onHotspotClick;
    std::function<void (bool)> onAnimationToggled;

    bool isAnimating() const noexcept { return animating; }
    float getPhase() const noexcept { return phase; }
    /** The first letter's area as last painted; empty before the first paint. */
    juce::Rectangle<float> getHotspot() const noexcept { return hotspot; }

    /** One design unit in pixels at a component height. */
    static float getUnit (int height) noexcept { return (float) height / 60.0f; }
    /** Bar i (0..4) at unit u, raised or lowered by offset pixels. */
    static juce::Rectangle<float> getBarBounds (int index, float unit, float offset = 0.0f) noexcept;
    static juce::Rectangle<float> getSeparatorBounds (float unit) noexcept;
    static float getWordmarkStart (float unit) noexcept { return unit * 92.0f + unit * 10.0f; }
    /** Width of mark and wordmark in units: clicks further right fall through to the owner. */
    static constexpr float widthInUnits = 220.0f;

    /** 200 pi: a whole number of turns of every bar's sine, so wrapping makes no jump. */
    static constexpr float phaseWrap = 628.31854f;
    static constexpr float phaseStep = 0.15f;

    /** Advances the animation by one 16 ms tick. */
    void timerCallback() override;

private:
    bool animating = false;
    float phase = 0.0f;
    juce::Rectangle<float> hotspot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logo)
};
