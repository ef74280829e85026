#include "ui/reference/ReferenceWaveform.h"

#include <algorithm>
#include <cmath>

#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr float cornerSize = 4.0f;
constexpr float minimumLoopPixels = 4.0f;
constexpr juce::uint8 loopFillAlpha = 0x1a;
constexpr juce::uint8 loopColumnAlpha = 0xd9;
constexpr juce::uint8 otherColumnAlpha = 0x59;
} // namespace

ReferenceWaveform::ReferenceWaveform()
{
    setInterceptsMouseClicks (true, false);
}

ReferenceWaveform::~ReferenceWaveform() = default;

void ReferenceWaveform::setPeaks (std::vector<float> minimum, std::vector<float> maximum, double durationSeconds)
{
    minPeaks = std::move (minimum);
    maxPeaks = std::move (maximum);
    // The two must pair up bucket by bucket; a stray tail is no overview.
    const auto n = std::min (minPeaks.size(), maxPeaks.size());
    minPeaks.resize (n);
    maxPeaks.resize (n);
    duration = std::isfinite (durationSeconds) ? durationSeconds : 0.0;
    repaint();
}

void ReferenceWaveform::setLoop (double start, double end, bool committed)
{
    const double d = duration;
    if (d <= 0.0 || ! std::isfinite (start) || ! std::isfinite (end))
        return;

    const double minLength = std::min (d, 1.0);
    const double maxLength = std::min (d, 60.0);
    const double s = start < 0.0 ? 0.0 : std::min (d - minLength, start);
    const double e = end < s + minLength ? s + minLength : std::min ({ end, s + maxLength, d });

    if (std::abs (s - loopStart) < 1e-6 && std::abs (e - loopEnd) < 1e-6 && ! committed)
        return;

    loopStart = s;
    loopEnd = e;
    repaint();

    if (onLoopChanged)
        onLoopChanged (s, e, committed);
}

void ReferenceWaveform::setLoopSilently (double start, double end)
{
    loopStart = start;
    loopEnd = end;
    repaint();
}

void ReferenceWaveform::setPlayhead (double seconds)
{
    if (! std::isfinite (seconds) || std::abs (seconds - playhead) < 1e-4)
        return;

    playhead = seconds;
    repaint();
}

void ReferenceWaveform::setStatusText (const juce::String& text)
{
    statusText = text;
    repaint();
}

//==============================================================================
float ReferenceWaveform::timeToX (double seconds) const noexcept
{
    if (duration <= 0.0)
        return 0.0f;
    return (float) (seconds / duration) * (float) getWidth();
}

double ReferenceWaveform::xToTime (float x) const noexcept
{
    if (getWidth() <= 0 || duration <= 0.0)
        return 0.0;
    return juce::jlimit (0.0, duration, (double) x / (double) getWidth() * duration);
}

ReferenceWaveform::Zone ReferenceWaveform::hitTestLoop (float x) const noexcept
{
    const float startX = timeToX (loopStart);
    const float endX = timeToX (loopEnd);

    if (std::abs (x - startX) <= edgeGrabPixels)
        return Zone::startEdge;
    if (std::abs (x - endX) <= edgeGrabPixels)
        return Zone::endEdge;
    if (x > startX && x < endX)
        return Zone::inside;
    return Zone::outside;
}

//==============================================================================
void ReferenceWaveform::mouseMove (const juce::MouseEvent& e)
{
    if (! hasFile())
    {
        setMouseCursor (onBrowse ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        return;
    }

    switch (hitTestLoop (e.position.x))
    {
        case Zone::inside:    setMouseCursor (juce::MouseCursor::DraggingHandCursor); break;
        case Zone::startEdge:
        case Zone::endEdge:   setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case Zone::outside:   setMouseCursor (juce::MouseCursor::NormalCursor); break;
    }
}

void ReferenceWaveform::mouseDown (const juce::MouseEvent& e)
{
    if (! hasFile())
    {
        if (onBrowse)
            onBrowse();
        return;
    }

    const double t = xToTime (e.position.x);

    switch (hitTestLoop (e.position.x))
    {
        case Zone::inside:    dragMode = DragMode::moving; break;
        case Zone::startEdge: dragMode = DragMode::startEdge; break;
        case Zone::endEdge:   dragMode = DragMode::endEdge; break;
        case Zone::outside:
            setLoop (t, t + (loopEnd - loopStart), true);
            dragMode = DragMode::moving;
            grabOffset = 0.0;
            return;
    }

    grabOffset = t - loopStart;
}

void ReferenceWaveform::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == DragMode::none || ! hasFile())
        return;

    const double t = xToTime (e.position.x);

    switch (dragMode)
    {
        case DragMode::moving:    setLoop (t - grabOffset, t - grabOffset + (loopEnd - loopStart), false); break;
        case DragMode::startEdge: setLoop (std::min (loopEnd - 0.001, t), loopEnd, false); break;
        case DragMode::endEdge:   setLoop (loopStart, t, false); break;
        case DragMode::none:      break;
    }
}

void ReferenceWaveform::mouseUp (const juce::MouseEvent&)
{
    if (dragMode == DragMode::none)
        return;

    dragMode = DragMode::none;
    setLoop (loopStart, loopEnd, true);
}

//==============================================================================
void ReferenceWaveform::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (skinFillColour (currentPalette.controlFill));
    g.fillRoundedRectangle (bounds, cornerSize);

    if ((minPeaks.empty() && maxPeaks.empty()) || duration <= 0.0)
    {
        if (statusText.isNotEmpty())
        {
            g.setColour (currentPalette.textDim);
            g.setFont (Typography::makeFont (12.0f * Typography::textScale));
            g.drawFittedText (statusText, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
        }
        return;
    }

    const float startX = timeToX (loopStart);
    const float loopRight = std::max (startX + minimumLoopPixels, timeToX (loopEnd));
    const auto reference = currentPalette.referencePrimaryTrace;

    g.setColour (reference.withAlpha (loopFillAlpha));
    g.fillRect (juce::Rectangle<float> (startX, 0.0f, loopRight - startX, (float) h));

    paintColumns (g, startX, loopRight);

    g.setColour (reference);
    g.fillRect (juce::Rectangle<float> (startX, 0.0f, 1.0f, (float) h));
    g.fillRect (juce::Rectangle<float> (loopRight - 1.0f, 0.0f, 1.0f, (float) h));

    if (playhead >= 0.0)
    {
        g.setColour (currentPalette.primaryTrace);
        g.fillRect (juce::Rectangle<float> (timeToX (playhead), 0.0f, 1.0f, (float) h));
    }

    g.setColour (currentPalette.outline);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) std::max (0, w - 1), (float) std::max (0, h - 1), cornerSize, 1.0f);
}

void ReferenceWaveform::paintColumns (juce::Graphics& g, float loopX, float loopRight) const
{
    const int w = getWidth();
    const int n = (int) minPeaks.size();
    if (n == 0)
        return;

    const float centre = (float) getHeight() * 0.5f;
    const float amplitude = (float) getHeight() * 0.5f - 2.0f;
    const int columns = std::max (1, w);
    const auto inLoop = currentPalette.referencePrimaryTrace.withAlpha (loopColumnAlpha);
    const auto outside = currentPalette.textDim.withAlpha (otherColumnAlpha);

    for (int i = 0; i < w; ++i)
    {
        const int first = juce::jlimit (0, n - 1, (int) ((juce::int64) i * n / columns));
        const int last = juce::jlimit (first, n - 1, (int) ((juce::int64) (i + 1) * n / columns - 1));

        float lo = 0.0f, hi = 0.0f;
        for (int b = first; b <= last; ++b)
        {
            lo = std::min (lo, minPeaks[(size_t) b]);
            hi = std::max (hi, maxPeaks[(size_t) b]);
        }

        lo = juce::jlimit (-1.0f, 1.0f, lo);
        hi = juce::jlimit (-1.0f, 1.0f, hi);
        const float top = centre - hi * amplitude;
        const float bottom = std::max (top + 1.0f, centre - lo * amplitude);

        g.setColour ((float) i >= loopX && (float) i < loopRight ? inLoop : outside);
        g.fillRect (juce::Rectangle<float> ((float) i, top, 1.0f, bottom - top));
    }
}
