#pragma once

#include "ui/look/ThemePalette.h"

namespace orvantis::test
{
/** Makes a theme current for its lifetime and restores the previous one, so that a failing test
    leaves no other theme behind. */
struct ScopedTheme
{
    explicit ScopedTheme (int themeId) : previous (currentThemeId) { setCurrentTheme (themeId); }
    ~ScopedTheme() { setCurrentTheme (previous); }

    ScopedTheme (const ScopedTheme&) = delete;
    ScopedTheme& operator= (const ScopedTheme&) = delete;

    const int previous;
};
} // namespace orvantis::test
