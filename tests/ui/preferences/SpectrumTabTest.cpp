/*
 * Builds a spectrum settings page and moves its controls with synchronous notifications, so a test
 * can check the effect on the next line. The page writes to a display target, either a real
 * SpectrumAnalyzer or a recorder that logs setter names, and to a transient length parameter in a
 * value tree. The follow-Nyquist callback writes to the same log as the recorder, so one list
 * shows the order of setter and callback. Opening values must be set before the page is built,
 * since those are the ones Cancel returns to.
 */
#include <gtest/gtest.h>

#include "PreferenceFakes.h"
#include "processor/OrvantisAudioProcessor.h"
#include "support/SettingsFileFixture.h"
#include "ui/preferences/SpectrumTab.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
/** The processor's own parameters on a bare processor, with every host notification logged. */
struct TransientLengthHost : juce::AudioProcessorListener
{
    // Members are built before this body runs, so the parameters already exist and notified holds
    // only changes made after construction.
    TransientLengthHost() { processor.addListener (this); }
    ~TransientLengthHost() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // JUCE passes the normalised 0 to 1 value here, not milliseconds, so expectations convert
        // through the parameter's range.
        notified.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::RangedAudioParameter& parameter() { return *state.getParameter ("transientLength"); }
    float milliseconds() { return parameter().convertFrom0to1 (parameter().getValue()); }

    // Declared before state, which is built on it and has to be destroyed first.
    BareProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr, "Parameters", OrvantisAudioProcessor::createParameterLayout() };
    std::vector<std::pair<int, float>> notified;
};

class SpectrumTabTest : public SettingsFileFixture
{
protected:
    std::unique_ptr<SpectrumTab> makePage (ISpectrumDisplaySettings& target)
    {
        // The page is given the address of this member, so the function must outlive the page. A
        // page held in a test body is destroyed before the fixture is.
        followNyquist = [this] (bool on) { log.push_back (formatEvent ("followNyquist", on)); };
        auto page = std::make_unique<SpectrumTab> (target, host.state, &followNyquist);
        page->setBounds (0, 0, 596, 464);
        return page;
    }

    static void toggle (juce::Button& button)
    {
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }

    // Declared before settings, which is constructed from it and writes to it.
    EventLog log;
    RecordingDisplaySettings settings { log };
    TransientLengthHost host;
    std::function<void (bool)> followNyquist;
};
} // namespace

TEST_F (SpectrumTabTest, ToNyquistShowsHalfTheRateAndKeepsTheUsersMaximum)
{
    SpectrumAnalyzer analyser;
    analyser.setSampleRate (48000.0);
    // The timer tick is run by hand instead of waiting for the timer. With a rate of 48000 the
    // Nyquist limit expected below is 48000 / 2 = 24000.
    analyser.timerCallback();
    analyser.setFollowNyquist (false);
    analyser.setFrequencyRange (20.0f, 20000.0f);
    auto page = makePage (analyser);
    ASSERT_TRUE (page->maxHzSlider.isEnabled());
    EXPECT_EQ (page->maxHzSlider.getValue(), 20000.0);

    toggle (page->toNyquistToggle);
    EXPECT_TRUE (analyser.getFollowNyquist());
    EXPECT_FALSE (page->maxHzSlider.isEnabled());
    EXPECT_EQ (page->maxHzSlider.getValue(), 24000.0);
    // The real analyser does not write to this log, so the single entry comes from the page's
    // callback.
    EXPECT_EQ (log, (EventLog { "followNyquist 1" }));

    // Min Hz passes the stored maximum, not the 24000 on show.
    page->minHzSlider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (analyser.getMinFrequency(), 50.0f);
    EXPECT_EQ (analyser.getMaxFrequency(), 20000.0f);
    // Following is still on, so the effective limit stays at 24000 while the stored maximum is
    // 20000. Sending the slider's displayed value instead would have overwritten the user's 20000.
    EXPECT_EQ (analyser.getEffectiveMaxFrequency(), 24000.0f);

    toggle (page->toNyquistToggle);
    EXPECT_TRUE (page->maxHzSlider.isEnabled());
    EXPECT_EQ (page->maxHzSlider.getValue(), 20000.0);
    EXPECT_EQ (log.back(), "followNyquist 0");
}

TEST_F (SpectrumTabTest, EachControlReachesTheAnalyserAsTheUserSetIt)
{
    auto page = makePage (settings);

    // Crossed limits pass unchanged: the analyser keeps its own minimum span.
    page->maxDbSlider.setValue (-24.0, juce::sendNotificationSync);
    // With the maximum already at -24, a minimum of -12 crosses it. Neither slider pushes the
    // other, and both numbers arrive as set.
    page->minDbSlider.setValue (-12.0, juce::sendNotificationSync);
    EXPECT_EQ (settings.minDb, -12.0f);
    EXPECT_EQ (settings.maxDb, -24.0f);

    page->maxHzSlider.setValue (30000.0, juce::sendNotificationSync);
    EXPECT_EQ (settings.maxHz, 30000.0f);

    // Item IDs are one above the stored scale, because a JUCE combo box reserves ID 0 for no
    // selection: item 2 stores 1 and item 1 stores 0.
    page->frequencyScaleBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (settings.frequencyScale, 1);
    page->frequencyScaleBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (settings.frequencyScale, 0);
    toggle (page->interpolationToggle);
    toggle (page->simplifyToggle);
    EXPECT_TRUE (settings.interpolation);
    EXPECT_TRUE (settings.simplify);

    // Comparing the whole list also proves that no control called a setter belonging to another.
    // The dB range appears twice because the maximum and the minimum were moved separately, each
    // through the same setter.
    EXPECT_EQ (log, (EventLog { "setDbRange", "setDbRange", "setFrequencyRange", "setFrequencyScale", "setFrequencyScale",
                                "setInterpolation", "setCurveSimplify" }));
    EXPECT_TRUE (getSettingsFile().existsAsFile() == false);   // the page writes no setting
}

TEST_F (SpectrumTabTest, TransLenIsTheParameterWithItsTextAndUnit)
{
    auto page = makePage (settings);
    EXPECT_EQ (page->transLenSlider.getTextFromValue (page->transLenSlider.getValue()), "1.0 ms");

    page->transLenSlider.setValue (3.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (host.milliseconds(), 3.3f);
    // Fails if the slider changed the parameter without telling the host, which would then miss
    // the edit in its automation.
    ASSERT_FALSE (host.notified.empty());

    // A value typed with its unit reaches the parameter too.
    EXPECT_DOUBLE_EQ (page->transLenSlider.getValueFromText ("4.5 ms"), 4.5);
}

TEST_F (SpectrumTabTest, ResetGivesTheDefaultsAndTwoMillisecondsToTheHost)
{
    // These start away from their defaults, so a reset that skipped one of them would leave a
    // wrong value behind.
    settings.followNyquist = false;
    settings.interpolation = settings.simplify = true;
    settings.frequencyScale = 1;
    auto page = makePage (settings);
    log.clear();

    page->resetToDefaults();

    EXPECT_EQ (settings.minDb, -90.0f);
    EXPECT_EQ (settings.maxDb, 3.0f);
    EXPECT_EQ (settings.minHz, 20.0f);
    EXPECT_EQ (settings.maxHz, 20000.0f);
    EXPECT_TRUE (settings.followNyquist);
    EXPECT_EQ (settings.frequencyScale, 0);
    EXPECT_FALSE (settings.interpolation);
    EXPECT_FALSE (settings.simplify);
    // The follow-Nyquist setter comes before its callback, so whoever is called back finds the
    // analyser already switched.
    EXPECT_EQ (log, (EventLog { "setDbRange", "setFrequencyRange", "setFollowNyquist", "followNyquist 1",
                                "setFrequencyScale", "setInterpolation", "setCurveSimplify" }));

    const int index = host.parameter().getParameterIndex();
    ASSERT_FALSE (host.notified.empty());
    // The last notification must belong to this parameter and carry 2 ms in normalised form. A
    // fresh parameter reads 1.0 ms, as the test above shows, so the reset really has to move it.
    EXPECT_EQ (host.notified.back().first, index);
    EXPECT_FLOAT_EQ (host.notified.back().second, host.parameter().convertTo0to1 (2.0f));
    EXPECT_FLOAT_EQ (host.milliseconds(), 2.0f);
    EXPECT_EQ (page->transLenSlider.getTextFromValue (page->transLenSlider.getValue()), "2.0 ms");

    EXPECT_EQ (page->minDbSlider.getValue(), -90.0);
    EXPECT_EQ (page->maxDbSlider.getValue(), 3.0);
    EXPECT_EQ (page->minHzSlider.getValue(), 20.0);
    EXPECT_FALSE (page->maxHzSlider.isEnabled());
    EXPECT_TRUE (page->toNyquistToggle.getToggleState());
    EXPECT_EQ (page->frequencyScaleBox.getSelectedId(), 1);
}

TEST_F (SpectrumTabTest, CancelPutsBackTheOpeningValuesTheTransientLengthIncluded)
{
    settings.minDb = -100.0f;
    settings.maxDb = -6.0f;
    settings.minHz = 30.0f;
    settings.maxHz = 18000.0f;
    settings.frequencyScale = 1;
    // The parameter takes a normalised value, so 4.2 ms is converted before it is set.
    host.parameter().setValueNotifyingHost (host.parameter().convertTo0to1 (4.2f));
    auto page = makePage (settings);

    // Cancel has to undo two layers: the reset and then a further edit. Interpolation goes from
    // off to off by the reset, on by the toggle, and must end off again.
    page->resetToDefaults();
    toggle (page->interpolationToggle);
    host.notified.clear();
    // Both logs are emptied after the edits, so what they hold below was caused by the revert
    // alone.
    log.clear();

    page->revertChanges();

    EXPECT_EQ (settings.minDb, -100.0f);
    EXPECT_EQ (settings.maxDb, -6.0f);
    EXPECT_EQ (settings.minHz, 30.0f);
    EXPECT_EQ (settings.maxHz, 18000.0f);
    EXPECT_FALSE (settings.followNyquist);
    EXPECT_EQ (settings.frequencyScale, 1);
    EXPECT_FALSE (settings.interpolation);
    EXPECT_EQ (page->frequencyScaleBox.getSelectedId(), 2);
    // The reset turned following on and so disabled this slider; putting the opening state back
    // has to enable it again.
    EXPECT_TRUE (page->maxHzSlider.isEnabled());
    EXPECT_EQ (log, (EventLog { "setDbRange", "setFrequencyRange", "setFollowNyquist", "followNyquist 0",
                                "setFrequencyScale", "setInterpolation", "setCurveSimplify" }));
    // The value travels to the 0 to 1 range and back in float, so a small rounding error is
    // allowed.
    EXPECT_NEAR (host.milliseconds(), 4.2f, 1e-5f);
    ASSERT_FALSE (host.notified.empty());
    EXPECT_EQ (page->transLenSlider.getTextFromValue (page->transLenSlider.getValue()), "4.2 ms");
}

TEST_F (SpectrumTabTest, WithoutTheParameterThePageStillWorks)
{
    ParameterHost bare;
    // An empty function is passed by address, so the pointer is not null. Calling it would throw
    // std::bad_function_call, and both the reset and the revert change the follow-Nyquist setting.
    std::function<void (bool)> none;
    SpectrumTab page (settings, bare.state, &none);
    page.setBounds (0, 0, 596, 464);
    page.resetToDefaults();
    page.revertChanges();
    EXPECT_EQ (page.transLenSlider.getValue(), 1.0);
    EXPECT_FALSE (settings.followNyquist);
}

TEST_F (SpectrumTabTest, LaysOutThreeSections)
{
    auto page = makePage (settings);
    ASSERT_EQ (page->getSectionBoxes().size(), 3u);
    // Rows are 30 high with 4 between them and 8 of padding around, so four rows need 8 + 4 * 30 +
    // 3 * 4 + 8 = 148 and three need 114. Boxes are 8 apart: 148 + 8 = 156, then 156 + 148 + 8 =
    // 312.
    EXPECT_EQ (page->getSectionBoxes()[0], juce::Rectangle<int> (0, 0, 596, 148));
    EXPECT_EQ (page->getSectionBoxes()[1], juce::Rectangle<int> (0, 156, 596, 148));
    EXPECT_EQ (page->getSectionBoxes()[2], juce::Rectangle<int> (0, 312, 596, 114));
    EXPECT_EQ (page->interpolationToggle.getBounds(), juce::Rectangle<int> (128, 8, 460, 30));
    EXPECT_EQ (page->transLenSlider.getBounds(), juce::Rectangle<int> (128, 110, 460, 30));
    EXPECT_EQ (page->toNyquistToggle.getBounds(), juce::Rectangle<int> (128, 198, 460, 30));
    // Fourth row of the second box: 156 + 8 + 3 * 34 = 266. Controls start at 8 + 120 = 128 and
    // end at 588, 8 short of the box's edge.
    EXPECT_EQ (page->maxHzSlider.getBounds(), juce::Rectangle<int> (128, 266, 460, 30));
    EXPECT_EQ (page->maxDbSlider.getBounds(), juce::Rectangle<int> (128, 388, 460, 30));
}
