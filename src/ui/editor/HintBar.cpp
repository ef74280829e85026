/*
 * Draws a hint line with a row of five drop-down pills at its right, and turns hovering over a
 * pill into a hint. The order of pills() is the shared index: resized() places each pill and
 * stores its caption area by it, paint() draws the captions into those areas, and the mouse
 * handlers look up the hover text by it. The text on show comes in through setHint(), while hover
 * hints go out to the hint manager.
 */
#include "ui/editor/HintBar.h"

#include "state/DisplayStateValues.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    // This table and the next follow the order of pills(), so a pill that is added or moved needs
    // the same change in all three.
    constexpr const char* captions[] { "FFT", "OVL", "DCY", "SLP", "SMT" };

    constexpr const char* hoverTexts[] { "FFT size  |  large = fine lows",
                                         "FFT overlap  |  higher = smoother, more CPU",
                                         "Peak decay speed",
                                         "Spectrum tilt (dB/oct)",
                                         "Octave smoothing" };

    /** Right margin, pill width and the 116 px stride of one pill, caption and divider group. */
    constexpr int pillRightInset = 84, pillWidth = 64, pillHeight = 20, groupStride = 116;
    // Offsets run from the bar's right edge to an item's left edge. In a bar 1000 px wide, group 0
    // has its divider at 872 to 884, its caption at 884 to 912 and its pill at 916 to 980.
    constexpr int captionOffset = 116, captionWidth = 28, dividerOffset = 128, dividerWidth = 12;
    constexpr int textLeft = 12, textGapBeforeCaption = 8;

    juce::StringArray fftSizeItems()
    {
        juce::StringArray items;
        // Both ends are included, and item index 0 is the smallest order; an order of 11 would
        // read "2048".
        for (int order = DisplayStateValues::analyserMinFftOrder; order <= DisplayStateValues::analyserMaxFftOrder; ++order)
            items.add (juce::String (1 << order));
        return items;
    }

    juce::StringArray overlapItems()
    {
        juce::StringArray items;
        for (auto factor : DisplayStateValues::overlapFactors)
            items.add (juce::String (factor) + "x");
        return items;
    }
}

HintBar::HintBar()
    : fftPill (fftSizeItems(), currentPalette.controlAccent),
      overlapPill (overlapItems(), currentPalette.controlAccent),
      decayPill ({ "Off", "Fast", "Med", "Slow", "XSlow" }, currentPalette.controlAccent),
      slopePill ({ "0", "+1.5", "+3", "+4.5", "+6" }, currentPalette.controlAccent),
      smoothingPill ({ "Off", "1/3", "1/6", "1/12" }, currentPalette.controlAccent)
{
    // The quick pills stand out from the footer's controls in the highlight colour.
    for (auto* pill : pills())
    {
        pill->accentColour = juce::Colour (currentPalette.accent);
        pill->repaint();
        addAndMakeVisible (*pill);
    }

    for (auto& divider : dividers)
    {
        divider.verticalInset = 8.0f;
        divider.horizontalMargin = 4.0f;
        divider.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (divider);
    }

    // Clicks on the bare strip pass through to what lies behind it, while the pills still get
    // theirs.
    setInterceptsMouseClicks (false, true);
}

HintBar::~HintBar()
{
    // The pills are members and outlive this body, so the bar can still detach itself from them
    // here.
    for (auto* pill : pills())
        pill->removeMouseListener (this);
}

//==============================================================================
void HintBar::setHint (const HintManager::HintContent& content)
{
    if (content.keys == currentHint.keys && content.text == currentHint.text)
        return;

    currentHint = content;
    repaint();
}

void HintBar::setPillsVisible (bool visible)
{
    for (auto* pill : pills())
        pill->setVisible (visible);
    for (auto& divider : dividers)
        divider.setVisible (visible);
    // The captions are painted by the bar, not by the pills, so they appear or vanish only with
    // this repaint.
    repaint();
}

void HintBar::setHintManager (HintManager* manager)
{
    hintManager = manager;
    for (auto* pill : pills())
    {
        // Removing first keeps one registration per pill however often a manager is set. The bar
        // also listens with a null manager; the handlers check for that.
        pill->removeMouseListener (this);
        pill->addMouseListener (this, false);
    }
}

//==============================================================================
void HintBar::resized()
{
    const int w = getWidth(), h = getHeight();
    const int pillY = (h - pillHeight) / 2;
    auto all = pills();

    for (int k = 0; k < 4; ++k)
    {
        all[(size_t) k]->setBounds (w - pillRightInset - groupStride * k, pillY, pillWidth, pillHeight);
        captionAreas[(size_t) k] = { w - captionOffset - groupStride * k, 0, captionWidth, h };
        dividers[(size_t) k].setBounds (w - dividerOffset - groupStride * k, 0, dividerWidth, h);
    }

    // Group 4 continues the same stride: 84 + 4 * 116 = 548 and 116 + 4 * 116 = 580. It is outside
    // the loop because four dividers separate five pills.
    smoothingPill.setBounds (w - 548, pillY, pillWidth, pillHeight);
    captionAreas[4] = { w - 580, 0, captionWidth, h };

    // Divider k lies between pills k and k + 1.
    for (size_t k = 0; k < dividers.size(); ++k)
        dividers[k].setVisible (all[k]->isVisible() && all[k + 1]->isVisible());

    repaint();
}

juce::Rectangle<int> HintBar::getHintTextBounds() const
{
    const int w = getWidth();
    int limit = w;

    // Searched from the left, so the first visible pill sets the limit.
    for (auto* pill : { &smoothingPill, &slopePill, &decayPill })
    {
        if (pill->isVisible())
        {
            const auto index = pill == &smoothingPill ? 4 : (pill == &slopePill ? 3 : 2);
            limit = captionAreas[(size_t) index].getX() - textGapBeforeCaption;
            break;
        }
    }

    // Both side margins come off as well as the pill area. With w = 1000 and the smoothing pill
    // visible, the limit is 412 and the width 976 - 588 = 388; a narrow bar gives 0, which paint()
    // skips.
    const int width = juce::jmax (0, juce::jmax (w - 2 * textLeft, 0) - (w - limit));
    return { textLeft, 0, width, getHeight() };
}

juce::AttributedString HintBar::makeHintText() const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::byWord);

    if (currentHint.keys.isNotEmpty())
        text.append (currentHint.keys + "  ", Typography::makeBoldFont (12.0f), juce::Colour (currentPalette.textBright));
    if (currentHint.text.isNotEmpty())
        text.append (currentHint.text, Typography::makeFont (12.0f * Typography::textScale), juce::Colour (currentPalette.textDim));

    return text;
}

void HintBar::paint (juce::Graphics& g)
{
    // The cast picks the 0 to 255 overload of withAlpha; 0xf2 is about 95 % opaque.
    g.fillAll (juce::Colour (currentPalette.background).withAlpha ((juce::uint8) 0xf2));

    const auto box = getHintTextBounds().toFloat();
    if (box.getWidth() > 0.0f)
    {
        juce::TextLayout layout;
        layout.createLayout (makeHintText(), box.getWidth());
        // The justification in the text is horizontal only in effect, so the layout is centred by
        // hand: 14 px of text in a 24 px bar starts at y 5.
        const auto top = box.getY() + (box.getHeight() - layout.getHeight()) / 2.0f;
        layout.draw (g, { box.getX(), top, box.getWidth(), layout.getHeight() });
    }

    g.setFont (Typography::makeBoldFont (12.0f));
    g.setColour (juce::Colour (currentPalette.textDim));
    auto all = pills();
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k]->isVisible())
            g.drawText (captions[k], captionAreas[k], juce::Justification::centredRight, true);
}

//==============================================================================
int HintBar::indexOfPill (const juce::Component* component) noexcept
{
    auto all = pills();
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k] == component)
            return (int) k;
    return -1;
}

void HintBar::mouseEnter (const juce::MouseEvent& e)
{
    // The bar receives its own mouse events through the same handler, and those carry no pill.
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    const int index = indexOfPill (e.eventComponent);
    // The subscription is held in hoverHint until mouseExit() resets it.
    if (index >= 0)
        hoverHint = hintManager->addHint ("CLICK", hoverTexts[index], HintManager::hoverPriority);
}

void HintBar::mouseExit (const juce::MouseEvent& e)
{
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    if (indexOfPill (e.eventComponent) >= 0)
        hoverHint.reset();
}
