#pragma once

// STAND-IN until the reference strip is built: the fields, toggles and callbacks the editor and
// the display-state binder touch; it loads nothing and paints its background only.

#include <cmath>
#include <functional>

#include "dsp/ReferencePlayer.h"
#include "processor/ILufsSource.h"
#include "processor/OrvantisAudioProcessor.h"
#include "ui/common/HintManager.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/ToggleButton.h"

/** The reference strip above the footer. Message thread only. */
class ReferencePanel : public juce::Component
{
public:
    ReferencePanel (ReferencePlayer& player, ILufsSource& lufs) : referencePlayer (player), lufsSource (lufs)
    {
        for (auto* t : { &sidechainToggle, &fileToggle, &matchToggle })
            addAndMakeVisible (*t);
        matchToggle.setToggleState (true, juce::dontSendNotification);
    }

    void paint (juce::Graphics& g) override { paintSkinBackground (g, *this); }

    void resized() override
    {
        auto area = getLocalBounds().reduced (4, 12);
        sidechainToggle.setBounds (area.removeFromLeft (44));
        fileToggle.setBounds (area.removeFromLeft (52));
        matchToggle.setBounds (area.removeFromRight (64));
    }

    void setHintManager (HintManager* manager)
    {
        hintManager = manager;
        addMouseListener (this, true);
    }

    void loadReferenceFile (const juce::String& path) { filePath = path; }
    void clearReference() { filePath.clear(); keepSourceOnLoad = false; }
    void setLoopRegion (double startSeconds, double endSeconds) { loopStart = startSeconds; loopEnd = endSeconds; }
    void requestLoopAnalysis() { ++loopAnalysisRequests; }
    void setTrimDb (float db) { if (std::isfinite (db)) trimDb = juce::jlimit (-12.0f, 12.0f, db); }
    void updateLoudnessMatch (bool) {}

    std::function<double()> getHostSampleRate;
    std::function<void()> onStateChanged;
    std::function<void (bool)> onLoaded;
    std::function<bool()> isListeningToReference;
    std::function<void (ReferenceSource)> onSourceChanged;
    std::function<void()> onClose;

    ReferencePlayer& referencePlayer;
    ILufsSource& lufsSource;
    ToggleButton sidechainToggle { "SC", currentPalette.accent, 14.0f };
    ToggleButton fileToggle { "FILE", currentPalette.accent, 14.0f };
    ToggleButton matchToggle { "MATCH", currentPalette.accent, 14.0f };
    juce::String filePath;
    double loopStart = 0.0, loopEnd = 0.0;
    bool keepSourceOnLoad = false;
    float trimDb = 0.0f;
    int loopAnalysisRequests = 0;
    HintManager* hintManager = nullptr;
};
