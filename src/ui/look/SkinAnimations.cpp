#include "ui/look/SkinAnimations.h"

bool SkinAnimations::isAnimatedTheme (int themeId) noexcept
{
    return themeId >= 3 && themeId <= 9;
}

void SkinAnimations::paint (juce::Graphics& g, int themeId, double timeSeconds, float intensity)
{
    // The live layers are not drawn yet: the still pictures show on their own.
    juce::ignoreUnused (g, themeId, timeSeconds, intensity);
}
