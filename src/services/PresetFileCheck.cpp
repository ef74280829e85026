/*
 * Decides from the raw bytes whether a preset may reach JUCE's XML parser. readPresetXml() reads a
 * bounded number of bytes and hands them to isPlainElementDocument(), which settles size, UTF-8
 * and NUL before a Scanner walks the text. The Scanner keeps one position that only moves forward,
 * and the first thing outside the form makes its methods return false up to the top. It builds no
 * tree: JUCE parses the accepted bytes again.
 */
#include "services/PresetFileCheck.h"

#include <set>
#include <string_view>
#include <vector>

#include "ui/reference/RegularFileInputStream.h"

namespace
{
    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isNameStart (char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    // Bytes of 0x80 and above fail these comparisons, so a name with an accented letter is refused
    // although its UTF-8 is valid.
    bool isNameChar (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-';
    }

    /** A cursor over the document that refuses, rather than reads, anything outside the form. */
    class Scanner
    {
    public:
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        bool scanDocument()
        {
            skipBlanks();
            if (startsWith ("<?xml") && ! skipDeclaration())
                return false;

            skipBlanks();
            if (! scanElement())
                return false;

            skipBlanks();
            return pos == text.size();
        }

    private:
        bool atEnd() const noexcept { return pos >= text.size(); }
        // '\0' can stand for the end because isPlainElementDocument() has already refused a text
        // that contains one.
        char peek() const noexcept { return atEnd() ? '\0' : text[pos]; }
        bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

        void skipBlanks() noexcept
        {
            while (! atEnd() && isBlank (text[pos]))
                ++pos;
        }

        bool skipDeclaration()
        {
            const auto end = text.find ("?>", pos);
            // The search starts at 1 to step over the declaration's own '<'. Another one before
            // the "?>" means that the "?>" belongs to later markup.
            if (end == std::string_view::npos || text.substr (pos, end - pos).find ('<', 1) != std::string_view::npos)
                return false;
            pos = end + 2;
            return true;
        }

        bool scanName (std::string_view& name)
        {
            const auto start = pos;
            if (! isNameStart (peek()))
                return false;
            while (! atEnd() && isNameChar (text[pos]))
                ++pos;
            name = text.substr (start, pos - start);
            return true;
        }

        /** One of the predefined entities or a complete numeric reference to an allowed code point. */
        bool scanReference()
        {
            ++pos; // '&'
            for (auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (startsWith (entity))
                {
                    pos += std::string_view (entity).size();
                    return true;
                }

            if (peek() != '#')
                return false;
            ++pos;

            const bool hex = peek() == 'x';
            if (hex)
                ++pos;

            juce::uint32 value = 0;
            int digits = 0;
            for (; ! atEnd() && text[pos] != ';'; ++pos, ++digits)
            {
                const char c = text[pos];
                const int digit = (c >= '0' && c <= '9') ? c - '0'
                                : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                // Eight digits at most keep value inside 32 bits: the largest are 0xffffffff and
                // 99999999. Leading zeros count too, so &#000000065; is refused at its ninth
                // digit.
                if (digit < 0 || digits >= 8)
                    return false;
                value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
            }

            if (atEnd() || digits == 0)
                return false;
            ++pos; // ';'
            // &#65; gives 6 and then 6 * 10 + 5 = 65, which is allowed; &#0;, surrogates such as
            // &#xd800; and &#x110000; are not.
            return value != 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        }

        /** Text up to the next '<' (element content) or the closing quote (attribute values). */
        bool scanCharacters (char terminator)
        {
            while (! atEnd() && text[pos] != terminator)
            {
                if (text[pos] == '<' && terminator != '<')
                    return false;
                if (text[pos] == '&')
                {
                    if (! scanReference())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }
            // Reaching the end is accepted only for element content, where scanElement() then
            // finds no '<' and refuses; an attribute value cut short is refused here.
            return terminator == '<' || ! atEnd();
        }

        bool scanAttributes (bool& selfClosing)
        {
            std::set<std::string_view> seen;
            for (;;)
            {
                const auto before = pos;
                skipBlanks();
                if (startsWith ("/>"))
                {
                    pos += 2;
                    selfClosing = true;
                    return true;
                }
                if (peek() == '>')
                {
                    ++pos;
                    selfClosing = false;
                    return true;
                }

                std::string_view name;
                // An unmoved pos means that no blank precedes the name, as in a="1"b="2"; a failed
                // insertion means that the tag already has this attribute.
                if (pos == before || ! scanName (name) || ! seen.insert (name).second)
                    return false;

                skipBlanks();
                if (peek() != '=')
                    return false;
                ++pos;
                skipBlanks();

                const char quote = peek();
                if (quote != '"' && quote != '\'')
                    return false;
                ++pos;
                if (! scanCharacters (quote))
                    return false;
                ++pos; // closing quote
            }
        }

        /** The root element and everything in it, without recursion. */
        bool scanElement()
        {
            // Names of the elements still open, outermost first. They hold the nesting in place of
            // the call stack, and as views into text they copy no characters.
            std::vector<std::string_view> open;
            do
            {
                if (peek() != '<')
                    return false;
                ++pos;

                if (peek() == '/')
                {
                    ++pos;
                    std::string_view name;
                    if (open.empty() || ! scanName (name) || name != open.back())
                        return false;
                    skipBlanks();
                    if (peek() != '>')
                        return false;
                    ++pos;
                    open.pop_back();
                }
                else
                {
                    std::string_view name;
                    bool selfClosing = false;
                    // open holds the ancestors, so below 16 of them a further element is refused,
                    // even a self-closing one. A '!' or '?' after the '<' fails in scanName(),
                    // which is what shuts out comments, CDATA sections, document types and
                    // processing instructions.
                    if ((int) open.size() >= PresetFileCheck::maxDepth || ! scanName (name) || ! scanAttributes (selfClosing))
                        return false;
                    if (! selfClosing)
                        open.push_back (name);
                }

                // Moves to the next '<' while an element is open. After the root has closed
                // nothing is scanned here, and scanDocument() accepts only blanks.
                if (! open.empty() && ! scanCharacters ('<'))
                    return false;
            }
            while (! open.empty());

            return true;
        }

        std::string_view text;
        size_t pos = 0;
    };
}

namespace PresetFileCheck
{
bool isValidUtf8 (const void* data, size_t size) noexcept
{
    auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 upwards only values past
        // U+10FFFF, so they get length 0, like a stray continuation byte.
        const int length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        if (length == 0 || i + (size_t) length > size)
            return false;

        // The mask drops the length bits: for the bytes e2 82 ac it keeps 0x2, which the two
        // continuation bytes turn into 0x82 and then 0x20ac, the euro sign.
        juce::uint32 codePoint = lead & (0xff >> (length + 1));
        for (int k = 1; k < length; ++k)
        {
            const auto next = bytes[i + (size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        const juce::uint32 smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // Catches what the lead byte alone cannot show: e0 80 80 decodes to 0, ed a0 80 to 0xd800
        // and f4 90 80 80 to 0x110000.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += (size_t) length;
    }
    return true;
}

bool isPlainElementDocument (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxFileBytes || ! isValidUtf8 (data, size))
        return false;

    const std::string_view text (static_cast<const char*> (data), size);
    if (text.find ('\0') != std::string_view::npos)
        return false;

    return Scanner (text).scanDocument();
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    // A FIFO or a device in the preset folder must not block the message thread on its open.
    auto stream = RegularFileInputStream::open (file);
    if (stream == nullptr || stream->getTotalLength() > (juce::int64) maxFileBytes)
        return nullptr;

    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);
    if (! isPlainElementDocument (bytes.getData(), bytes.getSize()))
        return nullptr;

    return juce::parseXML (bytes.toString());
}
}
