#include "standalone/WindowManagerLimits.h"

// JUCE's own X connection is used for the placement, so its window system is needed here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

struct WindowManagerLimits::Connection
{
    ::Display* display = nullptr;

    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

WindowManagerLimits::WindowManagerLimits (LimitsSource source)
    : limitsSource (std::move (source)), connection (std::make_unique<Connection>())
{
    // No display (a test without an X server): nothing to keep.
    if (connection->display == nullptr)
        return;

    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (connection->display), [this] (int) { readEvents(); });
}

WindowManagerLimits::~WindowManagerLimits()
{
    if (connection->display == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
    watch (0);
}

void WindowManagerLimits::watch (unsigned long nativeWindow)
{
    if (connection->display == nullptr || nativeWindow == window)
        return;

    // Errors for a window already gone go to the handler JUCE has installed, which ignores them.
    if (window != 0)
        XSelectInput (connection->display, (::Window) window, NoEventMask);

    window = nativeWindow;

    if (window != 0)
    {
        XSelectInput (connection->display, (::Window) window, PropertyChangeMask);
        check();
    }

    XFlush (connection->display);
}

void WindowManagerLimits::readEvents()
{
    bool hintsChanged = false;

    while (XPending (connection->display) > 0)
    {
        XEvent event;
        XNextEvent (connection->display, &event);

        if (event.type == PropertyNotify && event.xproperty.window == (::Window) window
            && event.xproperty.atom == XA_WM_NORMAL_HINTS)
            hintsChanged = true;
    }

    if (hintsChanged)
        check();
}

void WindowManagerLimits::check()
{
    if (connection->display == nullptr || window == 0)
        return;

    const auto wanted = limitsSource != nullptr ? limitsSource() : std::nullopt;
    if (! wanted.has_value())
        return;

    auto* display = connection->display;
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (display, (::Window) window, &hints, &supplied) == 0)
        hints = {};

    const Limits advertised { hints.min_width, hints.min_height, hints.max_width, hints.max_height };
    if ((hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize) && advertised == *wanted)
        return;

    // Whatever else the hints hold (the position and size JUCE asked for) stays.
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = wanted->minWidth;
    hints.min_height = wanted->minHeight;
    hints.max_width = wanted->maxWidth;
    hints.max_height = wanted->maxHeight;
    XSetWMNormalHints (display, (::Window) window, &hints);
    XFlush (display);
}

void WindowManagerLimits::announcePlacement (unsigned long nativeWindow, int x, int y, int width, int height)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || nativeWindow == 0)
        return;

    const auto wanted = limitsSource != nullptr ? limitsSource() : std::nullopt;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (display, (::Window) nativeWindow, &hints, &supplied) == 0)
        hints = {};

    hints.flags |= USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;

    if (wanted.has_value())
    {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = wanted->minWidth;
        hints.min_height = wanted->minHeight;
        hints.max_width = wanted->maxWidth;
        hints.max_height = wanted->maxHeight;
    }

    XSetWMNormalHints (display, (::Window) nativeWindow, &hints);

    // On the server now, with whatever JUCE queued before it: a window manager reads the hints
    // when it handles the map, which may be at any moment.
    XFlush (display);
}
