// The editor at every text size in the smallest window it allows: every footer control and every
// loudness read-out keeps its whole text inside its parent. Set ORVANTIS_RENDER_DIR to keep the
// renders (textsize-*.png).

#include <cmath>
#include <functional>

#include "support/RenderOutput.h"
#include "ui/editor/EditorTestHelpers.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/ToggleButton.h"
#include "ui/look/VerticalDivider.h"
#include "ui/views/meters/LufsMeterDrawing.h"

namespace
{
using orvantis::test::EditorFixture;

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** A lower bound of what a control must have room for beside its padding: caption, icon and the
    zone line. */
float contentWidth (juce::Component& control)
{
    if (auto* toggle = dynamic_cast<ToggleButton*> (&control))
    {
        const auto caption = textWidth (Typography::makeBoldFont (toggle->fontSize), toggle->getButtonText());
        const float zoneLine = toggle->iconZoneEnabled ? 1.0f : 0.0f;
        // The icon zone's width gives its icon back; any other icon counts as the footer's
        // smallest, the 6 px dot.
        const float icon = toggle->getIconZoneWidth() > 0 ? (float) toggle->getIconZoneWidth() - 16.0f : 6.0f;
        return caption + icon + zoneLine;
    }
    if (auto* dropdown = dynamic_cast<DropdownPill*> (&control))
    {
        const auto font = Typography::makeBoldFont (14.0f);
        return textWidth (font, dropdown->getSelectedLabel()) + textWidth (font, juce::String::fromUTF8 ("\xe2\x96\xbe"))
               + 1.0f + (dropdown->hasIcon() ? dropdown->getIconSize() : 0.0f);
    }
    return 0.0f;
}

/** How much of its caption colour a control paints at its own size, against what it paints at
    its ideal width: the summed coverage of the colour over the pill's own fill, which a shift by
    a fraction of a pixel leaves alone and a caption cut short or given an ellipsis reduces. */
float inkKeptAtItsSize (juce::Component& control, juce::Colour ink, int idealWidth)
{
    auto coverage = [&] (int width)
    {
        const auto old = control.getBounds();
        control.setSize (width, old.getHeight());
        juce::Image image (juce::Image::ARGB, width, old.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            control.paintEntireComponent (g, false);
        }
        control.setBounds (old);

        // Above the caption, inside the pill: what the pill fills itself with.
        const auto fill = image.getPixelAt (width / 2, 3);
        const float dr = ink.getFloatRed() - fill.getFloatRed(), dg = ink.getFloatGreen() - fill.getFloatGreen(),
                    db = ink.getFloatBlue() - fill.getFloatBlue();
        const float span = dr * dr + dg * dg + db * db;
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const float along = ((p.getFloatRed() - fill.getFloatRed()) * dr + (p.getFloatGreen() - fill.getFloatGreen()) * dg
                                     + (p.getFloatBlue() - fill.getFloatBlue()) * db) / span;
                sum += juce::jlimit (0.0f, 1.0f, along);
            }
        return sum;
    };

    const auto roomy = coverage (juce::jmax (control.getWidth(), idealWidth));
    return roomy > 0.0 ? (float) (coverage (control.getWidth()) / roomy) : 1.0f;
}

juce::Colour inkOf (juce::Component& control)
{
    if (auto* dropdown = dynamic_cast<DropdownPill*> (&control))
        return dropdown->accentColour;
    auto& toggle = dynamic_cast<ToggleButton&> (control);
    const bool on = (toggle.iconZoneEnabled || toggle.iconActiveLook) ? toggle.active : toggle.getToggleState();
    return on ? currentPalette.text : currentPalette.textDim;
}

/** The way a user switches: the footer's view pill. */
void switchView (OrvantisAudioProcessorEditor& e, int view)
{
    auto& pill = e.getFooter().viewPill;
    pill.setSelectedIndex (view);
    pill.onChange (view);
}

class EditorTextSize : public EditorFixture
{
protected:
    static void keep (const juce::Image& image, const juce::String& name)
    {
        orvantis::test::keepRenderedImage (image, "textsize-" + name + ".png");
    }

    void setTextScale (float scale)
    {
        Typography::setTextScale (scale);
        editor->applyTextScaleChange();
    }

    /** Every control of the row inside the bar, in order without overlap, dividers with room for
        their line and every caption whole. */
    void expectFooterWhole (const std::string& what)
    {
        auto& footer = editor->getFooter();
        SCOPED_TRACE (what);
        int previousRight = 0;
        for (auto* control : footer.getRowItems())
        {
            if (control == nullptr)
                continue;
            const auto bounds = control->getBounds();
            const auto name = control->getName().isNotEmpty() ? control->getName()
                            : dynamic_cast<juce::Button*> (control) != nullptr ? dynamic_cast<juce::Button*> (control)->getButtonText()
                            : dynamic_cast<DropdownPill*> (control) != nullptr ? dynamic_cast<DropdownPill*> (control)->getSelectedLabel()
                                                                                : juce::String ("divider");
            SCOPED_TRACE (name.toStdString() + " at " + bounds.toString().toStdString());

            EXPECT_GE (bounds.getX(), previousRight);
            EXPECT_LE (bounds.getRight(), footer.getWidth());
            EXPECT_GE (bounds.getY(), 0);
            EXPECT_LE (bounds.getBottom(), footer.getHeight());
            previousRight = bounds.getRight();

            if (auto* divider = dynamic_cast<VerticalDivider*> (control))
            {
                EXPECT_GE ((float) bounds.getWidth(), 2.0f * divider->horizontalMargin + 1.0f);
                EXPECT_GT (orvantis::test::countPixelsNear (orvantis::test::paintToImage (*divider), currentPalette.outline, 8), 8);
                continue;
            }

            EXPECT_GE ((float) bounds.getWidth(), std::floor (contentWidth (*control)));
            if (control->isVisible())
            {
                EXPECT_GE (inkKeptAtItsSize (*control, inkOf (*control), FooterBar::getItemWidth (*control)), 0.995f);
            }
        }
    }

    /** Rows inside the panel, each row's label on its top line and its value and unit, as the
        row draws them (a line centred below the label), within the row's height and the
        panel's width beside the bar; the unit pills show their whole captions. */
    void expectLoudnessWhole (const std::string& what)
    {
        auto& panel = editor->getMeteringColumn().getLoudnessPanel();
        SCOPED_TRACE (what);
        const auto& layout = panel.getLayout();
        const auto inside = panel.getLocalBounds();

        struct Row { juce::Rectangle<int> area; const char* label; juce::String value, unit; LufsMeterDrawing::RowFonts fonts; };
        const auto small = LufsMeterDrawing::smallReadoutFonts, large = LufsMeterDrawing::largeReadoutFonts;
        // The widest texts each row can show: a value that reads at all is above -99.5.
        const Row rows[] {
            { layout.readoutRows[0], "SHORT TERM", "-99.4", "LUFS", large },
            { layout.readoutRows[1], "INTEGRATED", "-99.4", "LUFS", large },
            { layout.readoutRows[2], "LOUDNESS RANGE", "99.4", "LU", small },
            { layout.readoutRows[3], "DYNAMICS", "99.4", "LU", small },
            { layout.readoutRows[4], "AVG DYNAMICS", "99.4", "LU", small },
            { layout.readoutRows[5], "CREST", "99.4", "dB", small },
            { layout.readoutRows[6], "DC OFFSET", "-99.4", "dB", small },
            { layout.trackerRows[0], "MOMENTARY MAX", "-99.4", "dBFS", small },
            { layout.trackerRows[1], "SHORT TERM MAX", "-99.4", "dBFS", small },
            { layout.trackerRows[2], "PEAK MAX", "-99.4", "dB", small },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (std::string (row.label) + " at " + row.area.toString().toStdString());
            EXPECT_TRUE (inside.contains (row.area));

            const auto labelFont = Typography::makeFont (row.fonts.label * Typography::textScale);
            const auto valueFont = Typography::makeBoldFont (row.fonts.value);
            const auto unitFont = Typography::makeFont (row.fonts.unit * Typography::textScale);
            const int labelLine = (int) labelFont.getHeight() + 4;

            EXPECT_LE (textWidth (labelFont, row.label), (float) row.area.getWidth());

            // The value's glyphs, with the line box centred in the space below the label.
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (valueFont, row.value, 0.0f, 0.0f);
            juce::Path outlines;
            glyphs.createPath (outlines);
            const auto ink = outlines.getBounds();
            const float below = (float) (row.area.getHeight() - labelLine);
            const float baseline = (float) (row.area.getY() + labelLine) + (below - valueFont.getHeight()) / 2.0f + valueFont.getAscent();
            EXPECT_GE (baseline + ink.getY(), (float) (row.area.getY() + labelLine) - 1.0f) << "into the label";
            EXPECT_LE (baseline + ink.getBottom(), (float) row.area.getBottom()) << "below the row";

            const float line = std::ceil (textWidth (valueFont, row.value)) + (float) row.fonts.gap + std::ceil (textWidth (unitFont, row.unit));
            const float left = (float) row.area.getX() + ((float) row.area.getWidth() - line) / 2.0f;
            EXPECT_GE (left, (float) layout.barArea.getRight());
            EXPECT_LE (left + line, (float) inside.getRight());
        }

        for (const auto unit : { LoudnessUnit::lufs, LoudnessUnit::lu, LoudnessUnit::dbfs })
        {
            auto& pill = panel.getUnitPill (unit);
            SCOPED_TRACE (pill.getButtonText().toStdString() + " pill at " + pill.getBounds().toString().toStdString());
            EXPECT_TRUE (inside.contains (pill.getBounds()));
            EXPECT_GE (inkKeptAtItsSize (pill, pill.getToggleState() ? currentPalette.textBright : pill.accentColour, pill.getIdealWidth()), 0.995f);
        }
    }

};
} // namespace

TEST_F (EditorTextSize, EveryFooterControlAndLoudnessReadOutIsWholeAtEveryTextSizeInTheSmallestWindow)
{
    struct Arrangement
    {
        const char* name;
        std::function<void (OrvantisAudioProcessorEditor&)> arrange;
    };
    const Arrangement arrangements[] {
        { "spectrum", [] (auto& e) { switchView (e, 0); } },
        { "scope-host", [] (auto& e)
          {
              switchView (e, 1);
              auto& footer = e.getFooter();
              footer.scopeSyncPill.setSelectedIndex (0);
              footer.scopeSyncPill.onChange (0);
          } },
        { "scope-free", [] (auto& e)
          {
              switchView (e, 1);
              auto& footer = e.getFooter();
              footer.scopeSyncPill.setSelectedIndex (1);
              footer.scopeSyncPill.onChange (1);
              footer.scopeWindowPill.setSelectedIndex (0);  // "200ms", the widest window
          } },
        { "waterfall", [] (auto& e) { switchView (e, 2); } },
    };

    auto& e = openEditor();
    ASSERT_EQ (e.getWidth(), 1100);
    ASSERT_EQ (e.getHeight(), 600);

    // The widest label each pill can show.
    auto& footer = e.getFooter();
    footer.scopeScalePill.setSelectedIndex (1);     // "0.75x"
    footer.scopeDivisionPill.setSelectedIndex (4);  // "1bar"
    footer.waterfallSchemePill.setSelectedIndex (2); // "VIRID"
    footer.waterfallRowsPill.setSelectedIndex (2);  // "120"

    // The strip open and the loudness meter in LU, its column at its narrowest.
    footer.refPill.onClick();
    footer.lufsPill.setToggleState (true, juce::sendNotificationSync);
    e.getMeteringColumn().getLoudnessPanel().setUnit (LoudnessUnit::lu);
    ASSERT_EQ (e.getMeteringColumn().getWidth(), 180);

    for (const bool narrowest : { false, true })
    {
        if (narrowest)
        {
            auto& divider = e.getMeteringColumn().getDivider();
            divider.mouseDown (orvantis::test::makeMouseEvent (divider, 0.0f, 10.0f));
            divider.mouseDrag (orvantis::test::makeMouseEvent (divider, 400.0f, 10.0f));
            divider.mouseUp (orvantis::test::makeMouseEvent (divider, 400.0f, 10.0f));
            ASSERT_EQ (e.getMeteringColumn().getWidth(), 160);
        }

        for (const float scale : { 1.0f, 1.15f, 1.3f })
            for (const auto& a : arrangements)
            {
                a.arrange (e);
                setTextScale (scale);
                const auto name = std::string (a.name) + "-" + juce::String (juce::roundToInt (scale * 100)).toStdString()
                                + (narrowest ? "-column160" : "");
                keep (orvantis::test::paintToImage (e), name);
                expectFooterWhole (name);
                expectLoudnessWhole (name);
            }
    }
}
