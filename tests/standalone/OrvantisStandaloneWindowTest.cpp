#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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

namespace
{
    ::Window nativeWindowOf (juce::ComponentPeer& peer)
    {
        return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    }

    /** The minimum size the window manager reads from a window's size hints, if any. */
    std::optional<std::pair<int, int>> advertisedMinimum (juce::ComponentPeer& peer)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        XSizeHints hints {};
        long supplied = 0;
        std::optional<std::pair<int, int>> minimum;
        if (XGetWMNormalHints (display, nativeWindowOf (peer), &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0)
            minimum = std::pair { hints.min_width, hints.min_height };

        XCloseDisplay (display);
        return minimum;
    }

    /** What JUCE writes at each of its moves: a position and size, no limits. */
    void writePositionOnlyHints (juce::ComponentPeer& peer)
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        XSizeHints hints {};
        hints.flags = USSize | USPosition;
        hints.x = peer.getBounds().getX();
        hints.y = peer.getBounds().getY();
        hints.width = peer.getBounds().getWidth();
        hints.height = peer.getBounds().getHeight();
        XSetWMNormalHints (display, nativeWindowOf (peer), &hints);
        XCloseDisplay (display);
    }
}

TEST_F (StandaloneWindow, TheWindowManagerKeepsSeeingTheLimitsWhenAMoveDrawsNoConfigureEvent)
{
    OrvantisStandaloneWindow window ("Orvantis", &wrapperSettings);
    window.setVisible (true);

    // Whatever JUCE still has to handle of its own moves comes first.
    for (int i = 0; i < 50; ++i)
    {
        juce::Thread::sleep (10);
        orvantis::test::dispatchPendingMessages();
    }

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto frame = peer->getFrameSizeIfPresent() ? *peer->getFrameSizeIfPresent() : juce::BorderSize<int> {};
    const auto border = window.getBorderAroundEditor();

    // Under a window manager, a move of JUCE's that changes nothing draws no configure event, and
    // JUCE writes its limits back only at one: the hints are left as that move wrote them.
    writePositionOnlyHints (*peer);
    for (int i = 0; i < 200 && ! advertisedMinimum (*peer).has_value(); ++i)
    {
        juce::Thread::sleep (10);
        orvantis::test::dispatchPendingMessages();
    }

    const auto minimum = advertisedMinimum (*peer);
    ASSERT_TRUE (minimum.has_value()) << "no minimum size in the hints";
    EXPECT_EQ (minimum->first, 1100 + border.getLeftAndRight() - frame.getLeftAndRight());
    EXPECT_EQ (minimum->second, 600 + border.getTopAndBottom() - frame.getTopAndBottom());
}

TEST_F (StandaloneWindow, AFirstStartIsCentredOnTheScreenAtTheEditorsSize)
{
    // No stored position: the wrapper's settings are empty.
    OrvantisStandaloneWindow window ("Orvantis", &wrapperSettings);

    const auto displayArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto bounds = window.getBounds();
    EXPECT_GE (bounds.getWidth(), 1100);
    EXPECT_LE (std::abs (bounds.getCentreX() - displayArea.getCentreX()), 1) << bounds.toString();
    EXPECT_LE (std::abs (bounds.getCentreY() - displayArea.getCentreY()), 1) << bounds.toString();
    EXPECT_TRUE (displayArea.contains (bounds)) << "part of the window is off the screen: " << bounds.toString();
}

namespace
{
    /** Stands in for a window manager, on a thread of its own as a window manager is a process of
        its own. It maps each window it is asked to, gives it a frame, and a moment later places it
        by a rule of its own, the top left corner of the screen, whatever the window's hints say;
        it grants whatever moves the window asks for. */
    class WindowManagerStandIn
    {
    public:
        WindowManagerStandIn() : display (XOpenDisplay (nullptr))
        {
            if (display == nullptr)
                return;

            XSelectInput (display, DefaultRootWindow (display), SubstructureRedirectMask);
            XSync (display, False);
            thread = std::thread ([this] { run(); });
        }

        ~WindowManagerStandIn()
        {
            stopping = true;
            if (thread.joinable())
                thread.join();
            if (display != nullptr)
                XCloseDisplay (display);
        }

        /** Where the window's top left corner is on the screen, in physical pixels. */
        juce::Point<int> screenPositionOf (::Window window)
        {
            const std::scoped_lock lock (mutex);
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y };
        }

    private:
        void run()
        {
            while (! stopping)
            {
                std::unique_lock lock (mutex);

                // Its own placement comes a moment after the map, once the frame is known.
                if (placeLater != 0 && juce::Time::getMillisecondCounter() >= placeAtMs)
                {
                    XMoveWindow (display, placeLater, 0, 0);
                    XSync (display, False);
                    placeLater = 0;
                }

                if (XPending (display) == 0)
                {
                    lock.unlock();
                    pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
                    poll (&descriptor, 1, 5);
                    continue;
                }

                XEvent event;
                XNextEvent (display, &event);
                if (event.type == MapRequest)
                {
                    const auto window = event.xmaprequest.window;
                    const long extents[4] = { frameLeft, 1, frameTop, 1 };  // left, right, top, bottom
                    XChangeProperty (display, window, XInternAtom (display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                                     PropModeReplace, (const unsigned char*) extents, 4);
                    XMapWindow (display, window);
                    placeLater = window;
                    placeAtMs = juce::Time::getMillisecondCounter() + 100;
                }
                else if (event.type == ConfigureRequest)
                {
                    // Under the frame's north-west gravity a requested position is the frame's.
                    const auto& request = event.xconfigurerequest;
                    XWindowChanges changes {};
                    changes.x = request.x + frameLeft;
                    changes.y = request.y + frameTop;
                    changes.width = request.width;
                    changes.height = request.height;
                    XConfigureWindow (display, request.window, (unsigned int) (request.value_mask & (CWX | CWY | CWWidth | CWHeight)), &changes);
                }
                XSync (display, False);
            }
        }

        static constexpr int frameLeft = 1, frameTop = 20;
        ::Window placeLater = 0;
        juce::uint32 placeAtMs = 0;
        ::Display* display = nullptr;
        std::atomic<bool> stopping { false };
        std::mutex mutex;
        std::thread thread;
    };

    void runMessagesFor (int ms)
    {
        for (int i = 0; i < ms / 10; ++i)
        {
            juce::Thread::sleep (10);
            orvantis::test::dispatchPendingMessages();
        }
    }
}

namespace
{
    /** Its window manager stand-in takes over the whole display, so these run alone. */
    class StandaloneWindowUnderAWindowManager : public StandaloneWindow {};
}

TEST_F (StandaloneWindowUnderAWindowManager, ComesUpWhereItBelongsWhereverTheWindowManagerFirstPutsIt)
{
    struct Start { const char* what; std::optional<juce::Point<int>> stored; };
    for (const auto& start : { Start { "first start", std::nullopt }, Start { "stored place", juce::Point<int> { 300, 200 } } })
    {
        SCOPED_TRACE (start.what);
        juce::PropertySet settings;
        if (start.stored)
        {
            settings.setValue ("windowX", start.stored->x);
            settings.setValue ("windowY", start.stored->y);
        }

        WindowManagerStandIn manager;
        OrvantisStandaloneWindow window ("Orvantis", &settings);
        const auto intended = start.stored.value_or (window.getPosition());
        window.setVisible (true);
        runMessagesFor (500);

        // JUCE maps the window while it is being built, before its hints say where it goes, and a
        // window manager may put it anywhere then (openbox centres it): the place it was closed
        // at would be lost.
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto onScreen = manager.screenPositionOf ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
        EXPECT_EQ (onScreen, juce::Desktop::getInstance().getDisplays().logicalToPhysical (intended));
        EXPECT_EQ (window.getPosition(), intended);
    }
}
