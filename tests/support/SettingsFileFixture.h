#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/SettingsStore.h"

namespace orvantis::test
{

/** Starts every case with no settings file and an empty keyboard-shortcut cache, and writes or
    reads the file's raw XML without going through the store. */
class SettingsFileFixture : public ::testing::Test
{
protected:
    void SetUp() override    { clearSettings(); }
    void TearDown() override { clearSettings(); }

    static void clearSettings()
    {
        getSettingsFile().deleteRecursively();
        resetKeyboardShortcutsCache();
    }

    /** Replaces the file by JUCE's properties XML holding exactly these keys and texts. */
    static void writeRawSettings (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        writeRawSettings (std::vector<std::pair<const char*, const char*>> (values));
    }

    static void writeRawSettings (const std::vector<std::pair<const char*, const char*>>& values)
    {
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, text] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", text);
        }

        const auto file = getSettingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (root.writeTo (file));
    }

    /** The stored text of a key as it is on disk, or a null var when the key is absent. */
    static juce::var rawValue (const juce::String& key)
    {
        if (auto xml = juce::parseXML (getSettingsFile()))
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");

        return {};
    }
};

} // namespace orvantis::test
