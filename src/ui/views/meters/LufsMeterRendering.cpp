/*
 * Paints the whole meter from the stored layout and the last polled readings, changing neither.
 * The background and separator go first, then the target label, the bar, the readouts and the
 * trackers on top. Each figure is picked for the current unit, given its text and colour, and
 * passed to the drawing functions by row index, so the arrays built here must keep the order of
 * the layout's rows.
 */
#include "ui/views/meters/LufsMeterPanel.h"

#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/meters/LufsMeterDrawing.h"
#include "ui/views/meters/LufsMeterFormat.h"

namespace
{
const char* unitName (LoudnessUnit unit) noexcept
{
    return unit == LoudnessUnit::lu ? "LU" : unit == LoudnessUnit::dbfs ? "dBFS" : "LUFS";
}
} // namespace

void LufsMeterPanel::render (juce::Graphics& g)
{
    using namespace LufsMeterFormat;
    using LufsMeterDrawing::RowContent;

    paintSkinBackground (g, *this);

    g.setColour (currentPalette.outline);
    g.fillRect (0, layout.separatorY, getWidth(), 1);

    if (unit == LoudnessUnit::lu)
        LufsMeterDrawing::drawTargetLabel (g, layout.targetLabelArea, getTargetLabelText());

    const bool relative = unit == LoudnessUnit::lu;
    // Only the text turns relative; the colours are judged on the reading itself. With a target of
    // -7.0, a reading of -5.5 shows "+1.5" in LU but is coloured as -5.5, which is amber.
    auto levelText = [&] (float reading) { return relative ? relativeText (reading, target) : absoluteText (reading); };

    const float shortTerm = readings.shortTermFigure (unit);
    const float integrated = readings.integratedFigure (unit);
    const juce::String unitText (unitName (unit));

    const std::array<RowContent, 3> trackers {
        RowContent { "MOMENTARY MAX", levelText (readings.maxMomentaryFigure (unit)), unitText, loudnessColour (readings.maxMomentaryFigure (unit)) },
        RowContent { "SHORT TERM MAX", levelText (readings.maxShortTermFigure (unit)), unitText, loudnessColour (readings.maxShortTermFigure (unit)) },
        RowContent { "PEAK MAX", absoluteText (readings.maxPeak), "dB", peakColour (readings.maxPeak) }
    };
    // The bar's mark needs numbers rather than texts, so the figures are listed again in the order
    // of trackers; selectedTracker indexes both arrays.
    const std::array<float, 3> trackerFigures { readings.maxMomentaryFigure (unit), readings.maxShortTermFigure (unit), readings.maxPeak };

    LufsMeterDrawing::BarContent bar;
    bar.scaleMin = scaleMin;
    bar.scaleMax = scaleMax;
    bar.level = shortTerm;
    bar.integrated = integrated;
    bar.relative = relative;
    bar.target = target;
    // A selection of -1 fails this test and leaves the bar without a mark.
    if (selectedTracker >= 0 && selectedTracker < 3)
    {
        bar.markSelected = true;
        bar.markValue = trackerFigures[(size_t) selectedTracker];
        bar.markColour = trackers[(size_t) selectedTracker].valueColour;
    }
    LufsMeterDrawing::drawBar (g, layout.barArea, bar);

    // The first two rows follow the chosen unit. The others go through absoluteText even in LU,
    // since a range, a dynamics figure or an offset has no meaning relative to the target.
    const std::array<RowContent, 7> readouts {
        RowContent { "SHORT TERM", levelText (shortTerm), unitText, loudnessColour (shortTerm) },
        RowContent { "INTEGRATED", levelText (integrated), unitText, loudnessColour (integrated), true },
        RowContent { "LOUDNESS RANGE", absoluteText (readings.loudnessRange), "LU", currentPalette.textBright },
        RowContent { "DYNAMICS", absoluteText (readings.psr), "LU", dynamicsColour (readings.psr) },
        RowContent { "AVG DYNAMICS", absoluteText (readings.plr), "LU", dynamicsColour (readings.plr) },
        RowContent { "CREST", absoluteText (readings.crest), "dB", dynamicsColour (readings.crest) },
        RowContent { "DC OFFSET", absoluteText (readings.dcOffset), "dB", dcColour (readings.dcOffset) }
    };

    // The first two get the large fonts to match the two taller rows that the layout puts above
    // its gap.
    for (size_t i = 0; i < readouts.size(); ++i)
        LufsMeterDrawing::drawReadout (g, layout.readoutRows[i], readouts[i],
                                       i < 2 ? LufsMeterDrawing::largeReadoutFonts : LufsMeterDrawing::smallReadoutFonts);

    for (size_t i = 0; i < trackers.size(); ++i)
        LufsMeterDrawing::drawTracker (g, layout.trackerRows[i], trackers[i], selectedTracker == (int) i);
}
