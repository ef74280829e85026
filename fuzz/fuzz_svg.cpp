// Feeds bytes to the background picture's SVG loader and draws what it accepts, as the skin
// background renders it.

#include <cstdint>

#include "ui/look/SvgPicture.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static auto* juceRunning = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceRunning);

    if (auto drawable = SvgPicture::load (data, size))
    {
        juce::Image render (juce::Image::RGB, 96, 54, true, juce::SoftwareImageType());
        juce::Graphics g (render);
        drawable->drawWithin (g, render.getBounds().toFloat(),
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination, 0.35f);
    }

    return 0;
}
