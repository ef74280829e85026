#pragma once

#include <cstdlib>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own dispatcher of one queued message (Linux message loop); modal loops are off in this
// build, so tests deliver asynchronous callbacks through it.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orvantis::test
{

/** A mouse event of the main mouse source at (x, y) in the component, as JUCE would deliver it. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, float x, float y,
                                        juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, { x, y }, now, 1, false);
}

/** A press and release at (x, y) with the modifier keys given. */
inline void clickAt (juce::Component& component, float x, float y, juce::ModifierKeys modifiers = {})
{
    component.mouseDown (makeMouseEvent (component, x, y, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier)));
    component.mouseUp (makeMouseEvent (component, x, y, modifiers));
}

/** Delivers every message already queued (asynchronous menu results, async updates). */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** The component painted into a fresh transparent ARGB image of its size. */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** The component painted at a device scale, as a window of that scale paints it: a holder of
    scale x its size carries it under a scale transform. The image has the given format and, when
    a fill is given, is filled with it first, so that pixels the paint leaves alone show. */
inline juce::Image paintAtScale (juce::Component& component, float scale, juce::Image::PixelFormat format = juce::Image::ARGB,
                                 std::optional<juce::Colour> fill = {})
{
    juce::Component holder;
    holder.setSize (juce::roundToInt ((float) component.getWidth() * scale), juce::roundToInt ((float) component.getHeight() * scale));
    holder.addAndMakeVisible (component);
    component.setTransform (juce::AffineTransform::scale (scale));
    juce::Image image (format, holder.getWidth(), holder.getHeight(), true);
    {
        juce::Graphics g (image);
        if (fill.has_value())
            g.fillAll (*fill);
        holder.paintEntireComponent (g, false);
    }
    holder.removeChildComponent (&component);
    component.setTransform ({});
    return image;
}

/** A 10 x 10 icon filled opaque black, as icons are authored. */
inline const juce::String blackSquareSvg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                                          R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)");

/** True when every channel, alpha included, differs by at most tolerance. */
inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels of the image within area that are within tolerance of the colour (alpha included). */
inline int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance,
                            juce::Rectangle<int> area = { 0, 0, 1 << 20, 1 << 20 })
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

/** How many pixels of two images of one size differ at all. */
inline int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    return differing;
}

} // namespace orvantis::test
