/*
 * Keeps a scrolling history in a fixed image by moving the start row instead of the pixels.
 * allocate comes first, since without an image the other operations do nothing or report no data.
 * pushRow then turns dB values into levels, stores them and writes their colours, and recolour
 * repaints from the stored levels alone. draw and ringRowAt both unroll the ring from writeRow, so
 * a pixel under the pointer can be traced back to its level.
 */
#include "ui/views/waterfall/WaterfallPlotImage.h"

#include <cmath>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/views/CachedLayer.h"

namespace
{
// Rounds the edges and takes the size from them, rather than rounding the size, so that adjoining
// rectangles still meet. At scale 1.5 and phase 0, an edge at 101 becomes 151.5 and rounds to 152
// for the rectangle above and the one below alike.
juce::Rectangle<int> toDeviceRect (juce::Rectangle<int> r, float scale, juce::Point<float> phase) noexcept
{
    if (r.getWidth() < 1 || r.getHeight() < 1)
        return {};

    // Half-way values round to even, like the renderer's own pixel snapping.
    const auto round = [] (float v) { return (int) std::nearbyint (v); };
    const int x0 = round ((float) r.getX() * scale + phase.x);
    const int y0 = round ((float) r.getY() * scale + phase.y);
    const int x1 = round ((float) r.getRight() * scale + phase.x);
    const int y1 = round ((float) r.getBottom() * scale + phase.y);
    return { x0, y0, x1 - x0, y1 - y0 };
}
} // namespace

void WaterfallPlotImage::allocate (juce::Rectangle<int> newBounds, float renderScale, juce::Point<float> phase,
                                   juce::Colour background)
{
    // The position is updated even when the size is not, so a half that merely moves keeps its
    // history.
    bounds = newBounds;
    deviceBounds = toDeviceRect (newBounds, renderScale, phase);

    if (deviceBounds.getWidth() == getWidth() && deviceBounds.getHeight() == getHeight())
        return;

    if (deviceBounds.getWidth() < 1 || deviceBounds.getHeight() < 1)
    {
        // With no image the width and height read as 0 and hasLevelStore is false, which turns
        // pushRow and recolour into no-ops.
        image = {};
        levels.clear();
        rowBrightness.clear();
    }
    else
    {
        // The image is created without clearing and filled with the background on the next line.
        // The software type keeps the pixels in main memory, where pushRow and recolour write them
        // directly.
        image = juce::Image (juce::Image::RGB, deviceBounds.getWidth(), deviceBounds.getHeight(), false, juce::SoftwareImageType());
        image.clear (image.getBounds(), background);
        levels.assign ((size_t) deviceBounds.getWidth() * (size_t) deviceBounds.getHeight(), emptyLevel);
        rowBrightness.assign ((size_t) deviceBounds.getHeight(), 1.0f);
    }

    writeRow = 0;
    rowFraction = 0.0f;
}

void WaterfallPlotImage::clear (juce::Colour background)
{
    if (image.isValid())
        image.clear (image.getBounds(), background);
    // The row brightness is left alone: probeHalf reads it after a level has been found, and
    // pushRow writes both together.
    std::fill (levels.begin(), levels.end(), emptyLevel);
    writeRow = 0;
    rowFraction = 0.0f;
}

// The guard for direct access to the vectors. The fields are public, so their sizes are compared
// instead of assumed.
bool WaterfallPlotImage::hasLevelStore() const noexcept
{
    const int w = getWidth(), h = getHeight();
    return w > 0 && h > 0 && levels.size() == (size_t) w * (size_t) h && rowBrightness.size() == (size_t) h;
}

int WaterfallPlotImage::levelOf (float db, float minDb, float range, float brightness) noexcept
{
    // The brightness scales the distance above minDb. With minDb -100 and range 100, -50 dB gives
    // 0.5 and level 128 at brightness 1, and 0.75 and level 191 at brightness 1.5. A range that is
    // not positive puts everything on the floor.
    const float v = range > 0.0f ? (db - minDb) / range * brightness : 0.0f;
    // A level that is not a number (or infinite) counts as the floor rather than reach the cast.
    if (! std::isfinite (v) || v < 0.0f)
        return 0;
    return juce::jmin (255, (int) (juce::jmin (v, 1.0f) * 255.0f + 0.5f));
}

void WaterfallPlotImage::pushRow (const std::vector<float>& columns, float renderScale, float brightness, float minDb,
                                  float maxDb, const WaterfallColourTable& table)
{
    if (! hasLevelStore() || columns.size() != (size_t) getWidth())
        return;

    const int width = getWidth(), height = getHeight();
    // One row covers renderScale device rows on average: one row per component pixel at any scale.
    const float carried = renderScale + rowFraction;
    // Written as a negated test so that a NaN fails it too. The upper limit keeps the casts to int
    // in range, and dropping the fraction stops a bad scale from spoiling later rows.
    if (! (carried > 0.0f && carried < 65536.0f))
    {
        rowFraction = 0.0f;
        return;
    }

    // At scale 1.25 four calls write 1, 1, 1 and 2 rows: 5 device rows for 4 component pixels. The
    // cap at height avoids overwriting the same ring row within one call, and the rows it cuts off
    // are not carried over.
    const int deviceRows = juce::jmin (height, (int) carried);
    rowFraction = carried - (float) (int) carried;
    // Below scale 1 some calls only add to the fraction, and their columns are dropped. At 0.5
    // every second call writes a row.
    if (deviceRows == 0)
        return;

    const float range = maxDb - minDb;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int r = 0; r < deviceRows; ++r)
    {
        // One step up, with height added first so that the remainder is not negative. In a ring of
        // 4 rows, writeRow goes from 0 to 3, 2, 1 and back to 0.
        writeRow = (writeRow + height - 1) % height;
        rowBrightness[(size_t) writeRow] = brightness;

        auto* store = levels.data() + (size_t) writeRow * (size_t) width;
        auto* line = data.getLinePointer (writeRow);

        // The pointer moves by the image's own pixel stride, which need not equal the size of
        // PixelRGB.
        for (int x = 0; x < width; ++x, line += data.pixelStride)
        {
            const int level = levelOf (columns[(size_t) x], minDb, range, brightness);
            // Level and colour are written together, so a later recolour with the same table gives
            // the same pixels.
            store[x] = (std::uint16_t) level;
            *reinterpret_cast<juce::PixelRGB*> (line) = table[(size_t) level];
        }
    }
}

void WaterfallPlotImage::recolour (const WaterfallColourTable& table, juce::Colour background)
{
    if (! hasLevelStore())
        return;

    juce::PixelRGB empty;
    empty.set (juce::PixelARGB (255, background.getRed(), background.getGreen(), background.getBlue()));

    const int width = getWidth(), height = getHeight();
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* store = levels.data() + (size_t) y * (size_t) width;
        auto* line = data.getLinePointer (y);
        for (int x = 0; x < width; ++x, line += data.pixelStride)
        {
            // The empty mark lies far outside the table and has to be tested before the lookup.
            // Brightness is already part of the stored level and is not applied again.
            const auto level = store[x];
            *reinterpret_cast<juce::PixelRGB*> (line) = level == emptyLevel ? empty : table[(size_t) juce::jmin<int> (level, 255)];
        }
    }
}

void WaterfallPlotImage::draw (juce::Graphics& g, float renderScale, juce::Point<float> phase) const
{
    if (! image.isValid() || bounds.isEmpty() || ! (renderScale > 0.0f))
        return;

    const int height = getHeight();
    const int row = juce::jlimit (0, height - 1, writeRow);

    const juce::Graphics::ScopedSaveState state (g);
    // Images are drawn at the opacity of the current colour: whatever was painted before, the
    // rows are not blended with it.
    g.setOpacity (1.0f);
    // In device pixels: one image pixel on one device pixel, no resampling.
    g.addTransform (CachedLayer::layerTransform (renderScale, phase).inverted());
    // The clip must follow the transform, because deviceBounds is in device pixels.
    g.reduceClipRegion (deviceBounds);

    // Both pieces refer to the image's pixels without copying them. With height 100 and writeRow
    // 70, ring rows 70 to 99 fill the top 30 device rows and rows 0 to 69 follow below.
    const auto newest = image.getClippedImage ({ 0, row, image.getWidth(), height - row });
    drawOpaqueImage (g, newest, juce::AffineTransform::translation ((float) deviceBounds.getX(), (float) deviceBounds.getY()));

    if (row > 0)
    {
        const auto oldest = image.getClippedImage ({ 0, 0, image.getWidth(), row });
        drawOpaqueImage (g, oldest, juce::AffineTransform::translation ((float) deviceBounds.getX(), (float) (deviceBounds.getY() + height - row)));
    }
}

int WaterfallPlotImage::ringRowAt (int deviceRow) const noexcept
{
    const int height = getHeight();
    if (height <= 0)
        return 0;
    // The inverse of the two pieces in draw. With height 100 and writeRow 70, device row 40 is
    // ring row 10.
    return (juce::jlimit (0, height - 1, deviceRow) + writeRow) % height;
}

std::uint16_t WaterfallPlotImage::levelAt (int column, int ringRow) const noexcept
{
    if (! hasLevelStore() || column < 0 || column >= getWidth() || ringRow < 0 || ringRow >= getHeight())
        return emptyLevel;
    return levels[(size_t) ringRow * (size_t) getWidth() + (size_t) column];
}

WaterfallPlotImage::Peak WaterfallPlotImage::findPeakNear (int ringRow, int column, int radius) const noexcept
{
    Peak best;
    if (! hasLevelStore())
        return best;

    const int width = getWidth();
    // Cutting the search to the image also covers a column far outside it: the loop then does not
    // run and the level stays -1.
    const int from = juce::jmax (0, column - radius);
    const int to = juce::jmin (width - 1, column + radius);
    int bestDistance = 1 << 30;

    for (int x = from; x <= to; ++x)
    {
        const auto stored = levelAt (x, ringRow);
        const int level = stored == emptyLevel ? -1 : (int) stored;
        const int distance = std::abs (x - column);
        // For levels 90, 40, 40, 90, 10 in columns 8 to 12 and a search around 10, column 8 leads
        // at first and column 11 replaces it, being nearer. At equal distance the strict
        // comparison keeps the left one, which was visited first.
        if (level > best.level || (level == best.level && distance < bestDistance))
        {
            best.level = level;
            best.column = x;
            bestDistance = distance;
        }
    }
    return best;
}
