/*
 * Applies the post effect straight to a flat grey image, with no view around it, and checks its
 * tint, scan lines, darkening, blending and fade. As the input is uniform, any difference between
 * two pixels comes from the effect.
 */
#include <gtest/gtest.h>

#include "ui/views/PostEffect.h"

namespace
{
juce::Image greyImage (int w, int h)
{
    // The image is created without being cleared, so the fill below has to cover all of it.
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), juce::Colour (0xff808080));
    return image;
}
} // namespace

TEST (PostEffect, TurnsThePictureGreenScanLinedAndDarkerTowardsTheCorners)
{
    PostEffect effect;
    auto image = greyImage (64, 48);
    effect.apply (image, 1.0f);

    const auto centre = image.getPixelAt (32, 24);
    EXPECT_GT (centre.getGreen(), centre.getRed());
    EXPECT_GT (centre.getGreen(), centre.getBlue());
    EXPECT_GT (centre.getBlue(), centre.getRed());

    // Odd rows carry 90 % of the even rows' level.
    const float ratio = (float) image.getPixelAt (32, 25).getGreen() / (float) image.getPixelAt (32, 24).getGreen();
    EXPECT_NEAR (ratio, 0.9f, 0.02f);

    EXPECT_LT (image.getPixelAt (0, 0).getGreen(), centre.getGreen());
}

TEST (PostEffect, HalfStrengthBlendsHalfway)
{
    PostEffect full, half;
    auto a = greyImage (16, 16), b = greyImage (16, 16);
    full.apply (a, 1.0f);
    half.apply (b, 0.5f);

    // The flicker differs with the strength, so allow a few levels either way.
    const int expected = (0x80 + a.getPixelAt (8, 8).getRed()) / 2;
    // If full strength takes red from 128 down to 45, half strength should give about 86.
    EXPECT_NEAR (b.getPixelAt (8, 8).getRed(), expected, 8);
}

TEST (PostEffect, FadesInAndOutOverTwentyTicks)
{
    PostEffect effect;
    EXPECT_FALSE (effect.isActive());
    effect.setEnabled (true);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (effect.advance());
    EXPECT_EQ (effect.getAmount(), 1.0f);

    effect.setEnabled (false);
    for (int i = 0; i < 19; ++i)
        EXPECT_TRUE (effect.advance());
    // The return value tells whether the effect is still active after the step, so the twentieth
    // step down, which reaches 0, is the first to return false.
    EXPECT_FALSE (effect.advance());
    EXPECT_EQ (effect.getAmount(), 0.0f);
}
