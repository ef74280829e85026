#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvantis::test
{
/** Keeps a render as "<name>.png" in the folder ORVANTIS_RENDER_DIR names; nothing without it. */
inline void keepPageRender (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace orvantis::test
