#include "standalone/OrvantisStandaloneApp.h"

#include "standalone/OrvantisStandaloneWindow.h"
#include "standalone/StandaloneSettings.h"
#include "ui/look/Typography.h"

OrvantisStandaloneApp::OrvantisStandaloneApp() = default;
OrvantisStandaloneApp::~OrvantisStandaloneApp() = default;

const juce::String OrvantisStandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String OrvantisStandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void OrvantisStandaloneApp::initialise (const juce::String&)
{
    // The font list is read while the window opens the audio device; the editor waits for it.
    Typography::startReadingInstalledFonts();
    settings = StandaloneSettings::open();
    mainWindow = std::make_unique<OrvantisStandaloneWindow> (getApplicationName(), settings.get());
    mainWindow->setVisible (true);
}

void OrvantisStandaloneApp::shutdown()
{
    // The window writes its position and the plug-in state into the settings as it goes.
    mainWindow = nullptr;
    Typography::waitForInstalledFonts();

    if (settings != nullptr)
        settings->saveIfNeeded();
    settings = nullptr;
}

void OrvantisStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // An open dialog is dismissed first; the quit comes back once it has gone.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrvantisStandaloneApp();
}
