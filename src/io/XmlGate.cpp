#include "io/XmlGate.h"

#include <cstring>
#include <string>

#include <expat.h>

namespace
{
    /** Whether a code point is one that XML forbids but JUCE's writer emits as a reference. */
    bool isForbiddenButWrittenByJuce (unsigned long codePoint) noexcept
    {
        const bool control = codePoint >= 1 && codePoint < 0x20 && codePoint != 0x09 && codePoint != 0x0a && codePoint != 0x0d;
        const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
        return control || surrogate || codePoint == 0xfffe || codePoint == 0xffff;
    }

    /** A copy of the text for expat in which each character reference of that kind names a tab
        instead ("&#1;" reads "&#9;", "&#xfffe;" reads "&#x0009;"), so that every byte keeps its
        offset. The copy is only checked, never parsed further; JUCE reads the original. Anything
        that is not a whole reference is left for expat to judge. */
    std::string withJuceReferencesNeutralised (const char* text, size_t size)
    {
        std::string copy;
        copy.reserve (size);

        for (size_t i = 0; i < size;)
        {
            if (text[i] == '&' && i + 2 < size && text[i + 1] == '#')
            {
                const bool hex = text[i + 2] == 'x';
                size_t j = i + (hex ? 3 : 2);
                unsigned long value = 0;
                size_t digits = 0;

                for (; j < size && digits < 8; ++j, ++digits)
                {
                    const char c = text[j];
                    const int digit = (c >= '0' && c <= '9') ? c - '0'
                                    : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                    : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                    if (digit < 0)
                        break;

                    value = value * (hex ? 16 : 10) + (unsigned long) digit;
                }

                if (digits > 0 && j < size && text[j] == ';' && isForbiddenButWrittenByJuce (value))
                {
                    copy.append (text + i, j - digits - i);
                    copy.append (digits - 1, '0');
                    copy += "9;";
                    i = j + 1;
                    continue;
                }
            }

            copy += text[i++];
        }

        return copy;
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    /** Whether the exponent digits from `at` (after an optional sign) have ten or more significant
        digits. JUCE's number reader gathers them in an int, which overflows there. */
    bool isOverflowingExponent (const char* text, size_t size, size_t at) noexcept
    {
        if (at < size && (text[at] == '+' || text[at] == '-'))
            ++at;

        while (at < size && text[at] == '0')
            ++at;

        size_t digits = 0;
        for (; at < size && isDigit (text[at]); ++at)
            ++digits;

        return digits >= 10;
    }

    /** Whether the text holds digits followed by such an exponent, word boundaries or not. */
    bool hasOverflowingExponentAnywhere (const char* text, size_t size) noexcept
    {
        for (size_t i = 1; i < size; ++i)
            if ((text[i] == 'e' || text[i] == 'E') && (isDigit (text[i - 1]) || text[i - 1] == '.')
                && isOverflowingExponent (text, size, i + 1))
                return true;

        return false;
    }

    bool isJuceWhitespace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    /** Whether JUCE's number reader, reading from the start of the text, overflows: it skips
        blanks and a sign, takes digits with at most one point, and reads an exponent only after
        at least one digit. */
    bool startsWithOverflowingNumber (const char* text, size_t size) noexcept
    {
        size_t i = 0;
        while (i < size && isJuceWhitespace (text[i]))
            ++i;

        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;

        bool digitFound = false, pointFound = false;

        for (; i < size; ++i)
        {
            if (isDigit (text[i]))
                digitFound = true;
            else if (text[i] == '.' && ! pointFound)
                pointFound = true;
            else
                break;
        }

        return digitFound && i < size && (text[i] == 'e' || text[i] == 'E') && isOverflowingExponent (text, size, i + 1);
    }

    bool isWordCharacter (char c) noexcept
    {
        return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }

    /** Whether any token of the text (its start, or what follows a character that is not a
        letter, digit or underscore) starts with a number JUCE's reader overflows on. */
    bool hasTokenStartingWithOverflowingNumber (const std::string& text) noexcept
    {
        for (size_t i = 0; i < text.size(); ++i)
            if ((i == 0 || ! isWordCharacter (text[i - 1])) && startsWithOverflowingNumber (text.data() + i, text.size() - i))
                return true;

        return false;
    }

    bool isAsciiName (const XML_Char* name) noexcept
    {
        for (auto* c = reinterpret_cast<const unsigned char*> (name); *c != 0; ++c)
            if (*c >= 0x80)
                return false;

        return true;
    }

    bool containsAngleBracket (const XML_Char* text) noexcept
    {
        return text != nullptr && (std::strchr (text, '<') != nullptr || std::strchr (text, '>') != nullptr);
    }

    /** The check's state, shared with expat's callbacks. */
    struct Checker
    {
        XML_Parser parser;
        int maxDepth;
        XmlGate::NumberCheck numbers;
        int depth = 0;
        bool refused = false;
        juce::String rootName {};
        size_t rootStartTagEnd = 0;
        // The decoded text since the last tag: expat hands it over in pieces, and JUCE reads an
        // element's text (references resolved) as one value.
        std::string text {};

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        static Checker& of (void* userData) { return *static_cast<Checker*> (userData); }

        // Values are judged as JUCE reads them, references resolved.
        bool isReadableValue (const std::string& value) const noexcept
        {
            switch (numbers)
            {
                case XmlGate::NumberCheck::atTokenStart: return ! hasTokenStartingWithOverflowingNumber (value);
                case XmlGate::NumberCheck::anywhere:     return ! hasOverflowingExponentAnywhere (value.data(), value.size());
                case XmlGate::NumberCheck::none:         break;
            }

            return true;
        }

        void checkText()
        {
            if (! isReadableValue (text))
                refuse();

            text.clear();
        }

        static void characterData (void* userData, const XML_Char* data, int length)
        {
            auto& self = of (userData);
            if (self.numbers != XmlGate::NumberCheck::none)
                self.text.append (data, (size_t) length);
        }

        static void startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& self = of (userData);
            self.checkText();

            if (self.depth == 0)
            {
                self.rootName = juce::String::fromUTF8 (name);
                self.rootStartTagEnd = (size_t) XML_GetCurrentByteIndex (self.parser) + (size_t) XML_GetCurrentByteCount (self.parser);
            }

            if (++self.depth > self.maxDepth || ! isAsciiName (name))
                return self.refuse();

            for (auto** a = attributes; *a != nullptr; a += 2)
                if (! isAsciiName (*a) || ! self.isReadableValue (a[1]))
                    return self.refuse();
        }

        static void endElement (void* userData, const XML_Char*)
        {
            auto& self = of (userData);
            self.checkText();
            --self.depth;
        }

        // JUCE skips a processing instruction inside an element only where no text follows it,
        // and loops for ever where text does. Before and after the root it reads them correctly.
        static void processingInstruction (void* userData, const XML_Char*, const XML_Char*)
        {
            auto& self = of (userData);
            if (self.depth > 0)
                self.refuse();
        }

        // JUCE finds the end of a document type by counting angle brackets, and it resolves
        // entities of its own (even from external files): only a plain declaration passes.
        static void startDoctype (void* userData, const XML_Char*, const XML_Char* systemId,
                                  const XML_Char* publicId, int hasInternalSubset)
        {
            if (hasInternalSubset != 0 || containsAngleBracket (systemId) || containsAngleBracket (publicId))
                of (userData).refuse();
        }

        static void entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                       const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
        {
            of (userData).refuse();
        }

        static void skippedEntity (void* userData, const XML_Char*, int)
        {
            of (userData).refuse();
        }
    };

    bool passesExpat (const std::string& text, XmlGate::Limits limits, juce::String& rootName, size_t& rootStartTagEnd)
    {
        // The encoding given here overrides the document's own declaration: JUCE reads UTF-8 only.
        XML_Parser parser = XML_ParserCreate ("UTF-8");
        if (parser == nullptr)
            return false;

        Checker checker { parser, limits.maxDepth, limits.numbers };
        XML_SetUserData (parser, &checker);
        XML_SetElementHandler (parser, Checker::startElement, Checker::endElement);
        XML_SetCharacterDataHandler (parser, Checker::characterData);
        XML_SetProcessingInstructionHandler (parser, Checker::processingInstruction);
        XML_SetStartDoctypeDeclHandler (parser, Checker::startDoctype);
        XML_SetEntityDeclHandler (parser, Checker::entityDeclaration);
        XML_SetSkippedEntityHandler (parser, Checker::skippedEntity);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

        const bool parsed = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree (parser);

        rootName = checker.rootName;
        rootStartTagEnd = checker.rootStartTagEnd;
        return parsed && ! checker.refused && rootName.isNotEmpty();
    }
}

//==============================================================================
std::optional<XmlGate::Document> XmlGate::check (const void* data, size_t size, Limits limits)
{
    if (data == nullptr || size == 0 || size > limits.maxBytes || size > (size_t) std::numeric_limits<int>::max() / 2)
        return {};

    auto* text = static_cast<const char*> (data);
    size_t markSize = 0;

    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        markSize = 3;
        text += 3;
        size -= 3;
    }

    // expat checks the encoding as it parses; this also covers what it does not parse closely
    // (comments, the parts after the root) and makes the text safe for JUCE's strings.
    if (! isValidUtf8 (text, size) || std::memchr (text, 0, size) != nullptr)
        return {};

    if (limits.numbers == NumberCheck::anywhere && hasOverflowingExponentAnywhere (text, size))
        return {};

    Document document;

    if (! passesExpat (withJuceReferencesNeutralised (text, size), limits, document.rootName, document.rootStartTagEnd))
        return {};

    document.rootStartTagEnd += markSize;

    document.text = juce::String::fromUTF8 (text, (int) size);
    return document;
}

std::unique_ptr<juce::XmlElement> XmlGate::parse (const void* data, size_t size, Limits limits)
{
    const auto document = check (data, size, limits);
    if (! document.has_value())
        return {};

    return juce::parseXML (document->text);
}

std::unique_ptr<juce::XmlElement> XmlGate::parse (const juce::MemoryBlock& data, Limits limits)
{
    return parse (data.getData(), data.getSize(), limits);
}

bool XmlGate::isValidUtf8 (const void* data, size_t size) noexcept
{
    auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;   // the range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)      length = 2;
        else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec) length = 3;
        else if (lead == 0xed)                 { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef) length = 3;
        else if (lead == 0xf0)                 { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
        else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
        else                                   return false;

        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf)
                return false;

        i += length;
    }

    return true;
}

bool XmlGate::overflowsJuceNumberReader (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    return startsWithOverflowingNumber (utf8, std::strlen (utf8));
}

bool XmlGate::wouldBeSavedAsXml (const juce::String& value)
{
    return value.trimStart().startsWithChar ('<');
}

bool XmlGate::isStorableSettingsValue (const juce::String& value)
{
    if (! wouldBeSavedAsXml (value))
        return true;

    const auto utf8 = value.toRawUTF8();
    return check (utf8, std::strlen (utf8), settingsLimits).has_value();
}
