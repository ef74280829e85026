#pragma once

// STAND-IN until the hint bar is built: the shown hint and the five analyser pills with their
// dividers, in a plain row.

#include "ui/common/HintManager.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/look/VerticalDivider.h"

/** The 24 px strip at the bottom: the top hint on the left, quick analyser settings on the right.
    Message thread only. */
class HintBar : public juce::Component
{
public:
    HintBar()
    {
        for (auto* p : pills())
            addAndMakeVisible (*p);
        for (auto& d : dividers)
        {
            d.setInterceptsMouseClicks (false, false);
            addAndMakeVisible (d);
        }
    }

    void paint (juce::Graphics& g) override
    {
        paintSkinBackground (g, *this);
        auto area = getLocalBounds().withTrimmedLeft (12);
        g.setColour (currentPalette.textBright);
        g.setFont (Typography::makeBoldFont (12.0f));
        const int keysWidth = juce::roundToInt (g.getCurrentFont().getStringWidthFloat (currentHint.keys)) + 12;
        g.drawText (currentHint.keys, area.removeFromLeft (keysWidth), juce::Justification::centredLeft);
        g.setColour (currentPalette.text);
        g.setFont (Typography::makeFont (12.0f * Typography::textScale));
        g.drawText (currentHint.text, area, juce::Justification::centredLeft);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (0, 2);
        area.removeFromRight (8);
        auto all = pills();
        for (int i = (int) all.size() - 1; i >= 0; --i)
        {
            all[(size_t) i]->setBounds (area.removeFromRight (76));
            if (i > 0)
                dividers[(size_t) i - 1].setBounds (area.removeFromRight (12));
        }
    }

    /** Stores and repaints only when the legend or the text changed. */
    void setHint (const HintManager::HintContent& content)
    {
        if (content.keys == currentHint.keys && content.text == currentHint.text)
            return;
        currentHint = content;
        repaint();
    }

    void setPillsVisible (bool visible)
    {
        for (auto* p : pills())
            p->setVisible (visible);
        for (auto& d : dividers)
            d.setVisible (visible);
        repaint();
    }

    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    std::array<DropdownPill*, 5> pills() noexcept { return { &fftPill, &overlapPill, &decayPill, &slopePill, &smoothingPill }; }

    HintManager::HintContent currentHint;
    HintManager* hintManager = nullptr;
    DropdownPill fftPill { { "256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536" }, currentPalette.accent };
    DropdownPill overlapPill { { "2x", "4x", "8x", "16x", "32x", "64x" }, currentPalette.accent };
    DropdownPill decayPill { { "Off", "Fast", "Med", "Slow", "XSlow" }, currentPalette.accent };
    DropdownPill slopePill { { "0", "+1.5", "+3", "+4.5", "+6" }, currentPalette.accent };
    DropdownPill smoothingPill { { "Off", "1/3", "1/6", "1/12" }, currentPalette.accent };
    std::array<VerticalDivider, 4> dividers;
};
