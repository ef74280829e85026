/*
 * Builds and lays out a small panel with a logo, three text lines, an optional link and a close
 * button. The constructor creates the children before setting the size, and resized then places
 * them and computes the separator that paint draws. Title, logo and separator are painted rather
 * than being child components, so resized leaves room for them. Closing and opening the link are
 * passed to the owner through callbacks.
 */
#include "ui/editor/AboutPanel.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    /** The mark: five rounded bars, drawn white and re-coloured to the theme's primary trace. */
    constexpr const char* logoSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="530" height="370" viewBox="0 0 530 370"><g fill="#ffffff">)"
        R"(<rect x="0" y="50" width="70" height="270" rx="27"/>)"
        R"(<rect x="115" y="0" width="70" height="370" rx="27"/>)"
        R"(<rect x="230" y="220" width="70" height="150" rx="27"/>)"
        R"(<rect x="345" y="0" width="70" height="320" rx="27"/>)"
        R"(<rect x="460" y="220" width="70" height="150" rx="27"/>)"
        R"(</g></svg>)";

    // With these heights the name starts at 12 + 18 + 60 + 8 = 98, the separator at 176 and the
    // link at 189.
    constexpr int margin = 12;
    constexpr int titleHeight = 18, logoHeight = 60, logoGap = 8, nameHeight = 28, subtitleHeight = 20;
    constexpr int versionHeight = 18, sectionGap = 12, separatorHeight = 1, linkHeight = 20;
    constexpr int separatorInset = 32, closeWidth = 74, closeHeight = 28;

    std::unique_ptr<juce::Drawable> makeLogo()
    {
        auto xml = juce::parseXML (logoSvg);
        auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
        // replaceColour looks for exactly this white, so the fill in the SVG text must stay
        // #ffffff or the mark keeps its own colour.
        if (drawable != nullptr)
            drawable->replaceColour (juce::Colours::white, currentPalette.primaryTrace);
        return drawable;
    }

    /** The host part of "https://host[:port]" for the link's text. */
    juce::String domainOf (const juce::String& siteAddress)
    {
        // A port stays in the result, as the cut is made at the first slash after the host. An
        // address without "://" gives an empty text.
        return siteAddress.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    }
}

AboutPanel::AboutPanel (const juce::String& versionText, const juce::String& siteAddress)
    : closeButton ("Close", currentPalette.controlAccent, 14.0f),
      linkAddress (siteAddress)
{
    const float scale = Typography::textScale;
    // The label, link and logo colours are read from the palette once, here, whereas paint reads
    // it on every call. A later palette change alone therefore reaches only the painted
    // background, lines and title.
    setUpLabel (nameLabel, "Orvantis", Typography::makeBoldFont (20.0f), currentPalette.textBright);
    setUpLabel (subtitleLabel, "Spectrum Analyzer", Typography::makeFont (14.0f * scale), currentPalette.text);
    setUpLabel (versionLabel, versionText, Typography::makeFont (12.0f * scale), currentPalette.textDim);

    // The link keeps no juce::URL: it opens through onOpenLink, and copying a URL without POST
    // data into the button passes a null buffer to memcpy in JUCE 7 (UBSan stops on it).
    link.setButtonText (domainOf (siteAddress));
    link.setFont (Typography::makeFont (14.0f * scale), false, juce::Justification::centred);
    link.setColour (juce::HyperlinkButton::textColourId, currentPalette.accent);
    link.onFollow = [this]
    {
        // onOpenLink is looked up at the click, so the owner may set it after construction.
        if (onOpenLink && linkAddress.isNotEmpty())
            onOpenLink (linkAddress);
    };
    addChildComponent (link);
    // Added hidden and shown only with an address, so an empty one leaves no blank link to click.
    link.setVisible (siteAddress.isNotEmpty());

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    logo = makeLogo();

    // An opaque component must cover its whole area, which the fillAll in paint does.
    setOpaque (true);
    // Needed for keyPressed to receive Escape and Return.
    setWantsKeyboardFocus (true);
    // Comes last because a size change calls resized, which positions the children set up above.
    setSize (panelWidth, panelHeight);
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

//==============================================================================
void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.panel);

    g.setColour (currentPalette.primaryTrace);
    g.fillRect (0, 0, getWidth(), 2);

    g.setColour (currentPalette.titleText);
    g.setFont (Typography::makeBoldFont (14.0f));
    g.drawText ("About", 0, 0, getWidth(), juce::jmin (getHeight(), 30), juce::Justification::centred);

    // The logo's top of 30 equals margin + titleHeight and its 60 equals logoHeight. These
    // literals must change together with the constants, or the logo drifts from the room that
    // resized reserves. A logo that failed to load is skipped.
    if (logo != nullptr)
        logo->drawWithin (g, juce::Rectangle<int> (0, 30, getWidth(), 60).toFloat(), juce::RectanglePlacement::centred, 1.0f);

    g.setColour (currentPalette.outline);
    g.fillRect (separator);
}

void AboutPanel::resized()
{
    const int columnWidth = juce::jmax (0, getWidth() - 2 * margin);
    juce::Rectangle<int> column (margin, margin, columnWidth, juce::jmax (0, getHeight() - 2 * margin));

    // Caps each row at the height left, so in a panel that is too short the lower rows shrink to
    // nothing instead of overlapping.
    auto take = [&column] (int height) { return column.removeFromTop (juce::jmin (height, column.getHeight())); };

    take (titleHeight);
    take (logoHeight);
    take (logoGap);
    nameLabel.setBounds (take (nameHeight));
    subtitleLabel.setBounds (take (subtitleHeight));
    versionLabel.setBounds (take (versionHeight));
    take (sectionGap);
    const auto separatorRow = take (separatorHeight);
    // Inset from the panel's edges, not the column's: a width of 300 gives a line from 32 that is
    // 236 long.
    separator = { separatorInset, separatorRow.getY(), juce::jmax (0, getWidth() - 2 * separatorInset), separatorRow.getHeight() };
    take (sectionGap);
    link.setBounds (take (linkHeight));

    // Placed from the bottom edge, independent of the rows above. At a width of 300 the column is
    // 276, so x is 12 + (276 - 74) / 2 = 113.
    closeButton.setBounds (margin + (columnWidth - closeWidth) / 2, getHeight() - margin - closeHeight, closeWidth, closeHeight);
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    const bool closing = key.getKeyCode() == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::returnKey;

    // Other keys, and Escape or Return with a modifier, are left unconsumed for other handlers.
    if (! plain || ! closing)
        return false;

    if (onClose)
        onClose();
    // Consumed even when onClose is empty.
    return true;
}
