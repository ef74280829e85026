#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>

class OrvantisStandaloneWindow;

/** The standalone program: JUCE's standalone window, menus and device dialog, with the wrapper's
    settings file opened through the settings gate (StandaloneSettings) instead of being read by
    JUCE as it stands. Message thread. */
class OrvantisStandaloneApp : public juce::JUCEApplication
{
public:
    OrvantisStandaloneApp();
    ~OrvantisStandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override            { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<OrvantisStandaloneWindow> mainWindow;
};
