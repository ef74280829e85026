#include "ui/views/meters/PersistenceImage.h"

#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

bool PersistenceImage::rebuild (int side, float scale, juce::Colour background)
{
    if (side <= 0)
        return false;

    if (image.isValid() && side == imageSide && juce::approximatelyEqual (scale, imageScale))
        return false;

    imageScale = scale;
    imageSide = side;

    const int pixels = juce::jmax (1, juce::roundToInt ((float) side * scale));
    juce::Image fresh (juce::Image::ARGB, pixels, pixels, true, juce::NativeImageType());
    {
        juce::Graphics g (fresh);
        g.fillAll (background);
        if (image.isValid())
            g.drawImage (image, fresh.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    image = fresh;
    imageBackground = background;
    return true;
}

void PersistenceImage::clear (juce::Colour background)
{
    if (! image.isValid())
        return;

    juce::Graphics g (image);
    g.fillAll (background);
    imageBackground = background;
}

juce::Point<float> PersistenceImage::dotPosition (float left, float right, int width, int height) noexcept
{
    const float cx = (float) width * 0.5f;
    const float cy = (float) height * 0.5f;
    const float s = (float) width * 0.5f * reach;
    return { cx + (left - right) * 0.5f * s, cy - (left + right) * 0.5f * s };
}

void PersistenceImage::update (const StereoHistory& history, juce::Colour background, juce::Colour dotColour)
{
    if (! image.isValid())
        return;

    if (background != imageBackground)
        clear (background);

    fade (background);

    if (history.size <= 0)
        return;

    const int w = image.getWidth();
    const int h = image.getHeight();
    const int n = juce::jmin (history.size, window);
    const int start = history.startOfLast (n);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int j = 0; j < n; j += dotStride)
    {
        const int k = history.at (start, j);
        if (! isUsableSample (history.left[k], history.right[k]))
            continue;

        const auto p = dotPosition (history.left[k], history.right[k], w, h);

        // Far outside the image nothing is drawn; checked before rounding, so that a huge value
        // never reaches the integer conversion.
        if (! (p.x > -2.0f && p.x < (float) w + 2.0f && p.y > -2.0f && p.y < (float) h + 2.0f))
            continue;

        drawDot (data, juce::roundToInt (p.x), juce::roundToInt (p.y), dotColour);
    }
}

namespace
{
/** The fade colour, premultiplied by its alpha, one byte per channel in the pixel's memory order. */
struct FadeBytes
{
    juce::uint32 packed;   // as a native pixel
    juce::uint32 even, odd;  // bytes 0 and 2, and 1 and 3, each in its own 16 bits
};

constexpr juce::uint32 keep = 256u - (juce::uint32) PersistenceImage::fadeAlpha;

void fadeRowScalar (juce::uint32* pixel, int count, const FadeBytes& f) noexcept
{
    for (int x = 0; x < count; ++x)
    {
        // Two channels at a time: bytes 0 and 2, then bytes 1 and 3, each in its own 16 bits.
        const juce::uint32 p = pixel[x];
        const juce::uint32 even = (((p & 0x00ff00ffu) * keep + 0x00800080u) >> 8) & 0x00ff00ffu;
        const juce::uint32 odd = ((((p >> 8) & 0x00ff00ffu) * keep + 0x00800080u) >> 8) & 0x00ff00ffu;
        pixel[x] = (even + f.even) | ((odd + f.odd) << 8);
    }
}

#if JUCE_USE_SSE_INTRINSICS
/** Four pixels per step; the same arithmetic as the scalar loop, sixteen bits per channel. */
void fadeRow (juce::uint32* pixel, int count, const FadeBytes& f) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i keepV = _mm_set1_epi16 ((short) keep);
    const __m128i half = _mm_set1_epi16 (128);
    const __m128i fadeV = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) f.packed), zero);

    int x = 0;
    for (; x + 4 <= count; x += 4)
    {
        auto* at = reinterpret_cast<__m128i*> (pixel + x);
        const __m128i p = _mm_loadu_si128 (at);
        const __m128i lo = _mm_add_epi16 (_mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (p, zero), keepV), half), 8), fadeV);
        const __m128i hi = _mm_add_epi16 (_mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (p, zero), keepV), half), 8), fadeV);
        _mm_storeu_si128 (at, _mm_packus_epi16 (lo, hi));
    }

    fadeRowScalar (pixel + x, count - x, f);
}
#else
void fadeRow (juce::uint32* pixel, int count, const FadeBytes& f) noexcept
{
    fadeRowScalar (pixel, count, f);
}
#endif
} // namespace

void PersistenceImage::fade (juce::Colour background)
{
    // Each channel becomes fade + round (c x (256 - alpha) / 256), the fade being the background
    // premultiplied by alpha. Rounding rather than truncating keeps the background itself as the
    // fixed point, so trails end in the background colour and decay by 218/256 per tick (JUCE's
    // own blend floors, which drifts below the background and shortens the trails).
    // The row loop is vectorised: at scale 2 it touches 360000 pixels a tick.
    const auto premultiply = [] (juce::uint32 c) { return (c * (juce::uint32) fadeAlpha + 127u) >> 8; };
    const juce::PixelARGB fadePixel ((juce::uint8) fadeAlpha, (juce::uint8) premultiply (background.getRed()),
                                     (juce::uint8) premultiply (background.getGreen()), (juce::uint8) premultiply (background.getBlue()));
    FadeBytes f;
    f.packed = fadePixel.getNativeARGB();
    f.even = f.packed & 0x00ff00ffu;
    f.odd = (f.packed >> 8) & 0x00ff00ffu;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    jassert (data.pixelStride == 4);

    // Locals, because the pixel stores could otherwise alias the bitmap's int fields.
    const int width = data.width, height = data.height;
    for (int y = 0; y < height; ++y)
        fadeRow (reinterpret_cast<juce::uint32*> (data.getLinePointer (y)), width, f);
}

void PersistenceImage::drawDot (juce::Image::BitmapData& data, int x, int y, juce::Colour colour)
{
    static constexpr float weights[3][3] = { { 0.15f, 0.45f, 0.15f },
                                             { 0.45f, 1.0f, 0.45f },
                                             { 0.15f, 0.45f, 0.15f } };

    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= data.width || py >= data.height)
                continue;

            const auto old = data.getPixelColour (px, py);
            data.setPixelColour (px, py, old.interpolatedWith (colour, weights[dy + 1][dx + 1]));
        }
    }
}
