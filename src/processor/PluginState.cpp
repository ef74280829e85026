/*
 * Turns the parameter state and the display tree into one binary block and back. Writing gathers
 * copies of both under a versioned root and lets JUCE wrap the XML. Reading parses the block,
 * checks root type, version and parameter child, and only then replaces anything, so a refused
 * block leaves both targets as they were. The channel mode is passed to the DSP chain by a
 * separate call, since reading a state does not touch the chain.
 */
#include "processor/PluginState.h"

#include <cstring>

#include "io/XmlGate.h"
#include "state/ParameterRepair.h"
#include "state/StateIds.h"

namespace PluginState
{

bool isSupportedStateVersion (int version) noexcept
{
    return version == 1;
}

bool writePluginState (juce::AudioProcessorValueTreeState& parameters,
                       const juce::ValueTree& displayState,
                       juce::MemoryBlock& destination)
{
    juce::ValueTree root (StateIds::pluginState);
    root.setProperty (StateIds::version, 1, nullptr);

    // copyState flushes the parameter values into the tree and deep-copies it under its lock.
    root.appendChild (parameters.copyState(), nullptr);

    // A ValueTree node can have only one parent, so a copy is attached and the caller's tree stays
    // free. An invalid display tree is simply left out of the block.
    if (displayState.isValid())
        root.appendChild (displayState.createCopy(), nullptr);

    const auto xml = root.createXml();
    if (xml == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*xml, destination);
    return true;
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;   // "VC2!"

    // The magic and the length take 8 bytes, so a block of 8 or fewer has no text. The size test
    // must come before the magic is read, or a tiny block would be read past its end.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    // The length is stored unsigned; 0x80000000 and above turn negative in the cast and are
    // refused with zero.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    // The text as JUCE's own reader takes it: the bytes that are there, up to the first zero byte.
    const auto* text = static_cast<const char*> (data) + 8;
    // A block of 108 bytes that claims a length of 500 yields 100 bytes of text, and the search
    // for the zero byte stays within them.
    const auto available = (size_t) juce::jmin (length, sizeInBytes - 8);
    const auto* end = static_cast<const char*> (std::memchr (text, 0, available));

    return XmlGate::parse (text, end != nullptr ? (size_t) (end - text) : available, XmlGate::stateLimits);
}

bool readPluginState (juce::AudioProcessorValueTreeState& parameters,
                      juce::ValueTree& displayState,
                      const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return false;

    const auto root = juce::ValueTree::fromXml (*xml);
    // A root without a version reads as 0, which is not supported.
    if (! root.hasType (StateIds::pluginState)
        || ! isSupportedStateVersion ((int) root.getProperty (StateIds::version, 0)))
        return false;

    const auto parameterChild = root.getChildWithName (parameters.state.getType());
    if (! parameterChild.isValid())
        return false;

    // The copy detaches the parameters from the parsed root. The repair has to follow, because it
    // works on the values now in the live state.
    parameters.replaceState (parameterChild.createCopy());
    ParameterRepair::restoreNonFiniteParametersToDefault (parameters);

    auto displayChild = root.getChildWithName (displayState.getType());

    // The second child name is tried only when the first finds nothing and the caller's tree is
    // itself of the display type.
    if (! displayChild.isValid() && displayState.isValid() && displayState.hasType (StateIds::display))
        displayChild = root.getChildWithName (StateIds::legacyDisplay);

    // Assigning points the caller's handle at a new tree; listeners registered on that handle are
    // told through valueTreeRedirected. Without a display child the current tree stays.
    if (displayChild.isValid())
        displayState = displayChild.createCopy();

    return true;
}

void applyChannelMode (const juce::ValueTree& displayState, OrvantisDSP& dsp)
{
    if (! displayState.hasProperty (StateIds::channelMode))
        return;

    // A stored 3 is passed on as it is, while 4 or -1 becomes 0.
    const int mode = (int) displayState[StateIds::channelMode];
    dsp.setChannelMode (juce::isPositiveAndBelow (mode, 4) ? mode : 0);
}

} // namespace PluginState
