#pragma once

#include <functional>

#include "ui/preferences/PreferenceTab.h"

/** The "System" page: consent to usage statistics, the high-resolution spectrum and the rendering
    engine. These belong to the machine, not to a project, so each choice is stored the moment it is
    made; the last two are also reported to the editor, which applies them at once. Cancel gives the
    consent back its value from when the page was built, so that consent is only ever given by a
    choice the user keeps.

    Message thread only. */
class SystemTab : public PreferenceTab
{
public:
    /** The pointers are the panel's callback members (not owned; null or empty ones are skipped). */
    SystemTab (std::function<void (bool)>* highDpiChanged, std::function<void (bool)>* rendererChanged);
    ~SystemTab() override;

    void resized() override;
    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;

    juce::ComboBox analyticsBox;
    juce::ComboBox highDpiBox;
    juce::ComboBox rendererBox;

private:
    void initialiseChoice (juce::ComboBox& box, juce::Label& label, const juce::String& caption,
                           const juce::StringArray& items, bool storedValue);
    void analyticsChosen();
    void highDpiChosen();
    void rendererChosen();

    std::function<void (bool)>* onHighDpiChanged;
    std::function<void (bool)>* onRendererChanged;
    const bool savedAnalyticsConsent;

    juce::Label analyticsLabel;
    juce::Label highDpiLabel;
    juce::Label rendererLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemTab)
};
