/*
 * Builds a display state tree with its default values, and tells whether a value under a
 * real-valued key is unusable because it is not finite. The two functions share no data: the
 * defaults set each key's var type, while the check consults its own key list, so a new real key
 * has to be added in both places.
 */
#include "state/DisplaySchema.h"

#include <algorithm>
#include <cmath>

#include "state/StateIds.h"

namespace DisplaySchema
{

namespace
{
    // The keys whose values are reals.
    const juce::Identifier* const realKeys[] { &StateIds::timeOffset, &StateIds::curveDecay, &StateIds::slope,
                                               &StateIds::refLoopStart, &StateIds::refLoopEnd, &StateIds::refTrimDb };
}

juce::ValueTree makeDefaultDisplayState()
{
    juce::ValueTree tree (StateIds::display);
    auto set = [&tree] (const juce::Identifier& key, const juce::var& value) { tree.setProperty (key, value, nullptr); };

    set (StateIds::channelMode, 0);
    set (StateIds::viewMode, 0);
    set (StateIds::vScale, 1);
    set (StateIds::timeDivision, 2);
    set (StateIds::timeOffset, 0.0);
    set (StateIds::scopeSync, 0);
    set (StateIds::scopeFreeWindow, 1);
    set (StateIds::spectralColoring, false);
    set (StateIds::primaryVisible, true);
    set (StateIds::secondaryVisible, true);
    set (StateIds::ghostVisible, true);
    set (StateIds::infinitePeak, false);
    set (StateIds::wtfFftIndex, 1);
    set (StateIds::wtfScrollSpeed, 2);
    set (StateIds::wtfReassign, true);
    set (StateIds::wtfColorScheme, 0);
    set (StateIds::fftOrder, 13);
    set (StateIds::overlapFactor, 4);
    // Widening the float keeps its rounding: the tree holds about 0.94999999, not the double 0.95,
    // so it equals any other 0.95f widened the same way.
    set (StateIds::curveDecay, (double) 0.95f);
    set (StateIds::slope, 0.0);
    set (StateIds::smoothing, 0);
    set (StateIds::refPanelVisible, false);
    set (StateIds::refFilePath, juce::String());
    set (StateIds::refLoopStart, 0.0);
    set (StateIds::refLoopEnd, 20.0);
    set (StateIds::refMatchLoudness, true);
    set (StateIds::refTrimDb, 0.0);
    set (StateIds::refSource, 0);
    return tree;
}

bool isNonFiniteReal (const juce::Identifier& key, const juce::var& value)
{
    // The key test comes first, so values under other keys are never converted: infinity under
    // slope gives true, under channelMode false.
    return std::any_of (std::begin (realKeys), std::end (realKeys), [&] (auto* k) { return *k == key; })
           && ! std::isfinite ((double) value);
}

} // namespace DisplaySchema
