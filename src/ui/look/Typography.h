#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's text handling: one process-wide text scale, the three embedded JetBrains Mono
    faces, the installed monospace family used as a fallback name, and the font factories that every
    paint routine uses. All text of the program is monospaced.

    Fonts made here carry only a family name, a height and a style; JUCE resolves their faces through
    the default look-and-feel, which maps bold and "Light" styles back to the embedded faces (JUCE 7
    drops a font's typeface whenever a style flag is changed, so the faces are never stored in fonts). */
namespace Typography
{
    /** 1.0 .. 1.3 once set through setTextScale. Message thread only. */
    extern float textScale;

    /** NaN or infinite gives 1.0; otherwise clamped to 1.0 .. 1.3. Message thread. */
    void setTextScale (float scale) noexcept;

    /** The embedded faces (null when the resource is missing). Made once; any thread. */
    juce::Typeface::Ptr getRegularTypeface();
    juce::Typeface::Ptr getBoldTypeface();
    juce::Typeface::Ptr getLightTypeface();

    /** The embedded face for a font: Bold when it is bold, else Light when its style name contains
        "Light" (case-sensitive), else Regular. A missing Bold or Light face falls back to Regular;
        null when there is no Regular face either. Any thread. */
    juce::Typeface::Ptr getEmbeddedTypefaceForFont (const juce::Font& font);

    /** The first of the preferred monospace families found among the installed ones (ignoring
        case, written as in the preference list), else JUCE's monospaced placeholder name. */
    juce::String findMonospaceFamily (const juce::StringArray& installedFamilies);

    /** findMonospaceFamily over the installed fonts, computed once. Any thread. */
    const juce::String& getMonospaceFamily();

    /** Starts reading the installed font list on a worker thread. On Linux every face JUCE makes,
        the embedded ones included, waits for that list, and reading it takes tens of milliseconds;
        started early, it overlaps work that needs no font (opening the audio device). A second call
        while one read is pending does nothing. Message thread. */
    void startReadingInstalledFonts();

    /** Returns once a started read has finished (at once when none was started). Called before
        anything makes a face, since JUCE's font list is not safe to share between threads while
        it is made. Message thread. */
    void waitForInstalledFonts();

    /** A plain font of that height (the text scale is NOT applied). Message thread. */
    juce::Font makeFont (float height);

    /** A bold font of height x textScale. Message thread. */
    juce::Font makeBoldFont (float height);

    /** A font of height x textScale in the "Light" style. Message thread. */
    juce::Font makeLightFont (float height);

    /** The width of the text on one line: the union of its glyph boxes, white space left out,
        rounded up to a whole pixel (0 for no text). Message thread. */
    int textWidth (const juce::Font& font, const juce::String& text);
}
