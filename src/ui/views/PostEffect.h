#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** The views' retro post effect: the rendered picture turned green, vignetted, scan-lined and
    flickering, faded in and out over 20 ticks. Message thread. */
class PostEffect
{
public:
    /** Fades the effect in (from the first flicker frame) or out. */
    void setEnabled (bool on) noexcept;

    /** One tick of the fade; true while the effect is visible or fading. */
    bool advance() noexcept;

    /** The strength the next picture gets, 0..1. */
    float getAmount() const noexcept { return amount; }
    bool isActive() const noexcept { return amount > 0.0f || target > 0.0f; }

    /** Paints what render draws through the effect, at its current strength, into g; with the
        effect off render draws straight into g. */
    void paint (juce::Graphics& g, int width, int height, const std::function<void (juce::Graphics&)>& render);

    /** Applies the effect of strength f to an image in place. */
    void apply (juce::Image& image, float f);

    /** Drops the offscreen picture. */
    void releaseImage() { effectImage = {}; }

private:
    float flickerOfNextFrame (float f) noexcept;
    void prepareContrastTable() noexcept;

    std::vector<float> vignetteColumns;
    std::array<float, 256> contrastTable {};
    bool contrastTableReady = false;
    juce::Random random;
    juce::int32 frameCounter = 0;
    juce::Image effectImage;
    float amount = 0.0f;
    float target = 0.0f;
};
