// The footer's hover hints: one hint for the control under the mouse, posted again only when the
// mouse crosses into another control or another zone of the MID, SIDE and GHOST pills.

#include "ui/editor/FooterBar.h"

namespace
{
    constexpr int hintPriority = 20;
}

void FooterBar::setHintManager (HintManager* manager)
{
    hintManager = manager;

    for (auto* c : std::initializer_list<juce::Component*> {
             &refPill, &ghostPill, &midPill, &sidePill, &freezePill, &holdPill, &stereoPill, &lufsPill, &spectralPill,
             &channelPill, &viewPill, &scopeScalePill, &scopeDivisionPill, &scopeSyncPill, &scopeWindowPill,
             &waterfallFftPill, &waterfallRowsPill, &sharpPill, &waterfallSchemePill })
    {
        c->removeMouseListener (this);
        c->addMouseListener (this, false);
    }
}

void FooterBar::postHint (juce::Component* control, int zone, const juce::String& keys, const juce::String& text)
{
    hoveredControl = control;
    hoveredZone = zone;
    hoverHint = hintManager->addHint (keys, text, hintPriority);
}

bool FooterBar::applyZoneRules (juce::Component* control, int x)
{
    if (control == &midPill || control == &sidePill)
    {
        const auto digit = control == &midPill ? "1" : "2";
        const auto zone = (float) x < 0.4f * (float) control->getWidth() ? 0 : 1;
        if (control != hoveredControl || zone != hoveredZone)
        {
            if (zone == 0)
                postHint (control, zone, juce::String ("CLICK | KEY Shift+") + digit, "Mute / unmute audio");
            else
                postHint (control, zone, juce::String ("CLICK | KEY ") + digit, "Show / hide display");
        }
        return true;
    }

    if (control == &ghostPill)
    {
        const auto zone = ghostPill.iconZoneEnabled && x < ghostPill.getIconZoneWidth() ? 0 : 1;
        if (control != hoveredControl || zone != hoveredZone)
        {
            if (zone == 0)
                postHint (control, zone, "CLICK | KEY R", "Listen to the reference  |  CTRL toggles");
            else
                postHint (control, zone, "CLICK | KEY G", "Show / hide the reference trace");
        }
        return true;
    }

    return false;
}

void FooterBar::applyTableHint (juce::Component* control)
{
    struct Entry { juce::Component* control; const char* keys; const char* text; };
    const Entry table[] = {
        { &viewPill, "CLICK | KEY V", "Spectrum  |  Oscilloscope  |  Waterfall" },
        { &channelPill, "CLICK | KEY Tab", "M/S  |  L/R  |  Transient  |  L+R" },
        { &freezePill, "CLICK | KEY Z", "Freeze / resume display" },
        { &holdPill, "CLICK | KEY H", "Infinite peak hold" },
        { &stereoPill, "CLICK", "Stereo metering panel" },
        { &lufsPill, "CLICK", "LUFS loudness meter  |  maximize coach" },
        { &scopeScalePill, "CLICK", "Vertical amplitude scale" },
        { &scopeDivisionPill, "CLICK", "Time division (musical)" },
        { &scopeSyncPill, "CLICK", "HOST: follows transport  |  FREE: runs on its own" },
        { &scopeWindowPill, "CLICK", "Time window (ms)" },
        { &waterfallFftPill, "CLICK", "FFT size  |  small = sharp transients, large = fine lows" },
        { &waterfallRowsPill, "CLICK", "Scroll speed (rows/sec)" },
        { &sharpPill, "CLICK", "Sharpen tones (reassignment)  |  off = plain" },
        { &waterfallSchemePill, "CLICK", "Colour scheme  |  Jet / Fire / Viridis / Mono" },
        { &spectralPill, "CLICK | KEY C", "Spectral coloring on waveform" },
    };

    if (control == &refPill)
    {
        hoverHint = hintManager->addHint ("CLICK | KEY B", ghostSourceAvailable ? "Reference panel  |  Source, file, loop"
                                                                                : "Reference panel  |  Load a file to compare",
                                          hintPriority);
        return;
    }

    for (const auto& entry : table)
        if (entry.control == control)
        {
            hoverHint = hintManager->addHint (entry.keys, entry.text, hintPriority);
            return;
        }
}

void FooterBar::mouseEnter (const juce::MouseEvent& e)
{
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    const auto x = e.getEventRelativeTo (e.eventComponent).getPosition().x;
    if (! applyZoneRules (e.eventComponent, x))
        applyTableHint (e.eventComponent);
}

void FooterBar::mouseMove (const juce::MouseEvent& e)
{
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    applyZoneRules (e.eventComponent, e.getEventRelativeTo (e.eventComponent).getPosition().x);
}

void FooterBar::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        return;

    hoverHint.reset();
    hoveredControl = nullptr;
    hoveredZone = -1;
}
