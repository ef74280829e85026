#pragma once

#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

/** The one way in for XML and text that come from a file or a host. JUCE's own XML parser and
    strings trust their input (its parser loops for ever on a processing instruction followed by
    text, recurses once per nesting level and reads past a cut-off character reference; its strings
    read past a cut-off UTF-8 sequence), so every byte sequence is checked here first by expat, a
    strict parser, and JUCE only ever sees what passed. Any thread; no shared state.

    What passes: one well-formed XML 1.0 document in UTF-8 (a leading byte-order mark is allowed and
    dropped), within the size and nesting limits, with no repeated attribute, with ASCII element and
    attribute names (JUCE reads only ASCII names the way the standard does), with no processing
    instruction inside the root element, no entity declarations or references other than the
    predefined ones, a document type declaration only without an internal subset, and no number
    whose exponent has ten or more significant digits where the document's readers may take it as
    a number (JUCE's number reader gathers the exponent in an int and overflows on it).

    One deliberate extension: character references to code points that XML forbids (control
    characters, surrogates, U+FFFE and U+FFFF) pass, because JUCE's own writer produces them for
    such characters in a value (a file name may hold one), and a state or settings file written by
    this program must always read back. JUCE reads them as plain characters. */
namespace XmlGate
{
    /** Where a number that JUCE's reader overflows on refuses the document. */
    enum class NumberCheck
    {
        /** Nowhere: the document's readers check each value they read as a number. */
        none,
        /** Where an attribute value or a text starts a token with it: a value is only ever read
            as a number from its start or from the start of one of its tokens, so a file name or
            an id that merely holds such a run inside a word passes. */
        atTokenStart,
        /** Wherever digits are followed by such an exponent: picture path data puts numbers
            straight after command letters and reads them there. */
        anywhere
    };

    struct Limits
    {
        size_t maxBytes;
        int maxDepth;
        NumberCheck numbers;
    };

    /** Processor state blocks and presets: a handful of elements, nested three deep. */
    inline constexpr Limits stateLimits { (size_t) 8 << 20, 32, NumberCheck::atTokenStart };
    /** The settings file, and each settings value that JUCE's save would read as XML. The store's
        typed getters check the one value they read. */
    inline constexpr Limits settingsLimits { (size_t) 4 << 20, 32, NumberCheck::none };
    /** A user's SVG picture. */
    inline constexpr Limits pictureLimits { (size_t) 32 << 20, 64, NumberCheck::anywhere };

    /** What passed: the document as text (without a byte-order mark), its root element's name,
        and the offset in the bytes just after the root's start tag. */
    struct Document
    {
        juce::String text;
        juce::String rootName;
        size_t rootStartTagEnd = 0;
    };

    /** The document when the bytes pass; nothing otherwise. */
    std::optional<Document> check (const void* data, size_t sizeInBytes, Limits limits);

    /** The bytes parsed by JUCE when they pass the check; null otherwise. */
    std::unique_ptr<juce::XmlElement> parse (const void* data, size_t sizeInBytes, Limits limits);
    std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& data, Limits limits);

    /** Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing beyond
        U+10FFFF, no sequence cut short. */
    bool isValidUtf8 (const void* data, size_t sizeInBytes) noexcept;

    /** Whether JUCE's number reader (`String::getDoubleValue`, which `getDoubleAttribute`, a
        string `var`'s conversion to a number and `PropertySet::getDoubleValue` all use), reading
        this text from its start, meets an exponent of ten or more significant digits and
        overflows. Any thread. */
    bool overflowsJuceNumberReader (const juce::String& text);

    /** Whether JUCE's properties-file save would parse this value as an XML element (its first
        character after blanks is '<'). */
    bool wouldBeSavedAsXml (const juce::String& value);

    /** Whether a settings value may go to JUCE's save: it is not read as XML there, or it passes
        the check as a document of its own. */
    bool isStorableSettingsValue (const juce::String& value);
}
