#include "ui/views/meters/LufsMeterLayout.h"

namespace
{
constexpr int margin = 6;
constexpr int headerHeight = 22;
constexpr int resetSize = 18;
constexpr int pillGap = 4;
constexpr int barWidth = 48;
constexpr int minimumGap = 2;

/** PillButton's caption padding, so that the label can start where the first caption does. */
constexpr int pillTextPadding = 16;
} // namespace

void LufsMeterLayout::squeezeRows (int columnHeight, const Inputs& in, int& a, int& b, int& c, int& g) noexcept
{
    // In a column too short for the compact rows (large text with the reference strip open) the
    // last trackers would run off the panel: the gap between the blocks goes first, then the rows
    // lose a pixel at a time, small rows first, never below what their texts need.
    int excess = g + 5 * c + 2 * b + 3 * (a + 2) - columnHeight;

    while (excess > 0)
    {
        if (g > minimumGap)
        {
            --g;
            --excess;
            continue;
        }

        bool squeezed = false;
        if (c > in.smallRowMinimum)
        {
            --c;
            excess -= 5;
            squeezed = true;
        }
        if (excess > 0 && a > in.smallRowMinimum)
        {
            --a;
            excess -= 3;
            squeezed = true;
        }
        if (excess > 0 && b > in.largeRowMinimum)
        {
            --b;
            excess -= 2;
            squeezed = true;
        }
        if (! squeezed)
            return;
    }
}

float LufsMeterLayout::growth (int columnHeight) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (float) (columnHeight - 379) / 59.0f);
}

LufsMeterLayout LufsMeterLayout::compute (const Inputs& in)
{
    LufsMeterLayout l;

    auto content = juce::Rectangle<int> (0, 0, juce::jmax (0, in.width), juce::jmax (0, in.height)).reduced (margin);

    auto header = content.removeFromTop (headerHeight);
    const int hh = header.getHeight();

    {
        const int s = juce::jmin (resetSize, hh);
        const auto slice = header.removeFromRight (s);
        l.resetButton = { slice.getX() + (slice.getWidth() - s) / 2, slice.getY() + (slice.getHeight() - s) / 2, s, s };
    }

    {
        const int available = juce::jmax (0, header.getWidth() - 8);
        const int sum = in.pillIdealWidths[0] + in.pillIdealWidths[1] + in.pillIdealWidths[2];

        for (size_t i = 0; i < 3; ++i)
        {
            const int ideal = in.pillIdealWidths[i];
            const int w = sum > available ? ideal * available / juce::jmax (sum, 1) : ideal;
            const auto slot = header.removeFromLeft (w);
            l.pills[i] = { slot.getX() + (slot.getWidth() - w) / 2, slot.getY(), w, hh };
            if (i < 2)
                header.removeFromLeft (pillGap);
        }
    }

    {
        const int left = header.getX() + margin;
        const int width = juce::jmax (0, header.getWidth() - 2 * margin);
        l.targetLabelArea = { left, l.pills[0].getY(), width, l.pills[0].getHeight() };
    }

    content.removeFromTop (5);
    l.separatorY = content.getY();
    content.removeFromTop (1);
    content.removeFromTop (5);

    if (in.targetLabelWanted && ! (in.targetLabelFits && in.targetLabelFits (l.targetLabelArea.getWidth())))
    {
        auto row = content.removeFromTop (in.labelFontHeight + 4);
        const int textStart = l.pills[0].getX() + (l.pills[0].getWidth() - (in.pillIdealWidths[0] - pillTextPadding)) / 2;
        const int shift = juce::jlimit (0, row.getWidth(), textStart - row.getX());
        l.targetLabelArea = row.withTrimmedLeft (shift);
    }

    content.removeFromTop (6);
    content.removeFromBottom (6);

    l.barArea = content.removeFromLeft (barWidth);
    content.removeFromLeft (6);
    auto column = content;

    const float t = growth (column.getHeight());
    int a = juce::roundToInt (34.0f + 6.0f * t);
    int b = juce::roundToInt (44.0f + 6.0f * t);
    int c = juce::roundToInt (35.0f + 5.0f * t);
    int g = juce::roundToInt (8.0f + 4.0f * t);
    squeezeRows (column.getHeight(), in, a, b, c, g);

    l.readoutBlock = column.removeFromTop (g + 5 * c + 2 * b);
    {
        auto block = l.readoutBlock;
        l.readoutRows[0] = block.removeFromTop (b);
        l.readoutRows[1] = block.removeFromTop (b);
        block.removeFromTop (g);
        for (size_t i = 2; i < 7; ++i)
            l.readoutRows[i] = block.removeFromTop (c);
    }

    l.trackerBlock = column.removeFromBottom (3 * (a + 2));
    for (int i = 0; i < 3; ++i)
    {
        // In a column too short for both blocks the last rows run off the bottom edge rather than
        // over the readouts.
        l.trackerRows[(size_t) i] = { l.trackerBlock.getX(), l.trackerBlock.getY() + i * (a + 3), l.trackerBlock.getWidth(), a };
    }

    return l;
}
