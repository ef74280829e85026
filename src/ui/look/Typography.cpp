/*
 * Serves the program's fonts: the embedded faces are loaded on first request, and fonts are built
 * from a monospace family name, a height and a style. The family is picked once from the installed
 * fonts and kept in a function-local static, so an early read on a worker thread and later callers
 * share one result. That read is joined before other code makes faces.
 */
#include "ui/look/Typography.h"

#include <cmath>
#include <thread>

#include "ui/look/EmbeddedResources.h"

namespace
{
    juce::Typeface::Ptr makeEmbeddedTypeface (const char* resourceName)
    {
        const auto resource = findEmbeddedResource (resourceName);
        if (! resource.isPresent())
            return {};

        return juce::Typeface::createSystemTypefaceFor (resource.data, (size_t) resource.size);
    }

    // One thread object shared by start and wait. While default-constructed it is not joinable,
    // which is how both tell that no read is pending.
    std::thread& installedFontsReader()
    {
        static std::thread reader;
        return reader;
    }

    // Ordered by how well each renders the program's dense read-outs.
    const char* const preferredMonospaceFamilies[] = {
        "JetBrains Mono", "Menlo", "SF Mono", "Consolas",
        "DejaVu Sans Mono", "Liberation Mono", "Monaco", "Courier New"
    };
}

float Typography::textScale = 1.0f;

void Typography::setTextScale (float scale) noexcept
{
    // The finite test comes first because a NaN passes through jlimit unchanged. A scale of 1.5
    // becomes 1.3, while infinity becomes 1.0 and not 1.3.
    textScale = std::isfinite (scale) ? juce::jlimit (1.0f, 1.3f, scale) : 1.0f;
}

juce::Typeface::Ptr Typography::getRegularTypeface()
{
    // A null result is kept too, so a missing resource is not looked up again.
    static const auto face = makeEmbeddedTypeface ("JetBrainsMonoRegular_ttf");
    return face;
}

juce::Typeface::Ptr Typography::getBoldTypeface()
{
    static const auto face = makeEmbeddedTypeface ("JetBrainsMonoBold_ttf");
    return face;
}

juce::Typeface::Ptr Typography::getLightTypeface()
{
    static const auto face = makeEmbeddedTypeface ("JetBrainsMonoLight_ttf");
    return face;
}

juce::Typeface::Ptr Typography::getEmbeddedTypefaceForFont (const juce::Font& font)
{
    juce::Typeface::Ptr face;

    if (font.isBold())
        face = getBoldTypeface();
    else if (font.getTypefaceStyle().contains ("Light"))
        face = getLightTypeface();

    return face != nullptr ? face : getRegularTypeface();
}

juce::String Typography::findMonospaceFamily (const juce::StringArray& installedFamilies)
{
    for (const auto* candidate : preferredMonospaceFamilies)
        if (installedFamilies.contains (candidate, true))
            return candidate;

    return juce::Font::getDefaultMonospacedFontName();
}

const juce::String& Typography::getMonospaceFamily()
{
    // Initialising a local static is thread-safe: a caller arriving while the worker is still
    // reading blocks here until the name is ready.
    static const auto family = findMonospaceFamily (juce::Font::findAllTypefaceNames());
    return family;
}

void Typography::startReadingInstalledFonts()
{
    auto& reader = installedFontsReader();
    // A thread stays joinable after its function has returned, until it is joined. Assigning to a
    // joinable thread would terminate the process, hence the test.
    if (! reader.joinable())
        reader = std::thread ([] { getMonospaceFamily(); });
}

void Typography::waitForInstalledFonts()
{
    auto& reader = installedFontsReader();
    if (reader.joinable())
        reader.join();
}

juce::Font Typography::makeFont (float height)
{
    return juce::Font (getMonospaceFamily(), height, juce::Font::plain);
}

juce::Font Typography::makeBoldFont (float height)
{
    // makeFont takes the height as it is, so the scale goes in here: 10 at scale 1.2 gives 12.
    auto font = makeFont (height * textScale);
    font.setStyleFlags (font.getStyleFlags() | juce::Font::bold);
    return font;
}

juce::Font Typography::makeLightFont (float height)
{
    auto font = makeFont (height * textScale);
    font.setTypefaceStyle ("Light");
    return font;
}

int Typography::textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}
