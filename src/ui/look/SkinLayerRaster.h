#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers for the live background layers where JUCE's software renderer is slow: large
    radial gradients and images scaled over the whole canvas cost it 12-18 ns a device pixel, and
    any large translucent fill about 4 ns. These helpers fill the pixels themselves at the device
    resolution of the graphics context. While a DeviceTarget names the image the context draws
    into, they blend straight into its pixels; otherwise they hand JUCE an image that only needs
    a plain blit, or leave the fill to JUCE. The picture is the same (within a fraction of a
    device pixel of placement, and a level or two of rounding). Message thread (paint code). */
namespace SkinLayerRaster
{
    /** While alive, the helpers called with this graphics context blend into the image it draws
        into. userToDevice maps the context's user space onto the image's pixels and must be a
        scale and a translation; the context's clip must be the whole image when the target is
        made (Clip narrows both together). At most one target at a time. */
    class DeviceTarget
    {
    public:
        DeviceTarget (juce::Graphics& g, juce::Image& image, juce::AffineTransform userToDevice);

        /** A target whose context is clipped to that rectangle of the image's pixels. */
        DeviceTarget (juce::Graphics& g, juce::Image& image, juce::AffineTransform userToDevice, juce::Rectangle<int> deviceClip);
        ~DeviceTarget();

        /** The target for that context, or nothing. */
        static DeviceTarget* find (juce::Graphics& g) noexcept;

        juce::Image& getImage() const noexcept                 { return image; }
        const juce::AffineTransform& getTransform() const noexcept { return transform; }
        juce::Rectangle<int> getClip() const noexcept           { return clip; }

        /** The device pixels that a rectangle in user space touches, within the clip. */
        juce::Rectangle<int> toDevice (juce::Rectangle<float> area) const noexcept;

    private:
        friend class Clip;

        juce::Graphics& graphics;
        juce::Image& image;
        juce::AffineTransform transform;
        juce::Rectangle<int> clip;
        DeviceTarget* previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (DeviceTarget)
    };

    /** Saves the context's state and reduces its clip to the rectangle, and the target's clip the
        same way (JUCE clips to the smallest device rectangle holding the transformed one). */
    class Clip
    {
    public:
        Clip (juce::Graphics& g, juce::Rectangle<int> area);
        ~Clip();

    private:
        juce::Graphics::ScopedSaveState state;
        DeviceTarget* target;
        juce::Rectangle<int> savedClip;

        JUCE_DECLARE_NON_COPYABLE (Clip)
    };

    /** Fills a rectangle with a colour, edges anti-aliased as JUCE's fillRect does. */
    void fillRect (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    /** Fills a rectangle with a vertical linear gradient from c1 at y1 to c2 at y2. */
    void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, float y1, juce::Colour c1,
                               float y2, juce::Colour c2);

    /** Fills an ellipse (in the context's current units) with a radial gradient from inner at the
        centre to outer at the given radius, edges anti-aliased. A very flat ellipse costs JUCE's
        edge tables hundreds of edges a scan line; here it costs its pixels. */
    void fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> centre, float radius,
                      juce::Colour inner, juce::Colour outer);

    /** fillEllipse with any radial gradient (its first point is the centre, its second on the
        radius). */
    void fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, const juce::ColourGradient& gradient);

    /** fillEllipse of the disc of that radius around the gradient's centre. */
    void fillRadialDisc (juce::Graphics& g, juce::Point<float> centre, float radius,
                         juce::Colour inner, juce::Colour outer);

    /** Draws a small image stretched over the area with bilinear interpolation, at an opacity.
        The stretched pixels are kept until the source's generation or the device size changes, so
        a picture that is drawn several times per frame is stretched only once. */
    void drawStretched (juce::Graphics& g, const juce::Image& source, int sourceGeneration,
                        juce::Rectangle<float> area, float opacity = 1.0f);
}
