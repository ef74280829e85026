/*
 * Fades a green, vignetted, flickering look over whatever a callback draws. setEnabled only picks
 * the goal, and advance moves the strength towards it one tick at a time. paint renders into a
 * reused offscreen image, lets apply rewrite its pixels at that strength and draws the result. The
 * flicker moves on with each apply call rather than with advance, so repainting more often makes
 * it run faster.
 */
#include "ui/views/PostEffect.h"

#include <cmath>

void PostEffect::setEnabled (bool on) noexcept
{
    target = on ? 1.0f : 0.0f;
    // Not reset when switching off, so the flicker wave runs on without a jump during the
    // fade-out.
    if (on)
        frameCounter = 0;
}

bool PostEffect::advance() noexcept
{
    // Clamping to the target makes the fade end exactly on 0 or 1 despite rounding in the 0.05
    // steps; isActive depends on reaching exactly 0.
    if (target > amount)
        amount = juce::jmin (amount + 0.05f, target);
    else if (target < amount)
        amount = juce::jmax (amount - 0.05f, target);

    return isActive();
}

void PostEffect::paint (juce::Graphics& g, int width, int height, const std::function<void (juce::Graphics&)>& render)
{
    if (amount <= 0.0f || width < 1 || height < 1)
    {
        render (g);
        return;
    }

    if (effectImage.isNull() || effectImage.getWidth() != width || effectImage.getHeight() != height)
        effectImage = juce::Image (juce::Image::ARGB, width, height, false, juce::NativeImageType());

    // The image is reused between pictures and created without clearing, so old pixels would show
    // wherever render leaves gaps.
    effectImage.clear (effectImage.getBounds());
    {
        // The inner scope ends this context before apply touches the pixels, so that all drawing
        // has reached the image.
        juce::Graphics imageGraphics (effectImage);
        render (imageGraphics);
    }

    const float f = juce::jlimit (0.0f, 1.0f, amount);
    if (effectImage.isValid() && f > 0.0f)
        apply (effectImage, f);

    if (! g.getClipBounds().isEmpty())
        g.drawImageTransformed (effectImage, juce::AffineTransform());
}

float PostEffect::flickerOfNextFrame (float f) noexcept
{
    ++frameCounter;
    const float r = random.nextFloat();
    const float s = std::sin ((float) frameCounter * 0.55f);
    // Random noise takes off up to 8 % and a slow sine up to 13 %, so at full strength the gain
    // stays between about 0.80 and 1.
    return (1.0f - f * 0.08f * juce::jmin (r, 0.9999999f)) * (1.0f - f * 0.13f * (0.5f * s + 0.5f));
}

void PostEffect::prepareContrastTable() noexcept
{
    if (contrastTableReady)
        return;

    for (int i = 0; i < 256; ++i)
    {
        // Steepens contrast around mid grey: levels up to 39 become 0 and levels from 216 reach
        // the top. The top is 331.5, above 255, so bright areas can stay saturated under some
        // darkening; apply clamps the result.
        const float m = ((float) i / 255.0f - 0.5f) * 1.45f + 0.5f;
        contrastTable[(size_t) i] = juce::jlimit (0.0f, 1.0f, m) * 1.3f * 255.0f;
    }
    contrastTableReady = true;
}

void PostEffect::apply (juce::Image& image, float f)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    const float flicker = flickerOfNextFrame (f);

    const float cx = (float) w * 0.5f;
    const float cy = (float) h * 0.5f;
    // Scales squared distance to 1 at the corner, where the level falls to 1 - 0.55 = 0.45. The
    // distance splits into a column part and a row part, so each pixel needs only one subtraction.
    const float k = 1.0f / (cx * cx + cy * cy);

    prepareContrastTable();

    if ((int) vignetteColumns.size() != w)
        vignetteColumns.resize ((size_t) w);

    for (int x = 0; x < w; ++x)
    {
        const float dx = (float) x - cx;
        vignetteColumns[(size_t) x] = dx * dx * 0.55f * k;
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const bool full = f >= 1.0f;

    for (int y = 0; y < h; ++y)
    {
        const float dy = (float) y - cy;
        const float rowLevel = 1.0f - dy * dy * 0.55f * k;
        // Every odd row is 10 % darker, which makes the scan lines.
        const float rowGain = flicker * ((y & 1) != 0 ? 0.9f : 1.0f);
        auto* pixel = data.getLinePointer (y);

        for (int x = 0; x < w; ++x, pixel += data.pixelStride)
        {
            // Native ARGB pixels are stored B, G, R, A in memory on little-endian machines.
            auto& pb = pixel[juce::PixelARGB::indexB];
            auto& pg = pixel[juce::PixelARGB::indexG];
            auto& pr = pixel[juce::PixelARGB::indexR];

            const int lum = juce::jmin (255, (int) ((float) pr * 0.299f + (float) pg * 0.587f + (float) pb * 0.114f));
            const float e = (rowLevel - vignetteColumns[(size_t) x]) * rowGain * contrastTable[(size_t) lum];
            const float tb = juce::jmin (255.0f, e * 0.45f);
            const float tg = juce::jmin (255.0f, e);
            const float tr = juce::jmin (255.0f, e * 0.3f);

            if (full)
            {
                pb = (juce::uint8) juce::jmax (0.0f, tb);
                pg = (juce::uint8) juce::jmax (0.0f, tg);
                pr = (juce::uint8) juce::jmax (0.0f, tr);
            }
            else
            {
                auto blend = [f] (juce::uint8 c, float to)
                {
                    return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c + (to - (float) c) * f);
                };
                pb = blend (pb, tb);
                pg = blend (pg, tg);
                pr = blend (pr, tr);
            }
        }
    }
}
