#include <gtest/gtest.h>

#include "services/SettingsStore.h"
#include "standalone/OrvantisStandaloneWindow.h"
#include "support/QuietXErrors.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"

namespace
{
    class StandaloneWindow : public orvantis::test::SettingsFileFixture
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        orvantis::test::ScopedQuietXErrors quietX;
        juce::PropertySet wrapperSettings;
    };
}

TEST_F (StandaloneWindow, OpensAtTheEditorSizeStoredWhenItWasLastClosed)
{
    setEditorSize (1400, 800);

    OrvantisStandaloneWindow window ("Orvantis", &wrapperSettings);
    auto* editor = window.getAudioProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 800);

    // The window holds the whole editor: nothing of it is cut off.
    const auto border = window.getBorderAroundEditor();
    EXPECT_EQ (window.getWidth(), 1400 + border.getLeftAndRight());
    EXPECT_EQ (window.getHeight(), 800 + border.getTopAndBottom());
}

TEST_F (StandaloneWindow, HasTheEditorsLimitsPlusWhatSurroundsIt)
{
    OrvantisStandaloneWindow window ("Orvantis", &wrapperSettings);
    window.setVisible (true);
    orvantis::test::dispatchPendingMessages();

    auto* editor = window.getAudioProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    const auto border = window.getBorderAroundEditor();
    EXPECT_GT (border.getTop(), 0) << "the input-muted banner sits above the editor";

    // The window manager is told the limits of the constrainer the window's peer holds (JUCE
    // writes them into the size hints at each configure event).
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    auto* advertised = peer->getConstrainer();
    ASSERT_NE (advertised, nullptr);
    EXPECT_EQ (advertised->getMinimumWidth(), 1100 + border.getLeftAndRight());
    EXPECT_EQ (advertised->getMinimumHeight(), 600 + border.getTopAndBottom());

    // Asked to go below (as a window manager without the limits did), the window keeps the editor whole.
    window.setBoundsConstrained (window.getBounds().withSize (850, 475));
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_GE (window.getHeight(), 600 + border.getTopAndBottom());
}
