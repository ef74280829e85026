// Renders of the reference strip and its waveform. Set ORVANTIS_RENDER_DIR to a folder to keep the
// PNGs (reference-*.png) for a look; the checks below run either way.

#include <gtest/gtest.h>

#include "ReferenceTestFixtures.h"
#include "support/RenderOutput.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/ThemePalette.h"
#include "ui/reference/ReferencePanel.h"

using namespace orvantis::test;

namespace
{
// Gives the renders from this suite a common "reference-" prefix, so callers pass only the
// distinguishing part of the name.
void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "reference-" + name + ".png");
}

/** Music-like material: a kick pulse under decaying noise bursts, louder towards the end. */
Planar makeMusicLike (double fs, double seconds)
{
    // Unit-gain noise on two channels, shaped in place below. The default seed stays the same, so
    // each run paints the same waveform.
    auto noise = makePinkNoise (fs, seconds, 1.0f);
    for (size_t i = 0; i < noise[0].size(); ++i)
    {
        const double t = (double) i / fs;
        // Time since the last beat, restarting every 0.5 s: t = 1.3 s gives 0.3 s.
        const double beat = std::fmod (t, 0.5);
        // The noise gain at the start of a beat climbs from 0.15 at the beginning to nearly 0.40
        // at the end, and decays to about 2% of that within one beat.
        const float envelope = (float) (std::exp (-beat * 8.0) * (0.15 + 0.25 * t / seconds));
        const float kick = (float) (0.4 * std::exp (-beat * 20.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * beat));
        for (auto& ch : noise)
            ch[i] = ch[i] * envelope + kick;
    }
    return noise;
}
} // namespace

class ReferenceRender : public SettingsFileFixture
{
};

TEST_F (ReferenceRender, StripEmptyAndLoaded)
{
    // Theme 2 is also restored after the loop, so tests that run later in the same process don't
    // inherit theme 0.
    for (const int theme : { 2, 1, 0 })
    {
        setCurrentTheme (theme);
        auto lookAndFeel = getSharedLookAndFeel();
        // Declared before the player and the panel, so it is destroyed after them and the WAV
        // outlives both.
        FixtureFolder folder;
        ReferencePlayer player;
        player.prepare (48000.0);
        FakeMixLoudness mix;
        mix.integrated = -18.0f;
        ReferencePanel panel (player, mix);
        panel.setSize (1100, 56);

        const auto empty = paintToImage (panel);
        keep (empty, "strip-empty-theme" + juce::String (theme));

        const auto file = folder.file ("Reference Mix - Final Master.wav");
        ASSERT_TRUE (writeWithJuce (file, makeMusicLike (48000, 150.0), 48000, 16));
        panel.openReferenceFile (file.getFullPathName());
        // Loading finishes asynchronously, so the test drives the panel's timer callback by hand
        // until the file info and the player's clip have both arrived. The deadline turns a stuck
        // load into a failure instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (! (panel.getFileInfo().ok && player.hasClip()) && std::chrono::steady_clock::now() < deadline)
        {
            panel.timerCallback();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        ASSERT_TRUE (panel.getFileInfo().ok);
        // Set only after the load, because a waveform without a file ignores setLoop.
        panel.getWaveform().setLoop (40.0, 70.0, true);
        panel.getWaveform().setPlayhead (52.0);
        panel.setTrimDb (-1.5f);

        const auto loaded = paintToImage (panel);
        keep (loaded, "strip-loaded-theme" + juce::String (theme));

        // The waveform shows the loop's columns in the reference colour where the empty strip had none.
        const auto wave = panel.getWaveform().getBounds();
        // timeToX is relative to the waveform, while the image covers the whole panel, so the
        // waveform's left edge is added. 55 s lies inside the 40 to 70 s loop.
        const int loopX = wave.getX() + juce::roundToInt (panel.getWaveform().timeToX (55.0));
        const juce::Rectangle<int> loopArea (loopX - 5, wave.getY() + 4, 10, wave.getHeight() - 8);
        EXPECT_GT (countPixelsNear (loaded, currentPalette.referencePrimaryTrace, 90, loopArea), 20);
        EXPECT_EQ (countPixelsNear (empty, currentPalette.referencePrimaryTrace, 30, loopArea), 0);
    }
    setCurrentTheme (2);
}

TEST_F (ReferenceRender, WaveformWithANarrowLoop)
{
    setCurrentTheme (2);
    ReferenceWaveform waveform;
    waveform.setSize (600, 40);
    std::vector<float> lo (2048), hi (2048);
    for (size_t b = 0; b < 2048; ++b)
    {
        const float level = 0.2f + 0.6f * (float) std::abs (std::sin ((double) b * 0.01));
        hi[b] = level;
        lo[b] = -0.8f * level;
    }
    waveform.setPeaks (lo, hi, 180.0);
    waveform.setLoopSilently (60.0, 61.0);  // 3.3 px: drawn 4 px wide
    waveform.setPlayhead (120.0);

    const auto image = paintToImage (waveform);
    keep (image, "waveform-narrow-loop");

    // 60 s of 180 s across 600 px gives x = 200, so the area holds 4 x 36 = 144 pixels, of which
    // more than 40 must match.
    const int sx = juce::roundToInt (waveform.timeToX (60.0));
    EXPECT_GT (countPixelsNear (image, currentPalette.referencePrimaryTrace, 90, { sx, 2, 4, 36 }), 40);
}
