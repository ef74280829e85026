// PLACEHOLDER: the "Guidelines" page comes later; this holds its constructor input so the panel can
// build it in its place.
#pragma once

#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;

/** The analyser's guide lines. Message thread only. */
class RefLinesTab : public PreferenceTab
{
public:
    explicit RefLinesTab (ISpectrumDisplaySettings& displaySettings) : settings (&displaySettings) {}

    ISpectrumDisplaySettings* settings;
};
