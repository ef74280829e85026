#pragma once

#include <array>

#include "ui/common/HintManager.h"
#include "ui/look/DropdownPill.h"
#include "ui/look/VerticalDivider.h"

/** The 24 px strip at the bottom of the editor: the top hint of the editor's hint service on the
    left (a bold key legend, then a dim explanation), and, while the spectrum shows, five drop-down
    pills for the analyser's FFT size, overlap, decay, slope and smoothing (their choices are the
    "Display" state's tables). The bar only shows and forwards: its owner connects the pills'
    onChange. Message thread only. */
class HintBar : public juce::Component
{
public:
    HintBar();
    ~HintBar() override;

    /** Stores and repaints only when the legend or the text differs from what is shown. */
    void setHint (const HintManager::HintContent& content);
    /** Shows or hides the five pills and their dividers, then repaints. */
    void setPillsVisible (bool visible);
    /** The hint service for the pills' hover hints; the bar listens to the five pills. */
    void setHintManager (HintManager* manager);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** The pills from right to left in the bar's group order: FFT, OVL, DCY, SLP, SMT. */
    std::array<DropdownPill*, 5> pills() noexcept { return { &fftPill, &overlapPill, &decayPill, &slopePill, &smoothingPill }; }

    /** Where the hint text goes: from x 12 up to 8 px before the leftmost visible caption. */
    juce::Rectangle<int> getHintTextBounds() const;
    juce::Rectangle<int> getCaptionArea (int index) const noexcept { return captionAreas[(size_t) juce::jlimit (0, 4, index)]; }

    DropdownPill fftPill;
    DropdownPill overlapPill;
    DropdownPill decayPill;
    DropdownPill slopePill;
    DropdownPill smoothingPill;
    /** The hint on show. */
    HintManager::HintContent currentHint;
    /** Between neighbouring pills; each shows only while both its pills do. */
    std::array<VerticalDivider, 4> dividers;

private:
    int indexOfPill (const juce::Component* component) noexcept;
    juce::AttributedString makeHintText() const;

    HintManager* hintManager = nullptr;
    HintSubscription hoverHint;
    std::array<juce::Rectangle<int>, 5> captionAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintBar)
};
