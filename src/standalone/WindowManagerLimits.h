#pragma once

#include <functional>
#include <memory>
#include <optional>

/** Keeps a top-level window's size limits in the size hints the window manager reads.

    On X11, JUCE 7 replaces the whole WM_NORMAL_HINTS property with a position and size at each move
    or resize it makes, and writes the limits back only at the next configure event. A move that
    changes nothing draws none, and until one comes the window manager may shrink the window below
    what its content needs. This watches the property on an X connection of its own and writes the
    limits back whenever they are missing or stale.

    Message thread. */
class WindowManagerLimits
{
public:
    /** The client area's limits in physical pixels, the frame left out. */
    struct Limits
    {
        int minWidth = 1, minHeight = 1, maxWidth = 1, maxHeight = 1;

        bool operator== (const Limits& other) const noexcept
        {
            return minWidth == other.minWidth && minHeight == other.minHeight && maxWidth == other.maxWidth
                   && maxHeight == other.maxHeight;
        }
    };

    /** Asked each time the hints are checked; nothing while the window has no limits to give. */
    using LimitsSource = std::function<std::optional<Limits>()>;

    explicit WindowManagerLimits (LimitsSource source);
    ~WindowManagerLimits();

    /** Watches the given native window (an X window id); 0 stops watching. The same id again does
        nothing, so it can be called at every move. */
    void watch (unsigned long nativeWindow);

    /** Writes the limits into the hints if the hints lack them. */
    void check();

    /** Tells the window manager where a window that is about to be mapped goes: the client
        area's place and size in physical pixels, with the limits. JUCE's own writes of the limits
        leave the position out of the hints, and a window manager places a new window without one
        by a rule of its own (openbox centres it), so a window could come up centred in place of
        where it was closed. Written on JUCE's connection, after whatever JUCE has queued there
        and before its map request. */
    void announcePlacement (unsigned long nativeWindow, int x, int y, int width, int height);

    WindowManagerLimits (const WindowManagerLimits&) = delete;
    WindowManagerLimits& operator= (const WindowManagerLimits&) = delete;

private:
    struct Connection;

    void readEvents();

    LimitsSource limitsSource;
    std::unique_ptr<Connection> connection;
    unsigned long window = 0;
};
