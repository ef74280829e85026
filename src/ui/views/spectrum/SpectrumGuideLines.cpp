// The analyser's guide lines: the six slots reached through the settings interface, and their
// drawing inside the curve layer, pivoting at 1 kHz and tilting with the slope compensation.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumDrawing.h"

//============================================================================== guide lines
void SpectrumAnalyzer::setReferenceLineCount (int count)     { if (referenceLines.setCount (count)) markDirtyAndRepaint(); }
// Like the other one-line setters here, this dirties the curve layer only when the line set
// returns true, so a call that returns false costs no redraw.
void SpectrumAnalyzer::removeReferenceLine (int index)       { if (referenceLines.remove (index)) markDirtyAndRepaint(); }
void SpectrumAnalyzer::setSlope (int index, float s)         { if (referenceLines.setSlope (index, s)) markDirtyAndRepaint(); }
void SpectrumAnalyzer::setEnabled (int index, bool e)        { if (referenceLines.setEnabled (index, e)) markDirtyAndRepaint(); }
void SpectrumAnalyzer::setAnchorDb (int index, float db)     { if (referenceLines.setAnchorDb (index, db)) markDirtyAndRepaint(); }
void SpectrumAnalyzer::setColour (int index, juce::Colour c) { if (referenceLines.setColour (index, c)) markDirtyAndRepaint(); }
void SpectrumAnalyzer::setLabel (int index, const juce::String& l) { if (referenceLines.setLabel (index, l)) markDirtyAndRepaint(); }

// The index from the set goes back to the caller unchanged. A negative index means no line was
// added, so nothing is repainted and the caller must not use it as a slot.
int SpectrumAnalyzer::addReferenceLine()
{
    const int index = referenceLines.add();
    if (index >= 0)
        markDirtyAndRepaint();
    return index;
}

//============================================================================== drawing
float SpectrumAnalyzer::referenceLineFrequency (float t) const noexcept
{
    // The negated comparison also sends a NaN width down this exit, which a plain "<= 0" test
    // would let through.
    if (! (plotArea.getWidth() > 0.0f))
        return axis.minHz;

    // t is the fraction of the way across the plot. A linear axis steps by equal hertz, a
    // logarithmic one by equal octaves: with minHz 20 and log2Span 10, t = 0.5 gives 20 * 2^5 =
    // 640 Hz.
    const float f = axis.isLinear() ? axis.minHz + (axis.maxHz - axis.minHz) * t
                                    : axis.minHz * std::exp2 (t * axis.log2Span);
    // Rounding in exp2 can carry t = 1 slightly past maxHz, so the result is held on the axis.
    return juce::jlimit (axis.minHz, axis.maxHz, f);
}

// The logarithm is zero at 1000 Hz, so the level there is anchorDb whatever the slope. With
// anchorDb -20, slope -3 and slopeDb 4.5, 4000 Hz lies two octaves up and gives -20 + 1.5 * 2 =
// -17 dB. hz must be above zero.
float SpectrumAnalyzer::referenceLineLevel (const ReferenceLine& line, float hz) const noexcept
{
    return line.anchorDb + (line.slope + slopeDb) * std::log2 (hz / 1000.0f);
}

// The caller chooses where the curve area starts through top, while its height comes from
// curveHeight(), so the two must describe the same area.
void SpectrumAnalyzer::drawReferenceLines (juce::Graphics& g, float top)
{
    const float w = plotArea.getWidth();
    const float h = curveHeight();

    for (int i = 0; i < referenceLines.getCount(); ++i)
    {
        const auto& line = referenceLines[i];
        if (! line.enabled)
            continue;

        juce::Path path;
        bool inPiece = false;

        // The inclusive end makes 257 points, with t running from exactly 0 to exactly 1. Sampling
        // is needed because a constant slope per octave is straight on a logarithmic axis but
        // bends on a linear one.
        for (int j = 0; j <= 256; ++j)
        {
            const float f = referenceLineFrequency ((float) j / 256.0f);
            const float x = plotArea.getX() + frequencyToX (axis, f, w);
            const float y = top + dbToY (axis, referenceLineLevel (line, f), h);

            // A point outside the band ends the piece: a line is never drawn along an edge.
            if (y < top - 1.0f || y > top + h + 1.0f)
            {
                // Clearing the flag makes the next visible point open a new sub-path instead of
                // being joined across the gap.
                inPiece = false;
                continue;
            }

            if (inPiece)
                path.lineTo (x, y);
            else
                path.startNewSubPath (x, y);
            inPiece = true;
        }

        // A line that stays outside the level range leaves the path empty and is skipped.
        if (! path.isEmpty())
            SpectrumDrawing::strokeSnappedPath (g, path, line.colour.withAlpha ((juce::uint8) 217), {}, 1.0f);
    }
}

void SpectrumAnalyzer::drawReferenceLegend (juce::Graphics& g)
{
    struct Entry { float y; int index; };
    std::array<Entry, ReferenceLineSet::maxLines> entries {};
    int count = 0;

    // Lines of different slope can cross, so their order depends on where it is measured; here it
    // is 3% in from the left edge.
    const float f = referenceLineFrequency (0.03f);
    for (int i = 0; i < referenceLines.getCount(); ++i)
    {
        const auto& line = referenceLines[i];
        // y serves only as the sort key. The label's drawing position comes from its rank after
        // sorting.
        if (line.enabled && line.label.isNotEmpty())
            entries[(size_t) count++] = { plotArea.getY() + dbToY (axis, referenceLineLevel (line, f), curveHeight()), i };
    }

    if (count == 0)
        return;

    // Listed in the order the lines cross the left part of the plot, top first.
    std::stable_sort (entries.begin(), entries.begin() + count, [] (const Entry& a, const Entry& b) { return a.y < b.y; });

    g.setFont (Typography::makeFont (14.0f * Typography::textScale));
    for (int k = 0; k < count; ++k)
    {
        const auto& line = referenceLines[entries[(size_t) k].index];
        g.setColour (line.colour.withAlpha ((juce::uint8) 230));
        // Rows are 17 px apart starting 4 px below the plot's top, so the third label starts at 4
        // + 34 = 38 px. Text wider than 44 px is shortened with an ellipsis.
        g.drawText (line.label, juce::Rectangle<float> (plotArea.getX() + 4.0f, plotArea.getY() + 4.0f + 17.0f * (float) k, 44.0f, 16.0f),
                    juce::Justification::centredLeft, true);
    }
}
