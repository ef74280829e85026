#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvantis::test
{
/** Installed as a component's cached image, it counts the repaints that reach the component
    (JUCE routes every repaint of a visible component through its cached image first). */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    /** Installs a recorder on the component (which takes ownership) and makes it visible. */
    static RepaintRecorder& installOn (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder();
        c.setCachedComponentImage (recorder);
        c.setVisible (true);
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++fullRepaints; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { ++partialRepaints; lastArea = area; areas.add (area); return true; }
    void releaseResources() override {}

    int total() const noexcept { return fullRepaints + partialRepaints; }
    void clear() noexcept { fullRepaints = partialRepaints = 0; lastArea = {}; areas.clear(); }

    int fullRepaints = 0;
    int partialRepaints = 0;
    juce::Rectangle<int> lastArea;
    juce::RectangleList<int> areas;  // every partial repaint since the last clear
};
} // namespace orvantis::test
