#include "ui/views/scope/ScopeRingPainter.h"

ScopeRingPainter::ScopeRingPainter (juce::Image& image, const ScopeColumnRing& ring, int c0, int c1)
{
    // Each stretch's context sees the whole logical range it holds, not only [c0, c1): a
    // stroke that reaches a column past the range lands where it would without the ring.
    const int h = image.getHeight();
    auto addStretch = [&] (int logicalStart, int storedStart, int n)
    {
        auto& g = contexts[count++].emplace (image);
        g.reduceClipRegion (storedStart, 0, n, h);
        g.setOrigin (storedStart - logicalStart, 0);
    };

    const int seam = ring.width - ring.start;
    if (c0 < seam)
        addStretch (0, ring.start, seam);
    if (c1 > seam && ring.start > 0)
        addStretch (seam, 0, ring.start);
}

void ScopeRingPainter::setColour (juce::Colour colour)
{
    for (int i = 0; i < count; ++i)
        contexts[i]->setColour (colour);
}

void ScopeRingPainter::fillPath (const juce::Path& path)
{
    for (int i = 0; i < count; ++i)
        contexts[i]->fillPath (path);
}

void ScopeRingPainter::strokePath (const juce::Path& path, const juce::PathStrokeType& stroke)
{
    for (int i = 0; i < count; ++i)
        contexts[i]->strokePath (path, stroke);
}

void ScopeRingPainter::fillRect (juce::Rectangle<float> area)
{
    for (int i = 0; i < count; ++i)
        contexts[i]->fillRect (area);
}
