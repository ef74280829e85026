// The settings panel on its Analyzer, Traces and Display pages in a dark and a light theme. Set
// ORVANTIS_RENDER_DIR to a folder to keep the PNGs (preferences-page-*.png) for a look.

#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "support/BareProcessor.h"
#include "support/RenderOutput.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/SkinBackground.h"
#include "ui/preferences/PreferencePanel.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
// Adds nothing to the settings file fixture except a suite name of its own for these tests.
class PreferencePagesRender : public SettingsFileFixture {};
} // namespace

TEST_F (PreferencePagesRender, AnalyzerTracesAndDisplayInDarkAndLight)
{
    const std::pair<int, const char*> themes[] = { { 0, "dark" }, { 1, "light" } };
    // The numbers are tab indices, not positions in this list: index 2 is left out, so Display is
    // 3.
    const std::pair<int, const char*> pages[] = { { 0, "analyzer" }, { 1, "traces" }, { 3, "display" } };

    for (const auto& [themeId, themeName] : themes)
    {
        // Set before anything below is built, because the components and the expected colours both
        // read currentPalette. It ends with each pass, so the second theme starts afresh.
        ScopedTheme theme (themeId);
        auto lookAndFeel = getSharedLookAndFeel();
        BareProcessor processor;
        // Uses the plugin's full parameter layout, so the pages find real parameters to attach to,
        // unlike the empty ParameterHost.
        juce::AudioProcessorValueTreeState state { processor, nullptr, "Parameters", OrvantisAudioProcessor::createParameterLayout() };
        SpectrumAnalyzer analyser;
        // The analyser gets the theme's trace colours before the panel exists; the chip check at
        // the end compares against the same palette entry.
        analyser.setPrimaryColour (currentPalette.primaryTrace);
        analyser.setSecondaryColour (currentPalette.secondaryTrace);
        analyser.setReferencePrimaryColour (currentPalette.referencePrimaryTrace);
        analyser.setReferenceSecondaryColour (currentPalette.referenceSecondaryTrace);
        OscilloscopeView scope;
        PreferencePanel panel (analyser, state, analyser, &scope, {});
        panel.setSize (620, 550);

        for (const auto& [index, pageName] : pages)
        {
            // triggerClick only posts a message, so the page changes once the queue has been
            // dispatched.
            panel.getTabButton (index).triggerClick();
            dispatchPendingMessages();
            ASSERT_EQ (panel.getActiveTab(), index);

            const auto image = paintToImage (panel);
            keepRenderedImage (image, "preferences-page-" + juce::String (pageName) + "-" + themeName + ".png");

            SCOPED_TRACE (std::string (pageName) + " " + themeName);
            // The expected fill is the outline colour at alpha 0x38 (56 of 255, about 22 %)
            // blended over the panel colour. The tolerance of 3 absorbs rounding in the blend.
            const auto boxFill = currentPalette.panel.overlaidWith (currentPalette.outline.withAlpha ((juce::uint8) 0x38));
            EXPECT_TRUE (coloursNear (image.getPixelAt (12, 120), boxFill, 3));
            // Row labels in the text colour left of the controls.
            EXPECT_GT (countPixelsNear (image, currentPalette.textBright, 80, { 16, 110, 110, 40 }), 15);
        }

        // The Traces page's first chip shows the primary trace colour.
        panel.getTabButton (1).triggerClick();
        // Without this dispatch the picture would still show the Display page, the last one in the
        // loop.
        dispatchPendingMessages();
        const auto traces = paintToImage (panel);
        // 78 is the top of the page area inside the panel, so the sample lies 57 px down the
        // Traces page.
        EXPECT_TRUE (coloursNear (traces.getPixelAt (400, 78 + 57), currentPalette.primaryTrace, 2)) << themeName;
    }
}
