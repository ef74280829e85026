/*
 * Scans a layer once into a flat list of half-open column runs [start, end), plus an index of
 * where each row's runs begin, so later readers need not touch the pixels.
 */
#include "ui/look/LayerCoverage.h"

void LayerCoverage::build (const juce::Image& layer)
{
    source = layer;
    runs.clear();
    rowStarts.clear();
    if (! layer.isValid())
        return;

    const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readOnly);
    rowStarts.reserve ((size_t) data.height + 1);

    for (int y = 0; y < data.height; ++y)
    {
        rowStarts.push_back ((int) runs.size());
        if (data.pixelFormat != juce::Image::ARGB)
        {
            runs.push_back ({ 0, data.width });
            continue;
        }

        const auto* alpha = data.getLinePointer (y) + juce::PixelARGB::indexA;
        int x = 0;
        while (x < data.width)
        {
            while (x < data.width && alpha[x * data.pixelStride] == 0)
                ++x;
            const auto start = x;
            while (x < data.width && alpha[x * data.pixelStride] != 0)
                ++x;
            if (start < x)
                runs.push_back ({ start, x });
        }
    }
    // Closing entry: a row's runs end where the next row's begin, so the last row needs a
    // successor too.
    rowStarts.push_back ((int) runs.size());
}
