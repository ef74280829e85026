/*
 * Runs byte strings through the check that stands before JUCE's XML parser, and through its UTF-8
 * test. Both tests are tables of input and expected verdict, and a failure prints the name or the
 * bytes of its case. What passes is narrow: one root of plain elements with quoted attributes and
 * text, after an optional declaration.
 */
#include <string>

#include <gtest/gtest.h>

#include "services/PresetFileCheck.h"

namespace
{
bool passes (const std::string& bytes)
{
    // The length goes along with the pointer, so a NUL inside the bytes is judged and doesn't end
    // the input.
    return PresetFileCheck::isPlainElementDocument (bytes.data(), bytes.size());
}

// The shapes that make JUCE's parser hang, overflow or read past the end, and the forms a preset
// never has, are refused before it sees them; what JUCE writes passes.
TEST (PresetFileCheck, OnlyPlainElementDocumentsPass)
{
    juce::XmlElement written ("Preset");
    auto* display = written.createNewChildElement ("Display");
    // The ampersand, quotes and angle brackets make toString write entities, so the passing case
    // covers those as well as the declaration.
    display->setAttribute ("refFilePath", "/music/a & b <\"c\">.wav");
    display->setAttribute ("curveDecay", 0.949999988079071);
    written.createNewChildElement ("Parameters")->createNewChildElement ("PARAM")->setAttribute ("id", "gain");
    const auto juceText = written.toString().toStdString();

    std::string deep;
    for (int i = 0; i < 60000; ++i)
        deep += "<a>";

    // Several refused entries are legal XML, such as the comment and the CDATA section; they are
    // turned away because presets never hold them. The NUL case gives its length, 16, because
    // std::string would otherwise stop at the NUL after 12 characters.
    const struct { const char* name; std::string bytes; bool ok; } cases[] {
        { "what JUCE writes", juceText, true },
        { "no declaration, single quotes", "<Preset><Display a='1' b = \"2\"/></Preset>", true },
        { "text content", "<Preset>\r\n text &amp; more &#233; &#x1F600;</Preset>", true },
        { "a processing instruction followed by text", "<Preset version=\"1\"><?x?>a</Preset>", false },
        { "a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><Preset/>", false },
        { "60000 nested elements", deep, false },
        { "17 nested elements", "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a>", false },
        { "a cut character reference", "<Preset a=\"&#x", false },
        { "a reference without its semicolon", "<Preset a=\"&#x41\"/>", false },
        { "a reference to NUL", "<Preset a=\"&#0;\"/>", false },
        { "a reference to a surrogate", "<Preset a=\"&#xD800;\"/>", false },
        { "an unknown entity", "<Preset a=\"&nbsp;\"/>", false },
        { "a trailing lead byte", "<Preset/>\xdf", false },
        { "an overlong form", "<Preset a=\"\xc1\xb2\"/>", false },
        { "a surrogate in UTF-8", "<Preset a=\"\xed\xa0\x80\"/>", false },
        { "a NUL byte", std::string ("<Preset a=\"x\0\"/>", 16), false },
        { "a repeated attribute", "<PARAM id=\"gain\" value=\"-6\" value=\"3\"/>", false },
        { "a comment", "<Preset><!-- x --></Preset>", false },
        { "a document type", "<!DOCTYPE Preset><Preset/>", false },
        { "CDATA", "<Preset><![CDATA[x]]></Preset>", false },
        { "a non-ASCII name", "<Pr\xc3\xa9set/>", false },
        { "a mismatched end tag", "<Preset></Display>", false },
        { "an unclosed root", "<Preset><Display/>", false },
        { "two roots", "<Preset/><Preset/>", false },
        { "a less-than in a value", "<Preset a=\"<\"/>", false },
        { "an unquoted value", "<Preset a=1/>", false },
        { "attributes without a blank", "<Preset a=\"1\"b=\"2\"/>", false },
        { "empty", "", false },
        { "text only", "Preset", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (passes (c.bytes), c.ok) << c.name;
}

TEST (PresetFileCheck, Utf8IsCheckedStrictly)
{
    // The refused rows include sequences cut short, a stray continuation byte, overlong forms and
    // values past the last code point: f4 90 80 80 decodes to 0x110000, one above the limit of
    // 0x10ffff.
    const struct { const char* bytes; bool ok; } cases[] {
        { "plain", true }, { "\xc3\xa9", true }, { "\xe2\x82\xac", true }, { "\xf0\x9f\x98\x80", true },
        { "\xc3", false }, { "\xe2\x82", false }, { "\x80", false }, { "\xc0\x80", false }, { "\xe0\x80\x80", false },
        { "\xf4\x90\x80\x80", false }, { "\xf5\x80\x80\x80", false }, { "\xc3\x28", false },
    };
    // No row contains a NUL, so strlen gives the full length. The bytes are printed in hex because
    // a broken sequence has no readable text.
    for (const auto& c : cases)
        EXPECT_EQ (PresetFileCheck::isValidUtf8 (c.bytes, std::strlen (c.bytes)), c.ok) << juce::String::toHexString (c.bytes, (int) std::strlen (c.bytes));
}
}
