#include <thread>

#include "ui/editor/EditorTestHelpers.h"
#include "support/QuietXErrors.h"
#include "support/SignalGenerators.h"
#include "support/UiTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;

class EditorFrameClock : public EditorFixture
{
protected:
    /** Blocks of a loud 1 kHz sine through the processor, with no view ticked in between. */
    void feedSine (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, orvantis::test::sineSample (1000.0, 48000.0, b * 512 + i, 0.5f));
            processor.processBlock (buffer, midi);
        }
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }
};

TEST_F (EditorFrameClock, OneClockTicksEveryViewAndNoViewRunsItsOwnTimer)
{
    auto& e = openEditor();
    ASSERT_EQ (e.getViewMode(), 0);
    EXPECT_TRUE (e.getFrameClock().isRunning());

    for (auto* view : std::initializer_list<AudioVisualizerBase*> { &e.getAnalyzer(), &e.getOscilloscope(), &e.getWaterfall(),
                                                                    &e.getMeteringColumn().getStereoPanel(), &e.getMeteringColumn().getLoudnessPanel() })
        EXPECT_FALSE (view->isTimerRunning());

    auto& analyser = e.getAnalyzer();
    ASSERT_TRUE (analyser.isVisible());
    ASSERT_FALSE (e.getWaterfall().isVisible());
    ASSERT_GT (analyser.getWidth(), 100);

    for (int i = 0; i < 4; ++i)
        e.getFrameClock().tick();
    const auto silent = orvantis::test::paintToImage (analyser);

    // Only the clock's frames move the audio on: the shown view paints it, the hidden one is
    // drained so that it does not show stale audio once it is shown.
    for (int frame = 0; frame < 30; ++frame)
    {
        feedSine (2);
        e.getFrameClock().tick();
    }
    EXPECT_EQ (analyser.getLiveFifo().getNumReady(), 0);
    EXPECT_EQ (e.getWaterfall().getLiveFifo().getNumReady(), 0);
    EXPECT_EQ (e.getOscilloscope().getLiveFifo().getNumReady(), 0);

    const auto sounding = orvantis::test::paintToImage (analyser);
    EXPECT_GT (differingPixels (silent, sounding), 200);
}

TEST_F (EditorFrameClock, InAWindowTheFramesFollowTheDisplayRefreshAndNoTimerOfTheirOwnRuns)
{
    orvantis::test::ScopedQuietXErrors quietX;
    auto& e = openEditor();
    auto& clock = e.getFrameClock();
    EXPECT_FALSE (clock.isFollowingDisplay());  // no window yet: the stand-in timer runs

    int frames = 0;
    auto editorFrame = clock.onFrame;
    clock.onFrame = [&] { ++frames; editorFrame(); };

    // Messages delivered for a while, as the application's loop would: the window's refresh
    // (the peer's own timer) brings the frames.
    const auto runMessagesFor = [] (double ms)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    };

    // The editor inside a window, as a host or the standalone application holds it.
    juce::Component window;
    window.setSize (e.getWidth(), e.getHeight());
    window.addToDesktop (0);
    window.setVisible (true);
    window.addAndMakeVisible (e);
    runMessagesFor (400.0);
    EXPECT_TRUE (clock.isRunning());
    EXPECT_TRUE (clock.isFollowingDisplay());
    EXPECT_GT (frames, 2);

    // The editor's slower work (here a host tempo reaching the scope) rides the same frames.
    processor.hostBpm.store (137.0);
    runMessagesFor (400.0);
    EXPECT_DOUBLE_EQ (e.getOscilloscope().getBpm(), 137.0);

    // Taken out of the window, the editor still gets its frames.
    window.removeChildComponent (&e);
    EXPECT_TRUE (clock.isRunning());
    EXPECT_FALSE (clock.isFollowingDisplay());
    const int framesOutside = frames;
    runMessagesFor (100.0);
    EXPECT_GT (frames, framesOutside);
}

TEST_F (EditorFrameClock, AFrameShowsAnOutputSwitchTheHostChangedOnAnotherThread)
{
    auto& e = openEditor();
    auto& footer = e.getFooter();
    ASSERT_TRUE (footer.sidePill.active);

    std::thread host ([&footer] { footer.parameterChanged ("outputSecondaryEnable", 0.0f); });
    host.join();
    EXPECT_TRUE (footer.sidePill.active);

    e.getFrameClock().tick();
    EXPECT_FALSE (footer.sidePill.active);
}

} // namespace
