#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "processor/OrvantisAudioProcessor.h"
#include "state/StateIds.h"
#include "support/UiTestHelpers.h"

namespace
{
juce::String displayXmlOf (const juce::MemoryBlock& block)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return {};

    auto* display = xml->getChildByName ("Display");
    return display != nullptr ? display->toString() : juce::String();
}
} // namespace

// A host may save the state from a thread of its own while the editor keeps writing the display
// tree on the message thread; every saved block must still be a whole, readable state.
TEST (ProcessorStateConcurrency, SavingOnAHostThreadWhileTheMessageThreadChangesTheDisplayTree)
{
    OrvantisAudioProcessor p;
    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 }, unreadable { 0 };

    std::thread host ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            if (displayXmlOf (block).isEmpty())
                unreadable.fetch_add (1);
            saves.fetch_add (1);
        }
    });

    for (int round = 0; round < 2000 || saves.load() < 50; ++round)
    {
        p.displayState.setProperty (StateIds::viewMode, round % 5, nullptr);
        p.displayState.setProperty (StateIds::refFilePath, "/music/take" + juce::String (round) + ".wav", nullptr);
        if (round % 3 == 0)
            p.displayState.appendChild (juce::ValueTree ("Marker").setProperty ("at", round, nullptr), nullptr);
        if (round % 7 == 0 && p.displayState.getNumChildren() > 0)
            p.displayState.removeChild (0, nullptr);
        if (round > 100000)
            break;
    }

    stop = true;
    host.join();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (unreadable.load(), 0);

    // Once the message thread is quiet, a save from the host thread holds its last change.
    juce::MemoryBlock last;
    std::thread ([&] { p.getStateInformation (last); }).join();
    auto xml = juce::AudioProcessor::getXmlFromBinary (last.getData(), (int) last.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("Display"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Display")->getStringAttribute ("refFilePath"),
               p.displayState[StateIds::refFilePath].toString());
}

// A restore from a host thread replaces the display tree on the message thread only: until the
// message thread takes it over the editor's tree stays as it was, and afterwards it holds the
// restored values.
TEST (ProcessorStateConcurrency, RestoringOnAHostThreadHandsTheDisplayTreeToTheMessageThread)
{
    OrvantisAudioProcessor source;
    source.displayState.setProperty (StateIds::viewMode, 3, nullptr);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    OrvantisAudioProcessor target;
    target.displayState.setProperty (StateIds::viewMode, 1, nullptr);

    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200 && ! stop.load(); ++i)
            target.setStateInformation (block.getData(), (int) block.getSize());
    });

    for (int round = 0; round < 2000; ++round)
        target.displayState.setProperty (StateIds::timeOffset, round, nullptr);

    host.join();
    EXPECT_EQ (target.stateCounter.load(), 0);  // nothing is applied off the message thread

    orvantis::test::dispatchPendingMessages();
    EXPECT_EQ ((int) target.displayState[StateIds::viewMode], 3);
    EXPECT_EQ (target.stateCounter.load(), 200);
}
