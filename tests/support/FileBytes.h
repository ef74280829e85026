#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace orvantis::test
{
    /** Writes exactly these bytes, making the folder first. */
    inline void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    /** The file's bytes as they are on disk. */
    inline std::string readBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return std::string (static_cast<const char*> (data.getData()), data.getSize());
    }
}
