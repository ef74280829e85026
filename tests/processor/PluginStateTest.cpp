/*
 * Saves and restores the processor's state as the binary block a host stores, and checks what
 * comes back. Blocks are either saved by one processor and given to another, or built by hand from
 * XML or raw bytes. An accepted block raises stateCounter from 0 to 1, while a refused one leaves
 * the counter, the parameters and displayState alone. Tests of refusal therefore first set values
 * that differ from the defaults and from the block. Two tests also process audio, to see that
 * restored values reach the chain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "processor/OrvantisAudioProcessor.h"
#include "state/StateIds.h"
#include "support/DamagedXml.h"
#include "support/Watchdog.h"

namespace
{
// copyXmlToBinary adds JUCE's own frame of magic number, length and closing zero. The text must be
// well-formed XML, since the parsed element is used directly.
juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// Puts params inside the Parameters element and rest behind it. The version is passed as a whole
// attribute, so that a caller can raise the number or put a different attribute in its place.
juce::String stateXml (const juce::String& params, const juce::String& rest = {}, const juce::String& version = "version=\"1\"")
{
    return "<PluginState " + version + "><Parameters>" + params + "</Parameters>" + rest + "</PluginState>";
}

// The raw value is in plain units, so it can be compared directly with the number written in the
// XML.
float plain (OrvantisAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// The plain value goes through the parameter's own range, which also snaps it to the nearest step.
void setPlain (OrvantisAudioProcessor& p, const char* id, float v)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// A ChangeBroadcaster posts its message asynchronously, so the count stays at 0 until the message
// is dispatched.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A state block around raw text bytes, as a host hands it back: magic, length, text, zero. */
juce::MemoryBlock blockFromBytes (const std::string& text)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    // The length counts the text alone, without the header or the closing zero. It is written
    // lowest byte first whatever the machine's byte order: 300 becomes 44, 1, 0, 0.
    const auto length = (std::uint32_t) text.size();
    const char le[4] = { (char) (length & 0xff), (char) ((length >> 8) & 0xff), (char) ((length >> 16) & 0xff), (char) (length >> 24) };
    block.append (le, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// Reads four bytes, lowest first; offset + 4 must not go past the end of the block. Reading them
// as unsigned keeps values from 0x80 up from being sign-extended.
std::uint32_t readLe32 (const juce::MemoryBlock& b, size_t offset)
{
    auto* d = static_cast<const std::uint8_t*> (b.getData()) + offset;
    return (std::uint32_t) d[0] | ((std::uint32_t) d[1] << 8) | ((std::uint32_t) d[2] << 16) | ((std::uint32_t) d[3] << 24);
}
}

TEST (PluginState, SavedBlockHasMagicLengthTextAndATrailingZero)
{
    OrvantisAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);

    // The frame takes nine bytes, four for the magic, four for the length and one for the closing
    // zero, so a block of exactly nine would hold no text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // These are the same four characters read as a number: V is 0x56, C is 0x43, 2 is 0x32 and !
    // is 0x21, with the first character in the lowest byte.
    EXPECT_EQ (readLe32 (block, 0), 0x21324356u);
    EXPECT_EQ (readLe32 (block, 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text starts behind the eight header bytes, and the closing zero is not part of it.
    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PluginState"));
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("version"), 1);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("Parameters"));
    // Every parameter is written, although none has been moved from its default.
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 13);
    // A processor that never had an editor saves an empty "Display" element.
    EXPECT_TRUE (xml->getChildElement (1)->hasTagName ("Display"));
    EXPECT_EQ (xml->getChildElement (1)->getNumAttributes(), 0);
}

TEST (PluginState, RoundTripRestoresParametersAndDisplayAndAnnouncesIt)
{
    OrvantisAudioProcessor source;
    // Both values differ from the defaults of 0 dB and 100 %, so a restore that did nothing would
    // be noticed.
    setPlain (source, "gain", -12.5f);
    setPlain (source, "dryWet", 40.0f);
    source.displayState.setProperty (StateIds::viewMode, 2, nullptr);
    source.displayState.setProperty (StateIds::refFilePath, "/music/ref.wav", nullptr);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    OrvantisAudioProcessor target;
    ChangeCounter changes;
    target.addChangeListener (&changes);
    target.setStateInformation (block.getData(), (int) block.getSize());
    // The announcement is asynchronous. It has to be dispatched here, while the listener is still
    // registered, or the count would be 0.
    target.dispatchPendingMessages();
    // The counter is declared after the target and is destroyed before it, so it must be taken off
    // the list first.
    target.removeChangeListener (&changes);

    EXPECT_FLOAT_EQ (plain (target, "gain"), -12.5f);
    EXPECT_FLOAT_EQ (plain (target, "dryWet"), 40.0f);
    EXPECT_EQ ((int) target.displayState[StateIds::viewMode], 2);
    EXPECT_EQ (target.displayState[StateIds::refFilePath].toString(), "/music/ref.wav");
    EXPECT_EQ (target.stateCounter.load(), 1);
    EXPECT_EQ (changes.count, 1);
}

TEST (PluginState, MalformedForeignOrNewerBlocksChangeNothing)
{
    // The valid block that the damaged copies start from. Its gain of -30 would show up if one of
    // them were accepted.
    const auto good = blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-30\"/>"));

    struct Case { const char* what; juce::MemoryBlock block; };
    std::vector<Case> cases;

    // Cut right behind the header, so the length field announces text that is not there.
    cases.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    {
        // Bytes 4 to 7 are the length field.
        auto b = good; b[4] = 0; b[5] = 0; b[6] = 0; b[7] = 0;
        cases.push_back ({ "length zero", b });
    }
    {
        // Byte 7 is the highest byte of the length, and with 0x80 in it the length is negative
        // when read as a signed 32-bit number.
        auto b = good; b[7] = (char) 0x80;
        cases.push_back ({ "length with its top bit set", b });
    }
    {
        auto b = good; b[0] = 'X';
        cases.push_back ({ "another magic", b });
    }
    // From here on, the four XML cases have a correct frame and parse well; they are refused for
    // their version, root or children.
    cases.push_back ({ "version 2", blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-30\"/>", {}, "version=\"2\"")) });
    cases.push_back ({ "no version", blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-30\"/>", {}, "x=\"1\"")) });
    cases.push_back ({ "foreign root", blockFromXml ("<Other version=\"1\"><Parameters/></Other>") });
    // The Display child is valid on its own, yet its viewMode of 2 must not be taken over when the
    // parameters are missing.
    cases.push_back ({ "no Parameters child", blockFromXml ("<PluginState version=\"1\"><Display viewMode=\"2\"/></PluginState>") });
    {
        juce::MemoryBlock b;
        b.append ("VC2!", 4);
        // The ten bytes are nine characters and the zero written with them. The length matches the
        // data, so only the text itself is a reason for refusal.
        const char len[4] = { 10, 0, 0, 0 };
        b.append (len, 4);
        b.append ("not xml!!\0", 10);
        cases.push_back ({ "text that does not parse", b });
    }

    for (const auto& c : cases)
    {
        OrvantisAudioProcessor p;
        setPlain (p, "gain", 6.0f);
        // An accepted restore switches the test signal off. Having it on here shows that a refused
        // block stops before that step.
        p.parameters.getParameter ("testSignalEnable")->setValueNotifyingHost (1.0f);
        p.displayState.setProperty (StateIds::viewMode, 1, nullptr);

        p.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_FLOAT_EQ (plain (p, "gain"), 6.0f) << c.what;
        EXPECT_EQ ((int) p.displayState[StateIds::viewMode], 1) << c.what;
        EXPECT_EQ (p.stateCounter.load(), 0) << c.what;
        EXPECT_GT (plain (p, "testSignalEnable"), 0.5f) << c.what << ": a refused block must not touch the test signal";
    }
}

TEST (PluginState, LengthLargerThanTheDataTakesTheTextThatIsThere)
{
    auto block = blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-30\"/>"));
    // The text is shorter than 256 bytes, so this second byte of the length was 0. Setting it to
    // 16 adds 16 * 256 = 4096.
    block[5] = 0x10;  // claims 4 kB more than there is
    OrvantisAudioProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    // A length that is too large is cut down to the bytes present, unlike a length of zero or one
    // with its top bit set, which is refused.
    EXPECT_FLOAT_EQ (plain (p, "gain"), -30.0f);
    EXPECT_EQ (p.stateCounter.load(), 1);
}

TEST (PluginState, ParametersWithoutDisplayKeepTheCurrentTreeAndSwitchTheTestSignalOff)
{
    OrvantisAudioProcessor p;
    p.displayState.setProperty (StateIds::viewMode, 1, nullptr);
    // The block has no Display child, so the viewMode set above must survive. It also asks for the
    // test signal to be on, and the restore must still leave it off.
    const auto block = blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-3\"/><PARAM id=\"testSignalEnable\" value=\"1\"/>"));

    p.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (plain (p, "gain"), -3.0f);
    EXPECT_FLOAT_EQ (plain (p, "testSignalEnable"), 0.0f);
    EXPECT_EQ ((int) p.displayState[StateIds::viewMode], 1);
    EXPECT_EQ (p.stateCounter.load(), 1);
}

TEST (PluginState, DisplayIsPreferredAndTheLegacyChildIsReadWhenItIsMissing)
{
    {
        OrvantisAudioProcessor p;
        // The legacy child stands first in the text, so choosing by position would give 1 instead
        // of 2.
        const auto both = blockFromXml (stateXml ({}, "<DisplaySettings viewMode=\"1\"/><Display viewMode=\"2\"/>"));
        p.setStateInformation (both.getData(), (int) both.getSize());
        EXPECT_TRUE (p.displayState.hasType (StateIds::display));
        EXPECT_EQ ((int) p.displayState[StateIds::viewMode], 2);
    }
    {
        OrvantisAudioProcessor p;
        const auto legacy = blockFromXml (stateXml ({}, "<DisplaySettings viewMode=\"1\"/>"));
        p.setStateInformation (legacy.getData(), (int) legacy.getSize());
        // The legacy tree is taken over under its own type, and its properties are read in the
        // same way.
        EXPECT_TRUE (p.displayState.hasType (StateIds::legacyDisplay));
        EXPECT_EQ ((int) p.displayState[StateIds::viewMode], 1);

        // Saved again before an editor stores its tree, the legacy child is written and read back first.
        juce::MemoryBlock again;
        p.getStateInformation (again);
        // A second, fresh processor has an empty display tree, so a viewMode of 1 can only come
        // from the saved block.
        OrvantisAudioProcessor q;
        q.setStateInformation (again.getData(), (int) again.getSize());
        EXPECT_EQ ((int) q.displayState[StateIds::viewMode], 1);
    }
}

TEST (PluginState, NonFiniteParameterValuesFallBackToTheirDefaults)
{
    OrvantisAudioProcessor p;
    // Three values are NaN and one is an ordinary 4. The block is still accepted, and the good
    // value has to be kept.
    const auto block = blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"nan\"/><PARAM id=\"dryWet\" value=\"-nan\"/>"
                                               "<PARAM id=\"testSignalFreq\" value=\"nan\"/><PARAM id=\"transientLength\" value=\"4\"/>"));
    p.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (64);

    EXPECT_FLOAT_EQ (plain (p, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "dryWet"), 100.0f);
    // The default frequency passes through the skewed scale, where rounding can shift it a little,
    // hence the wider tolerance.
    EXPECT_NEAR (plain (p, "testSignalFreq"), 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (plain (p, "transientLength"), 4.0f);

    // Saved again, the file no longer carries the NaN.
    juce::MemoryBlock again;
    p.getStateInformation (again);
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (again.getData()) + 8, (int) again.getSize() - 9)
                      .containsIgnoreCase ("nan"));
}

TEST (PluginState, RestoredParametersReachTheAudio)
{
    OrvantisAudioProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 480);
    // The chain is prepared before the restore, so the new gain has to reach a chain that is
    // already set up.
    p.prepareToPlay (48000.0, 480);

    const auto block = blockFromXml (stateXml ("<PARAM id=\"gain\" value=\"-20\"/>"));
    p.setStateInformation (block.getData(), (int) block.getSize());

    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)  // well past the output gain's 50 ms ramp
    {
        // processBlock works in place. Without a refill, each round would apply the gain again to
        // the previous output.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 480);
        p.processBlock (buffer, midi);
    }
    // -20 dB is a factor of 0.1, so 0.5 becomes 0.05. The last sample of the last block is the one
    // furthest past the ramp, at about 200 ms.
    EXPECT_NEAR (buffer.getSample (0, 479), 0.05f, 1e-4f);
    EXPECT_NEAR (buffer.getSample (1, 479), 0.05f, 1e-4f);
}

TEST (PluginState, DamagedBlocksAreRefusedAtOnce)
{
    // head and tail together make a valid document, split just before the root's closing tag. Its
    // gain of -30 and viewMode of 2 differ from the 6 and 1 set for each case, so even a partial
    // restore would show.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PluginState version=\"1\">"
                             "<Parameters><PARAM id=\"gain\" value=\"-30\"/></Parameters><Display viewMode=\"2\"/>";
    const std::string tail = "</PluginState>";

    auto cases = orvantis::test::makeDamagedXml (head, tail);
    // The parameter whose value would restore as one and round-trip as the other.
    cases.push_back ({ "a parameter with two values",
                       "<PluginState version=\"1\"><Parameters><PARAM id=\"gain\" value=\"-6\" value=\"3\"/></Parameters></PluginState>" });
    // Found by fuzzing: JUCE's number reader overflows on this exponent.
    cases.push_back ({ "a parameter value with a ten-digit exponent",
                       "<PluginState version=\"1\"><Parameters><PARAM id=\"gain\" value=\"-000000.10E010100006724\"/></Parameters></PluginState>" });
    // This one is legal XML, unlike the repeated attribute above, and is refused all the same.
    cases.push_back ({ "a processing instruction in the parameters",
                       "<PluginState version=\"1\"><Parameters><?x?>a</Parameters></PluginState>" });

    {
        // The undamaged text is tried first. If it were refused too, the cases below would pass
        // for the wrong reason.
        OrvantisAudioProcessor p;
        const auto whole = blockFromBytes (head + tail);
        p.setStateInformation (whole.getData(), (int) whole.getSize());
        ASSERT_FLOAT_EQ (plain (p, "gain"), -30.0f) << "the undamaged block must be accepted";
    }

    for (const auto& c : cases)
    {
        OrvantisAudioProcessor p;
        setPlain (p, "gain", 6.0f);
        p.displayState.setProperty (StateIds::viewMode, 1, nullptr);
        // The bytes are framed directly, because copyXmlToBinary needs parsed XML and could not
        // carry broken text.
        const auto block = blockFromBytes (c.bytes);

        {
            // The watchdog lives only in this scope, so it covers the restore and not the checks
            // that follow.
            const orvantis::test::Watchdog watchdog ("restoring a block with " + c.what);
            p.setStateInformation (block.getData(), (int) block.getSize());
        }

        EXPECT_FLOAT_EQ (plain (p, "gain"), 6.0f) << c.what;
        EXPECT_EQ ((int) p.displayState[StateIds::viewMode], 1) << c.what;
        EXPECT_EQ (p.stateCounter.load(), 0) << c.what;
    }
}

TEST (PluginState, AValueWithAnyCharacterSavesABlockThatRestores)
{
    // A reference file's name may hold control characters; JUCE writes them as references that
    // strict XML forbids. The saved project must still restore.
    juce::String path ("/music/odd");
    // 0 is left out because it would end the string.
    for (juce::juce_wchar c = 1; c < 32; ++c)
        path << juce::String::charToString (c);
    // 0xffff is not a character that XML 1.0 allows. The two bytes behind it are an accented
    // letter in UTF-8, so ordinary non-ASCII text is tried too.
    path << juce::String::charToString (0xffff) << juce::String::fromUTF8 ("\xc3\xa9.wav");

    OrvantisAudioProcessor source;
    source.displayState.setProperty (StateIds::refFilePath, path, nullptr);
    setPlain (source, "gain", -9.0f);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    OrvantisAudioProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.stateCounter.load(), 1);
    EXPECT_FLOAT_EQ (plain (target, "gain"), -9.0f);
    // The path must come back character for character; dropping or replacing the odd ones is not
    // enough.
    EXPECT_EQ (target.displayState[StateIds::refFilePath].toString(), path);
}

TEST (PluginState, TheRestoredChannelModeReachesTheAudioWithoutAnEditor)
{
    // L/R with the secondary (right) output off: only the right channel is muted. Before the
    // chain knew the restored mode, it muted the side signal of M/S instead.
    struct Case { const char* mode; float left; float right; };
    // The input is 0.5 left and -0.25 right. Mode 1 mutes the right channel, leaving 0.5 and 0.
    // Mode 0 mutes the side signal, so both channels carry the mid signal, (0.5 - 0.25) / 2 =
    // 0.125. The unknown mode 9 gives the same result as 0.
    const Case cases[] = { { "1", 0.5f, 0.0f }, { "0", 0.125f, 0.125f }, { "9", 0.125f, 0.125f } };

    for (const auto& c : cases)
    {
        OrvantisAudioProcessor p;
        p.setRateAndBufferSizeDetails (48000.0, 480);
        p.prepareToPlay (48000.0, 480);

        const auto block = blockFromXml (stateXml ("<PARAM id=\"outputSecondaryEnable\" value=\"0\"/>",
                                                   juce::String ("<Display channelMode=\"") + c.mode + "\"/>"));
        p.setStateInformation (block.getData(), (int) block.getSize());
        // An unknown mode is no reason to refuse the block, so the counter rises for 9 as well.
        ASSERT_EQ (p.stateCounter.load(), 1) << c.mode;

        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        for (int i = 0; i < 20; ++i)   // well past the 10 ms part switch
        {
            // Unequal channels make the mid signal 0.125 and the side signal 0.375. Neither is
            // zero, so it shows which part was muted.
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 480);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), -0.25f, 480);
            p.processBlock (buffer, midi);
        }

        EXPECT_NEAR (buffer.getSample (0, 479), c.left, 1e-4f) << "channelMode " << c.mode;
        EXPECT_NEAR (buffer.getSample (1, 479), c.right, 1e-4f) << "channelMode " << c.mode;
    }
}

TEST (PluginState, OnOffParametersReadBackAfterARestoreWhatTheHostReadBeforeTheSave)
{
    // What a host validator does: an in-between value written to each switch, the state saved,
    // another value written, the state restored. The host must read what it read before the save.
    struct Case { const char* id; bool switchedOffByARestore; };
    // A restore switches the test signal off whatever was saved; the other three must return to
    // their saved reading.
    const Case cases[] = {
        { "bypass", false },
        { "outputPrimaryEnable", false },
        { "outputSecondaryEnable", false },
        { "testSignalEnable", true },
    };

    for (const auto& c : cases)
    {
        // One value on either side of the 0.5 threshold.
        for (const float written : { 0.62f, 0.38f })
        {
            SCOPED_TRACE (juce::String (c.id) + " written as " + juce::String (written));
            OrvantisAudioProcessor p;
            auto* param = p.parameters.getParameter (c.id);
            // This value lies on the opposite side of 0.5, so the switch really changes between
            // the save and the restore: 0.62 is followed by 0.1, and 0.38 by 0.9.
            const float other = written > 0.5f ? 0.1f : 0.9f;

            param->setValueNotifyingHost (written);
            // The host reads a full 1 or 0 rather than the value it wrote, and this reading is
            // what the restore is measured against.
            const float read = param->getValue();
            EXPECT_FLOAT_EQ (read, written > 0.5f ? 1.0f : 0.0f);

            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            param->setValueNotifyingHost (other);
            EXPECT_FLOAT_EQ (param->getValue(), other > 0.5f ? 1.0f : 0.0f);

            p.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_FLOAT_EQ (param->getValue(), c.switchedOffByARestore ? 0.0f : read);
            // For a switch the plain and normalised values are the same 0 or 1, so the raw value
            // must agree with what the host reads.
            EXPECT_FLOAT_EQ (plain (p, c.id), param->getValue());
        }
    }
}
