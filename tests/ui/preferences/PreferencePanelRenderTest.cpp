// The settings panel on its System and Meters pages in a dark and a light theme. Set
// ORVANTIS_RENDER_DIR to a folder to keep the PNGs (preferences-*.png) for a look.

#include <gtest/gtest.h>

#include "PreferenceFakes.h"
#include "support/RenderOutput.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "preferences-" + name + ".png");
}

class PreferencePanelRender : public SettingsFileFixture {};
} // namespace

TEST_F (PreferencePanelRender, SystemAndMetersPagesInDarkAndLight)
{
    const std::pair<int, const char*> themes[] = { { 0, "dark" }, { 1, "light" } };
    const std::pair<int, const char*> pages[] = { { 4, "meters" }, { 5, "system" } };

    for (const auto& [themeId, themeName] : themes)
    {
        ScopedTheme theme (themeId);
        auto lookAndFeel = getSharedLookAndFeel();
        EventLog log;
        RecordingDisplaySettings settings (log);
        RecordingScopeControls scope (log);
        ParameterHost host;
        SpectrumAnalyzer analyser;
        PreferencePanel panel (settings, host.state, analyser, &scope, {});
        panel.setSize (620, 550);

        for (const auto& [index, pageName] : pages)
        {
            panel.getTabButton (index).triggerClick();
            dispatchPendingMessages();
            ASSERT_EQ (panel.getActiveTab(), index);

            const auto image = paintToImage (panel);
            keep (image, juce::String (pageName) + "-" + themeName);

            SCOPED_TRACE (std::string (pageName) + " " + themeName);
            // The first section box shows its translucent fill inside the page area.
            const auto boxFill = currentPalette.panel.overlaidWith (currentPalette.outline.withAlpha ((juce::uint8) 0x38));
            EXPECT_TRUE (coloursNear (image.getPixelAt (14, 150), boxFill, 3));
            // Label text in the text colour left of the controls.
            EXPECT_GT (countPixelsNear (image, currentPalette.textBright, 80, { 16, 86, 120, 100 }), 20);
        }
    }
}
