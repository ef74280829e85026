/*
 * Names the standalone settings file and opens it through GatedPropertiesFile; path and open both
 * take their options from makeOptions(), so a change there moves the file and alters its format
 * together.
 */
#include "standalone/StandaloneSettings.h"

#include "io/GatedPropertiesFile.h"

namespace StandaloneSettings
{
juce::PropertiesFile::Options makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Orvantis";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File getFile()
{
    return makeOptions().getDefaultFile();
}

std::unique_ptr<juce::PropertiesFile> open()
{
    return GatedPropertiesFile::open (getFile(), makeOptions());
}
}
