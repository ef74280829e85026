#include <gtest/gtest.h>

#include <optional>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "services/SettingsStore.h"
#include "standalone/OrvantisStandaloneWindow.h"
#include "support/QuietXErrors.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"

namespace
{
    /** The smallest size the window asks the window manager to allow, read back from the X
        server as a window manager reads it. */
    std::optional<juce::Point<int>> advertisedMinimumSize (juce::Component& window)
    {
        auto* peer = window.getPeer();
        auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (peer == nullptr || x11 == nullptr)
            return {};

        const auto openDisplay = reinterpret_cast<Display* (*) (const char*)> (::dlsym (x11, "XOpenDisplay"));
        const auto closeDisplay = reinterpret_cast<int (*) (Display*)> (::dlsym (x11, "XCloseDisplay"));
        const auto getHints = reinterpret_cast<Status (*) (Display*, ::Window, XSizeHints*, long*)> (::dlsym (x11, "XGetWMNormalHints"));

        std::optional<juce::Point<int>> result;
        if (auto* display = openDisplay (nullptr))
        {
            XSizeHints hints {};
            long supplied = 0;
            if (getHints (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &hints, &supplied) != 0
                && (hints.flags & PMinSize) != 0)
                result = juce::Point<int> { hints.min_width, hints.min_height };
            closeDisplay (display);
        }

        ::dlclose (x11);
        return result;
    }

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

TEST_F (StandaloneWindow, TellsTheWindowManagerTheEditorsLimitsPlusWhatSurroundsIt)
{
    OrvantisStandaloneWindow window ("Orvantis", &wrapperSettings);
    window.setVisible (true);
    orvantis::test::dispatchPendingMessages();

    auto* editor = window.getAudioProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    const auto border = window.getBorderAroundEditor();
    EXPECT_GT (border.getTop(), 0) << "the input-muted banner sits above the editor";

    // JUCE writes the limits into the hints when the X server reports the window's new bounds,
    // after each move or resize has replaced them with the bounds alone; so they are awaited.
    auto minimum = advertisedMinimumSize (window);
    for (int attempt = 0; attempt < 500 && ! minimum.has_value(); ++attempt)
    {
        juce::Thread::sleep (10);
        orvantis::test::dispatchPendingMessages();
        minimum = advertisedMinimumSize (window);
    }
    ASSERT_TRUE (minimum.has_value());
    EXPECT_EQ (minimum->x, 1100 + border.getLeftAndRight());
    EXPECT_EQ (minimum->y, 600 + border.getTopAndBottom());

    // Asked to go below (as a window manager without the limits did), the window keeps the editor whole.
    window.setBoundsConstrained (window.getBounds().withSize (850, 475));
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_GE (window.getHeight(), 600 + border.getTopAndBottom());
}
