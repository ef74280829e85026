#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvantis::test
{
/** Writes a rendered image as fileName (a PNG) into the folder ORVANTIS_RENDER_DIR names, so a
    person can look at it; does nothing when the variable is not set. */
inline void keepRenderedImage (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace orvantis::test
