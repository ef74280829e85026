/*
 * Paints JUCE's standard widgets in the theme's colours and supplies their fonts, typefaces and
 * graphics context. The palette is copied into members and JUCE's colour ids, which the drawing
 * methods read back; button backgrounds take their fill from the palette itself. A holder installs
 * the look-and-feel as JUCE's default for as long as it lives, and one shared holder is handed out
 * to callers while somebody still owns it.
 */
#include "ui/look/OrvantisLookAndFeel.h"

#include "ui/look/DirectCopyRenderer.h"

#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    // Styles whose value runs along x. The rest count as vertical, so a new horizontal style has
    // to be added here or its track and thumb are laid out the wrong way round.
    bool isHorizontalStyle (juce::Slider::SliderStyle style) noexcept
    {
        return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    }

    // The weak pointer lets the look-and-feel die with its last user instead of being kept until
    // the process ends; the lock guards the pointer.
    struct LookAndFeelCache
    {
        juce::SpinLock lock;
        std::weak_ptr<OrvantisLnfHolder> current;
    };

    LookAndFeelCache& getLookAndFeelCache()
    {
        // Built on the first call, which C++ makes safe when several threads arrive together.
        static LookAndFeelCache cache;
        return cache;
    }
}

//==============================================================================
void OrvantisLookAndFeel::applyThemeColours()
{
    // The members and colour ids are copies, so a palette change reaches them when this runs
    // again.
    const auto& p = currentPalette;
    backgroundColour = p.background;
    gridColour = p.grid;
    outlineColour = p.outline;
    accentColour = p.accent;
    textColour = p.text;
    dimTextColour = p.textDim;
    panelColour = p.panel;

    using namespace juce;
    setColour (ResizableWindow::backgroundColourId, backgroundColour);
    setColour (Slider::thumbColourId, accentColour);
    setColour (Slider::trackColourId, outlineColour);
    setColour (Slider::backgroundColourId, gridColour);
    setColour (Slider::textBoxTextColourId, textColour);
    setColour (Slider::textBoxBackgroundColourId, panelColour);
    // A default Colour is fully transparent, so the text box gets no outline.
    setColour (Slider::textBoxOutlineColourId, Colour());
    setColour (Label::textColourId, textColour);
    setColour (ToggleButton::textColourId, textColour);
    setColour (ToggleButton::tickColourId, accentColour);
    setColour (ToggleButton::tickDisabledColourId, dimTextColour);
    setColour (ComboBox::backgroundColourId, panelColour);
    setColour (ComboBox::textColourId, textColour);
    setColour (ComboBox::outlineColourId, outlineColour);
    // The cast picks the overload that takes alpha as a byte (0x38 is 56 of 255, about 22 %); a
    // plain int would be ambiguous between it and the float one.
    setColour (ComboBox::buttonColourId, accentColour.withAlpha ((uint8) 0x38));
    setColour (ComboBox::arrowColourId, accentColour.brighter (0.35f));
    setColour (PopupMenu::backgroundColourId, backgroundColour.brighter (0.08f));
    setColour (PopupMenu::textColourId, textColour);
    setColour (PopupMenu::highlightedBackgroundColourId, accentColour.withAlpha ((uint8) 0x4c));
    setColour (PopupMenu::highlightedTextColourId, textColour);
    setColour (AlertWindow::backgroundColourId, backgroundColour);
    setColour (AlertWindow::textColourId, textColour);
    setColour (AlertWindow::outlineColourId, panelColour);
    setColour (TextEditor::backgroundColourId, panelColour);
    setColour (TextEditor::textColourId, textColour);
    setColour (TextEditor::highlightColourId, accentColour.withAlpha ((uint8) 0x66));
    setColour (TextEditor::outlineColourId, outlineColour);
    setColour (TextEditor::focusedOutlineColourId, accentColour);
    setColour (ListBox::backgroundColourId, panelColour);
    setColour (ListBox::textColourId, textColour);
    setColour (ListBox::outlineColourId, outlineColour);
    setColour (TextButton::buttonColourId, accentColour);
    setColour (TextButton::textColourOffId, textColour);
    setColour (TextButton::textColourOnId, textColour);
}

//==============================================================================
juce::Typeface::Ptr OrvantisLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = Typography::getEmbeddedTypefaceForFont (font))
        return face;

    // No embedded face fits: ask JUCE for the installed monospace family, on a copy that keeps the
    // font's style and height.
    auto installed = font;
    installed.setTypefaceName (Typography::getMonospaceFamily());
    return juce::LookAndFeel::getTypefaceForFont (installed);
}

void OrvantisLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    // The colour passed in is ignored, so setting TextButton::buttonColourId does not change this
    // fill.
    auto fill = skinFillColour (currentPalette.controlFill);
    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.1f);

    g.setColour (fill);
    // Inset by half a pixel on each side: a width of 100 is filled from 0.5 to 99.5. The jmax
    // keeps an empty button from giving a negative size.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (button.getWidth() - 1, 0),
                            (float) juce::jmax (button.getHeight() - 1, 0), 4.0f);
}

void OrvantisLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (Typography::makeBoldFont (14.0f));
    g.setColour (accentColour);
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1);
}

void OrvantisLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A button 16 pixels high gets a size of 12 and a tick box of 13.2, and its text starts at 13
    // + 10 = 23. From a height of 20 the size stays at 15.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (Typography::makeFont (fontSize * Typography::textScale));

    // This changes the opacity of the colour already set, so it must come after setColour. The
    // tick box is not dimmed.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void OrvantisLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                       bool ticked, bool, bool, bool)
{
    g.setColour (gridColour);
    g.fillRoundedRectangle (x, y, w, h, 3.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // Leaves 4 pixels around the tick; a box under 8 pixels gives an empty area, not a
        // negative one. The tick is stretched to the area without keeping its proportions.
        const juce::Rectangle<float> area (x + 4.0f, y + 4.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 8.0f, 0.0f));
        g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
    }
}

//==============================================================================
int OrvantisLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Half the size across the track, at most 12: a horizontal slider 20 pixels high gives 10, one
    // 40 high gives 12.
    const int thickness = isHorizontalStyle (slider.getSliderStyle()) ? slider.getHeight() : slider.getWidth();
    return juce::jmin (12, (int) (0.5f * (float) thickness));
}

void OrvantisLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    using juce::Point;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    using Style = juce::Slider::SliderStyle;
    const bool horizontal = isHorizontalStyle (style);

    // Bars are a plain fill with no track or thumb. The vertical one grows up from the bottom:
    // with y = 0, height 100 and a position of 30 it fills 30 to 100.
    if (style == Style::LinearBar || style == Style::LinearBarVertical)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        if (horizontal)
            g.fillRect (juce::Rectangle<float> (fx, fy + 0.5f, sliderPos - fx, fh - 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (fx + 0.5f, sliderPos, fw - 1.0f, fy + fh - sliderPos));
        return;
    }

    const bool twoValue = style == Style::TwoValueHorizontal || style == Style::TwoValueVertical;
    const bool threeValue = style == Style::ThreeValueHorizontal || style == Style::ThreeValueVertical;
    // A quarter of the size across the track, up to 6: 16 pixels give 4, and 24 or more give 6.
    const auto trackWidth = juce::jmin (6.0f, horizontal ? fh * 0.25f : fw * 0.25f);

    // The start is the minimum end: left for a horizontal track and bottom for a vertical one,
    // since y grows downwards.
    const Point<float> start (horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fy + fh);
    const Point<float> end (horizontal ? fx + fw : start.x, horizontal ? start.y : fy);
    const juce::PathStrokeType stroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (gridColour);
    g.strokePath (background, stroke);

    Point<float> minPoint, maxPoint, thumbPoint;
    if (twoValue || threeValue)
    {
        minPoint = horizontal ? Point<float> (minSliderPos, fh * 0.5f) : Point<float> (fw * 0.5f, minSliderPos);
        maxPoint = horizontal ? Point<float> (maxSliderPos, fh * 0.5f) : Point<float> (fw * 0.5f, maxSliderPos);
        thumbPoint = horizontal ? Point<float> (sliderPos, fh * 0.5f) : Point<float> (fw * 0.5f, sliderPos);
    }
    else
    {
        minPoint = start;
        maxPoint = horizontal ? Point<float> (sliderPos, fy + fh * 0.5f) : Point<float> (fx + fw * 0.5f, sliderPos);
    }

    juce::Path value;
    value.startNewSubPath (minPoint);
    // With three values the filled part ends at the middle one, with two at the upper one; with a
    // single value maxPoint is the slider's position.
    value.lineTo (threeValue ? thumbPoint : maxPoint);
    g.setGradientFill (juce::ColourGradient (accentColour.brighter (0.3f), minPoint, accentColour, maxPoint, false));
    g.strokePath (value, stroke);

    if (! twoValue)
    {
        // Used here as a diameter: 10 gives a disc 10 pixels wide with a darker one of 6 inside.
        const auto d = (float) getSliderThumbRadius (slider);
        const auto centre = threeValue ? thumbPoint : maxPoint;
        g.setColour (accentColour.brighter (0.5f));
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
        g.setColour (accentColour.darker (0.2f));
        g.fillEllipse (juce::Rectangle<float> (0.6f * d, 0.6f * d).withCentre (centre));
    }
}

void OrvantisLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float startAngle, float endAngle, juce::Slider&)
{
    // The 4 pixels taken off leave room for the arc's stroke, which reaches 2 pixels beyond the
    // radius. An area of 60 by 50 gives 25 - 4 = 21.
    const auto radius = (float) (juce::jmin (height / 2, width / 2) - 4);
    const juce::Point<float> centre ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
    // The position is a proportion from 0 to 1: from 1 to 5 radians, 0.25 gives 2.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);

    g.setColour (gridColour);
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour (accentColour);
    g.strokePath (arc, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path pointer;
    // Built around the origin, pointing up from 0.4 of the radius to the rim. It has to be rotated
    // before it is moved to the centre, or it would swing around the component's corner.
    pointer.addRectangle (-1.5f, -radius, 3.0f, radius * 0.6f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (accentColour.brighter (0.5f));
    g.fillPath (pointer);
}

juce::Label* OrvantisLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // JUCE builds the label and the slider takes ownership of it; here its font is merely scaled,
    // and left alone when the scale changes nothing.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    const auto font = label->getFont();
    const auto height = juce::jlimit (0.1f, 10000.0f, font.getHeight() * Typography::textScale);

    if (! juce::approximatelyEqual (height, font.getHeight()))
        label->setFont (font.withHeight (height));

    return label;
}

//==============================================================================
juce::Font OrvantisLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // No family name: getTypefaceForFont maps it to the embedded faces.
    return juce::Font (juce::jmin ((float) box.getHeight() * 0.85f, 16.0f * Typography::textScale));
}

juce::Font OrvantisLookAndFeel::getPopupMenuFont()
{
    // Scaled from the font's own height, so menus follow the same text scale as the other widgets.
    auto font = juce::Font (17.0f);
    return font.withHeight (font.getHeight() * Typography::textScale);
}

std::unique_ptr<juce::LowLevelGraphicsContext> OrvantisLookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                                           juce::Point<int> origin,
                                                                                           const juce::RectangleList<int>& initialClip)
{
    // This is what lets drawOpaqueImage find a DirectCopyRenderer behind a Graphics; with another
    // context it falls back to JUCE's drawing.
    return std::make_unique<DirectCopyRenderer> (imageToRenderOn, origin, initialClip);
}

//==============================================================================
OrvantisLnfHolder::OrvantisLnfHolder()
{
    // Colours come first, because installing the default makes existing components look them up
    // again.
    lookAndFeel.applyThemeColours();

    // Faces resolved before (under another default look-and-feel) stay cached by name and style:
    // drop them so that every font finds the embedded faces from now on.
    juce::Typeface::clearTypefaceCache();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

OrvantisLnfHolder::~OrvantisLnfHolder()
{
    // The default must be withdrawn while the member still exists, or JUCE would keep a pointer to
    // a destroyed object. Clearing the cache afterwards stops later fonts from getting faces
    // resolved through this one.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

std::shared_ptr<OrvantisLnfHolder> getSharedLookAndFeel()
{
    auto& cache = getLookAndFeelCache();
    // Held while the holder is built, so two threads cannot each install one. The lock is not
    // re-entrant: calling this function from the holder's constructor would spin forever.
    const juce::SpinLock::ScopedLockType lock (cache.lock);

    // Taking a strong reference under the lock keeps the holder alive for the caller; it fails
    // once the last owner has gone, and a new one is made.
    if (auto live = cache.current.lock())
        return live;

    auto holder = std::make_shared<OrvantisLnfHolder>();
    cache.current = holder;
    return holder;
}
