#pragma once

#include <dlfcn.h>

namespace orvantis::test
{
/** A bare X server (no window manager) lacks atoms such as WM_PROTOCOLS that JUCE sets on every
    new window without checking, and Xlib's default handler ends the process on the error. While
    this lives, X errors are ignored instead, so a test can open a real window. */
class ScopedQuietXErrors
{
public:
    using Handler = int (*) (void*, void*);

    ScopedQuietXErrors()
    {
        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        {
            setHandler = reinterpret_cast<Handler (*) (Handler)> (::dlsym (x11, "XSetErrorHandler"));
            if (setHandler != nullptr)
                previous = setHandler ([] (void*, void*) { return 0; });
            ::dlclose (x11);
        }
    }

    ~ScopedQuietXErrors()
    {
        if (setHandler != nullptr)
            setHandler (previous);
    }

    ScopedQuietXErrors (const ScopedQuietXErrors&) = delete;
    ScopedQuietXErrors& operator= (const ScopedQuietXErrors&) = delete;

private:
    Handler (*setHandler) (Handler) = nullptr;
    Handler previous = nullptr;
};
} // namespace orvantis::test
