/*
 * Builds the row of pills along the editor's edge, gives them their starting states and lays them
 * out for the current view. The view mode and the scope's sync choice decide which controls belong
 * to the row, and this is worked out twice: updateControlVisibility shows and hides them,
 * getRowItems lists them in order for resized. The two must agree, and a change of either choice
 * needs both the visibility update and a new layout. Widths are measured from the pills' current
 * captions, so they too hold only until a caption changes.
 */
#include "ui/editor/FooterBar.h"

#include <cmath>

#include "ui/editor/FooterIcons.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    constexpr int itemHeight = 28;
    constexpr int gapWidth = 4;
    constexpr int dividerWidth = 12;
    constexpr float iconSize = 10.0f;
    constexpr float dotSize = 6.0f;

    void setUpDivider (VerticalDivider& divider)
    {
        divider.verticalInset = 8.0f;
        divider.horizontalMargin = 4.0f;
        divider.setInterceptsMouseClicks (false, false);
    }
}

// The name always takes exactly nine characters, so the caption's length does not vary with the
// file. "kick_loop.wav" is cut to "kick_l...", six characters and three dots, while "a.wav" gets
// four trailing spaces and a nine-character name passes unchanged.
juce::String formatReferenceLabel (const juce::String& name)
{
    const auto shown = name.length() > 9 ? name.substring (0, 6) + "..." : name;
    return "REF  " + shown.paddedRight (' ', 9);
}

//==============================================================================
FooterBar::FooterBar (IChannelDisplayState* channelState, juce::AudioProcessorValueTreeState& parameterState,
                      ISpectrumControls* spectrum, IOscilloscopeControls* scope)
    : viewPill ({ "SPEC ", "SCOPE", "WTF  " }, currentPalette.accent),
      channelPill ({ "M/S", "L/R", "TRN", "L+R" }, currentPalette.accent),
      midPill ("MID  ", currentPalette.primaryTrace, 14.0f),
      sidePill ("SIDE ", currentPalette.secondaryTrace, 14.0f),
      refPill (formatReferenceLabel ("NO SOURCE"), currentPalette.accent, 14.0f),
      ghostPill ("GHOST", currentPalette.referencePrimaryTrace, 14.0f),
      freezePill ("FREEZE", currentPalette.accent, 14.0f),
      holdPill ("HOLD", currentPalette.accent, 14.0f),
      scopeScalePill ({ "0.5x", "0.75x", "1x", "2x", "5x" }, currentPalette.accent),
      scopeSyncPill ({ "HOST", "FREE" }, currentPalette.accent),
      scopeDivisionPill ({ "1/16", "1/8", "1/4", "1/2", "1bar", "2bar", "4bar", "8bar" }, currentPalette.accent),
      scopeWindowPill ({ "200ms", "500ms", "1s", "2s", "5s", "10s" }, currentPalette.accent),
      spectralPill ("SPECTRAL", currentPalette.primaryTrace, 14.0f),
      waterfallFftPill ({ "2k", "4k", "8k" }, currentPalette.accent),
      waterfallSchemePill ({ "JET", "FIRE", "VIRID", "MONO" }, currentPalette.accent),
      waterfallRowsPill ({ "30", "60", "120", "240" }, currentPalette.accent),
      sharpPill ("SHARP", currentPalette.accent, 14.0f),
      lufsPill ("LUFS", currentPalette.accent, 14.0f),
      stereoPill ("STEREO", currentPalette.primaryTrace, 14.0f),
      channelDisplayState (channelState),
      parameters (parameterState),
      spectrumControls (spectrum),
      scopeControls (scope)
{
    // The order matters: setUpControls clears onClick on three pills, so actions are assigned
    // after it, and it makes every control visible and selects the sync entry, so the visibility
    // update has to come last.
    setUpControls();
    assignActions();
    refreshColours();
    updateControlVisibility();
}

FooterBar::~FooterBar()
{
    // The parameter state keeps plain pointers to its listeners, so both registrations made in
    // setUpControls must be undone before this object goes. The hover hint is released in the
    // body, while the pills and other members still exist.
    parameters.removeParameterListener ("outputPrimaryEnable", this);
    parameters.removeParameterListener ("outputSecondaryEnable", this);
    hoverHint.reset();
}

std::array<IVisualizerControls*, 2> FooterBar::visualisers() const noexcept
{
    // Either entry may be null, since the constructor accepts null pointers for both; callers must
    // check each one.
    return { spectrumControls, scopeControls };
}

void FooterBar::setUpControls()
{
    for (auto* divider : { &viewDivider, &channelDivider, &referenceDivider, &scopeDivider, &waterfallDivider })
        setUpDivider (*divider);

    viewPill.setIcon (FooterIcons::spectrum, iconSize);
    viewPill.setSelectedIndex (0);
    channelPill.setIcon (FooterIcons::midSide, iconSize);
    channelPill.setSelectedIndex (0);

    // A click on this pill does not flip its toggle state, which changes only when code sets it.
    refPill.setClickingTogglesState (false);
    refPill.iconZoneEnabled = false;
    refPill.iconActiveLook = true;
    refPill.setToggleState (false, juce::dontSendNotification);
    refPill.setIcon (FooterIcons::sidechain, iconSize);

    // These three do not toggle themselves on a click either, so their state has to be set
    // explicitly. Clearing onClick here is why this loop must run before any actions are assigned.
    for (auto* pill : { &midPill, &sidePill, &ghostPill })
    {
        pill->setIcon (FooterIcons::speaker, iconSize);
        pill->setInactiveIcon (FooterIcons::speakerMuted);
        pill->customClickHandling = true;
        pill->setClickingTogglesState (false);
        pill->onClick = nullptr;
        pill->iconZoneEnabled = true;
    }

    if (channelDisplayState != nullptr)
    {
        midPill.setToggleState (channelDisplayState->isPrimaryVisible(), juce::dontSendNotification);
        sidePill.setToggleState (channelDisplayState->isSecondaryVisible(), juce::dontSendNotification);
    }
    syncOutputEnables();
    // The views are given the pills' states at the start, so that both show the same signals
    // before the first click.
    for (auto* v : visualisers())
        if (v != nullptr)
        {
            v->setPrimaryVisible (midPill.getToggleState());
            v->setSecondaryVisible (sidePill.getToggleState());
        }
    // Registered only after the pills have their starting states. JUCE may call a parameter
    // listener on a thread other than the message thread, so the callback must not touch
    // components directly.
    parameters.addParameterListener ("outputPrimaryEnable", this);
    parameters.addParameterListener ("outputSecondaryEnable", this);

    ghostPill.setToggleState (true, juce::dontSendNotification);

    for (auto* pill : { &lufsPill, &stereoPill, &spectralPill, &sharpPill })
        pill->setIcon (FooterIcons::dot, dotSize);
    freezePill.setIcon (FooterIcons::freeze, iconSize);
    holdPill.setIcon (FooterIcons::hold, iconSize);
    for (auto* pill : { &lufsPill, &stereoPill, &freezePill, &holdPill, &spectralPill })
        pill->setToggleState (false, juce::dontSendNotification);
    // The one pill of this group that starts switched on. Unlike the pills with a separate icon
    // zone, the whole group flips its own state when clicked.
    sharpPill.setToggleState (true, juce::dontSendNotification);
    for (auto* pill : { &lufsPill, &stereoPill, &freezePill, &holdPill, &spectralPill, &sharpPill })
        pill->setClickingTogglesState (true);

    // The starting entries are 0.75x, HOST, 1/4, 500ms, 4k, 120 and JET. Only the pills are set
    // here, so these indices must match the settings the views start with.
    scopeScalePill.setSelectedIndex (1);
    scopeSyncPill.setSelectedIndex (0);
    scopeDivisionPill.setSelectedIndex (2);
    scopeWindowPill.setSelectedIndex (1);
    waterfallFftPill.setSelectedIndex (1);
    waterfallFftPill.setIcon (FooterIcons::waterfall, iconSize);
    waterfallRowsPill.setSelectedIndex (2);
    waterfallSchemePill.setSelectedIndex (0);

    // This makes all the controls visible, including those of other views, until
    // updateControlVisibility hides the ones that do not apply.
    for (auto* c : std::initializer_list<juce::Component*> {
             &viewPill, &viewDivider, &channelPill, &midPill, &sidePill, &channelDivider, &refPill, &ghostPill,
             &referenceDivider, &freezePill, &holdPill, &scopeDivider, &scopeScalePill, &scopeSyncPill,
             &scopeDivisionPill, &scopeWindowPill, &spectralPill, &waterfallDivider, &waterfallFftPill,
             &waterfallSchemePill, &waterfallRowsPill, &sharpPill, &lufsPill, &stereoPill })
        addAndMakeVisible (c);
}

//==============================================================================
void FooterBar::refreshColours()
{
    // Each pill has an accent colour of its own, so a change of palette reaches it only through
    // this method. The colour is a plain field and assigning it draws nothing, hence the explicit
    // repaints.
    for (auto* pill : { &viewPill, &channelPill, &scopeScalePill, &scopeSyncPill, &scopeDivisionPill, &scopeWindowPill,
                        &waterfallFftPill, &waterfallSchemePill, &waterfallRowsPill })
    {
        pill->accentColour = currentPalette.accent;
        pill->repaint();
    }

    for (auto* pill : { &refPill, &freezePill, &holdPill, &sharpPill, &lufsPill })
        pill->accentColour = currentPalette.accent;
    for (auto* pill : { &midPill, &spectralPill, &stereoPill })
        pill->accentColour = currentPalette.primaryTrace;
    sidePill.accentColour = currentPalette.secondaryTrace;
    ghostPill.accentColour = currentPalette.referencePrimaryTrace;

    for (auto* pill : { &refPill, &freezePill, &holdPill, &sharpPill, &lufsPill, &midPill, &spectralPill, &stereoPill,
                        &sidePill, &ghostPill })
        pill->repaint();
    repaint();
}

void FooterBar::updateControlVisibility()
{
    // The view mode is expected to be 0, 1 or 2. Only visibility changes here; positions stay as
    // they were until resized runs again.
    const bool spectrum = viewMode == 0, scope = viewMode == 1, waterfall = viewMode == 2;
    const bool free = scopeSyncPill.selectedIndex == 1;

    holdPill.setVisible (spectrum);
    for (auto* c : std::initializer_list<juce::Component*> { &scopeDivider, &scopeScalePill, &scopeSyncPill, &spectralPill })
        c->setVisible (scope);
    // The division and window pills share one place in the row, and the sync choice shows exactly
    // one of them while the scope is up: the division for HOST, the window for FREE.
    scopeDivisionPill.setVisible (scope && ! free);
    scopeWindowPill.setVisible (scope && free);
    for (auto* c : std::initializer_list<juce::Component*> { &waterfallDivider, &waterfallFftPill, &waterfallRowsPill,
                                                            &sharpPill, &waterfallSchemePill })
        c->setVisible (waterfall);
    for (auto* c : std::initializer_list<juce::Component*> { &channelPill, &midPill, &channelDivider })
        c->setVisible (! waterfall);
    // With monoSum set the side pill is hidden but stays in getRowItems, so its space remains
    // empty and the pills after it do not move.
    sidePill.setVisible (! waterfall && ! monoSum);
    for (auto* c : std::initializer_list<juce::Component*> { &refPill, &ghostPill, &referenceDivider })
        c->setVisible (true);
}

//==============================================================================
std::vector<juce::Component*> FooterBar::getRowItems()
{
    // The order here is the order on screen, from left to right.
    std::vector<juce::Component*> row { &viewPill, &viewDivider };
    if (viewMode != 2)
        row.insert (row.end(), { &channelPill, &midPill, &sidePill, &channelDivider });
    row.insert (row.end(), { &refPill, &ghostPill, &referenceDivider, &freezePill });

    if (viewMode == 0)
        row.push_back (&holdPill);
    else if (viewMode == 1)
        row.insert (row.end(), { &scopeDivider, &scopeScalePill, &scopeSyncPill,
                                 scopeSyncPill.selectedIndex == 1 ? static_cast<juce::Component*> (&scopeWindowPill) : &scopeDivisionPill,
                                 &spectralPill });
    else
        row.insert (row.end(), { &waterfallDivider, &waterfallFftPill, &waterfallRowsPill, &sharpPill, &waterfallSchemePill });

    // The null entry stands for a stretching space, which pushes the last two pills to the right
    // end. Code that walks the row must test for it before using an entry.
    row.insert (row.end(), { nullptr, &lufsPill, &stereoPill });
    return row;
}

int FooterBar::getItemWidth (juce::Component& control)
{
    if (dynamic_cast<VerticalDivider*> (&control) != nullptr)
        return dividerWidth;
    if (auto* toggle = dynamic_cast<ToggleButton*> (&control))
        return toggle->getIdealWidth();
    // Here 32 pixels of padding go on top of the content, and 8 more with an icon. Content 50.2
    // wide with an icon gives 90.2, rounded up to 91 so that the caption is not cut. Only the
    // selected label counts, so another selection can need another width.
    if (auto* dropdown = dynamic_cast<DropdownPill*> (&control))
        return (int) std::ceil (dropdownContentWidth (*dropdown) + 32.0f + (dropdown->hasIcon() ? 8.0f : 0.0f));
    return control.getWidth();
}

float FooterBar::dropdownContentWidth (const DropdownPill& dropdown)
{
    // The embedded bold face: a bold flag added to a font made from a typeface would drop it.
    const auto font = Typography::makeBoldFont (14.0f);
    return font.getStringWidthFloat (dropdown.getSelectedLabel()) + font.getStringWidthFloat (juce::String::fromUTF8 ("\xe2\x96\xbe"))
         + 1.0f + (dropdown.hasIcon() ? dropdown.getIconSize() : 0.0f);
}

int FooterBar::getItemMinimumWidth (juce::Component& control)
{
    if (auto* toggle = dynamic_cast<ToggleButton*> (&control))
        return toggle->getMinimumWidth();
    // The same content without the padding, so the 91 of a pill with content 50.2 can shrink to
    // 51. Dividers fall through to their normal width and so have nothing to give.
    if (auto* dropdown = dynamic_cast<DropdownPill*> (&control))
        return (int) std::ceil (dropdownContentWidth (*dropdown));
    return getItemWidth (control);
}

void FooterBar::resized()
{
    const auto row = getRowItems();

    // A row wider than the bar (large text in a small window) takes the difference from the
    // pills' padding, each giving in proportion to the padding it has; captions, icons, gaps and
    // dividers keep their widths.
    std::vector<float> widths;
    // The sum must count what the layout below adds: a gap before each control but the first, and
    // none before the stretching space, which counts as zero wide.
    float wanted = 0.0f, padding = 0.0f;
    for (size_t i = 0; i < row.size(); ++i)
    {
        widths.push_back (row[i] != nullptr ? (float) getItemWidth (*row[i]) : 0.0f);
        wanted += widths.back() + (i > 0 && row[i] != nullptr ? (float) gapWidth : 0.0f);
        if (row[i] != nullptr)
            padding += widths.back() - (float) getItemMinimumWidth (*row[i]);
    }

    const float excess = wanted - (float) getWidth();
    if (excess > 0.0f && padding > 0.0f)
    {
        // With 700 wanted, 640 available and 120 of padding in the row, the share is 60 / 120 =
        // 0.5, and a pill of 91 with a minimum of 51 goes to 71. The limit of 1 stops every pill
        // at its minimum, and the test for padding above zero avoids a division by zero.
        const float share = juce::jmin (1.0f, excess / padding);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] != nullptr)
                widths[i] -= share * (widths[i] - (float) getItemMinimumWidth (*row[i]));
    }

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    bool first = true;
    for (size_t i = 0; i < row.size(); ++i)
    {
        auto* control = row[i];
        if (control == nullptr)
        {
            // As the only item with a flex factor, it takes whatever width is left over when the
            // row is narrower than the bar.
            box.items.add (juce::FlexItem().withFlex (1.0f).withHeight ((float) itemHeight));
            continue;
        }

        // Gaps are items of their own, so they come out of the same total that was summed above;
        // the first control starts flush with the left edge.
        if (! first)
            box.items.add (juce::FlexItem ((float) gapWidth, (float) itemHeight));
        first = false;
        box.items.add (juce::FlexItem (*control).withWidth (widths[i]).withHeight ((float) itemHeight));
    }

    // This sets the bounds of the controls, hidden ones in the row included, with the 28-pixel
    // items centred vertically in the bar.
    box.performLayout (getLocalBounds().toFloat());
    repaint();
}

void FooterBar::paint (juce::Graphics& g)
{
    paintSkinBackground (g, *this);
    if (getWidth() <= 0)
        return;

    // One-pixel lines along the top and bottom edges, at 76 of 255 or about 30 percent opacity,
    // drawn after the background so that it does not cover them.
    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 76));
    g.fillRect (0, 0, getWidth(), 1);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}
