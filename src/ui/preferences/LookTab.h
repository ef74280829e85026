// PLACEHOLDER: the "Display" page comes later; this holds its constructor inputs and the "Text Size"
// choice that the panel sets when the text scale changes.
#pragma once

#include <functional>

#include "ui/look/Typography.h"
#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;
class IOscilloscopeControls;

/** Theme, scale, text size, brightness, background and layout switches. Message thread only. */
class LookTab : public PreferenceTab
{
public:
    LookTab (ISpectrumDisplaySettings& displaySettings, IOscilloscopeControls* scopeControls,
             std::function<void (float)>* uiScaleChanged, std::function<void (float)>* textScaleChanged,
             std::function<void (bool)>* bandHintsChanged, std::function<void (bool)>* pianoKeysChanged,
             std::function<void()> restyleHook)
        : settings (displaySettings), scope (scopeControls), onUiScaleChanged (uiScaleChanged),
          onTextScaleChanged (textScaleChanged), onBandHintsChanged (bandHintsChanged),
          onPianoKeysChanged (pianoKeysChanged), restyle (std::move (restyleHook))
    {
        textSizeBox.addItemList ({ "100%", "115%", "130%" }, 1);
        textSizeBox.setSelectedId (textScaleToItem (Typography::textScale), juce::dontSendNotification);
    }

    /** 1.225 and above is "130%", 1.075 and above "115%", anything else "100%". */
    static int textScaleToItem (float scale) noexcept
    {
        if (scale >= 1.225f)
            return 3;
        return scale >= 1.075f ? 2 : 1;
    }

    ISpectrumDisplaySettings& settings;
    IOscilloscopeControls* scope;
    std::function<void (float)>* onUiScaleChanged;
    std::function<void (float)>* onTextScaleChanged;
    std::function<void (bool)>* onBandHintsChanged;
    std::function<void (bool)>* onPianoKeysChanged;
    std::function<void()> restyle;

    juce::ComboBox textSizeBox;
};
