/*
 * Feeds small documents to the gate that stands before JUCE's XML parser and compares its verdicts
 * with tables of expected results. The gate judges raw bytes: encoding, structure, size, depth,
 * and numbers with exponents too long for JUCE's reader. Its strictness about numbers depends on
 * the limits passed in. Two demands pull against each other here: input that JUCE cannot handle
 * must be refused, yet whatever JUCE writes must be accepted again.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/XmlGate.h"
#include "support/DamagedXml.h"
#include "support/Watchdog.h"

using orvantis::test::Watchdog;

namespace
{
    // Reduces the result of check to yes or no; an empty optional is a refusal. Callers that name
    // no limits get those for state.
    bool passes (const std::string& bytes, XmlGate::Limits limits = XmlGate::stateLimits)
    {
        return XmlGate::check (bytes.data(), bytes.size(), limits).has_value();
    }
}

TEST (XmlGate, RefusesEveryDamageJuceDoesNotSurviveAndJuceNeverSeesIt)
{
    const std::string head = "<r a=\"1\"><c>text</c>", tail = "</r>";
    // The undamaged document has to pass, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE (passes (head + tail));

    for (const auto& c : orvantis::test::makeDamagedXml (head, tail))
    {
        const Watchdog watchdog ("the XML gate on " + c.what);
        EXPECT_FALSE (passes (c.bytes)) << c.what;
        // parse has to come to the same verdict as check, with a null pointer as its refusal.
        EXPECT_EQ (XmlGate::parse (c.bytes.data(), c.bytes.size(), XmlGate::stateLimits), nullptr) << c.what;
    }
}

TEST (XmlGate, JudgesDocumentsTheWayTheStandardDoes)
{
    struct Case { const char* what; std::string bytes; bool passes; };
    // Some rows are stricter than XML itself. An instruction inside the root, a '>' within a
    // document type literal, non-ASCII names and a Latin-1 document can all be well-formed, yet
    // are refused. The number rows turn on an int holding at most 2147483647: nine digits always
    // fit, and leading zeros do not count towards them.
    const Case cases[] = {
        { "a plain document", "<r><c a='x'/>t</r>", true },
        { "a declaration and comments", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <!-- c --><r><!--x-->t</r><!-- end -->", true },
        { "a processing instruction before the root", "<?style x?><r/>", true },
        { "a processing instruction inside the root", "<r><?x?><c/></r>", false },
        { "CDATA", "<r><![CDATA[<not an element>]]></r>", true },
        { "a plain document type", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg/>", true },
        { "a document type whose literal holds '>'", "<!DOCTYPE r SYSTEM \"x><b/>\"><r/>", false },
        { "an undeclared entity", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&nbsp;</r>", false },
        { "an entity in upper case", "<r>&AMP;</r>", false },
        { "predefined entities and references", "<r a=\"&lt;&amp;&#65;&#x42;\">&gt;&quot;&apos;</r>", true },
        { "valid UTF-8 of every length", "<r a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\">\xc2\xb5</r>", true },
        { "a surrogate in UTF-8", "<r a=\"\xed\xa0\x80\"/>", false },
        { "a code point beyond U+10FFFF", "<r a=\"\xf4\x90\x80\x80\"/>", false },
        { "an overlong three-byte form", "<r a=\"\xe0\x80\xaf\"/>", false },
        { "invalid UTF-8 in a comment", "<r><!-- \xff --></r>", false },
        { "invalid UTF-8 after the root", "<r/><!-- \xc3 -->", false },
        { "Latin-1 declared as the encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\"/>", false },
        { "a non-ASCII element name", "<r><\xc3\xa9t\xc3\xa9/></r>", false },
        { "a non-ASCII attribute name", "<r \xc3\xa9=\"1\"/>", false },
        { "junk after the root", "<r/>x", false },
        { "two roots", "<r/><r/>", false },
        { "no root", "<!-- only a comment -->", false },
        { "nothing", "", false },
        { "a reference to character zero", "<r a=\"&#0;\"/>", false },
        { "a reference beyond U+10FFFF", "<r a=\"&#x110000;\"/>", false },
        { "a UTF-16 byte-order mark", "\xff\xfe<\0r\0/\0>\0", false },
        // Found by fuzzing: JUCE's number reader gathers the exponent in an int.
        { "an exponent of ten digits", "<r a=\"-0.10E010100006724\"/>", false },
        { "a negative exponent of eleven digits in text", "<r>1e-99999999999</r>", false },
        { "an exponent of nine digits after zeros", "<r a=\"1e-000000000999999999\"/>", true },
        { "digits after an e in a word", "<r a=\"file-e1234567890\"/>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (passes (c.bytes), c.passes) << c.what;
}

TEST (XmlGate, ANumberJuceOverflowsOnIsRefusedOnlyWhereItIsReadAsOne)
{
    // Random ids and file names hold digits, an "e" and ten digits now and then; only a number
    // that a reader takes from the start of a value or one of its tokens reaches JUCE's reader.
    struct Case { const char* value; bool state, settings, picture; };
    // Settings limits do not look at numbers, so that column is true throughout. State limits
    // refuse a long exponent only where a number starts a value or a token, and a blank or a slash
    // starts a new token: "/mix/2e12345678901.wav" fails, while "take_3fe2e12345678901" passes.
    // Picture limits refuse it in the middle of a word too, but still need a digit before the "e",
    // so "file-e1234567890" passes.
    const Case cases[] = {
        { "55f5e30806434934924c98639092065c", true, true, false },
        { "1792e43312234612a1ce5c02a87664fa", false, true, false },
        { "6f57c43bb0e048699826194e0d56ca3c", true, true, false },
        { "bbff9c06e592444785370c63ff379993", true, true, false },
        { "/mix/take_3fe2e12345678901.wav", true, true, false },
        { "/mix/2e12345678901.wav", false, true, false },
        { "0.5 1e12345678901", false, true, false },
        { "  -.5E+0012345678901", false, true, false },
        { "&#49;e12345678901", false, true, false },
        { "1e123456789", true, true, true },
        { "file-e1234567890", true, true, true },
    };

    for (const auto& c : cases)
    {
        // The value goes in unescaped, so "&#49;" is a real reference to the digit 1, and the
        // number appears only once it has been resolved.
        const auto inAttribute = "<PROPERTIES><VALUE name=\"k\" val=\"" + std::string (c.value) + "\"/></PROPERTIES>";
        // The same value as element text, which state limits must judge exactly as they judge an
        // attribute.
        const auto inText = "<r><c>" + std::string (c.value) + "</c></r>";
        EXPECT_EQ (passes (inAttribute, XmlGate::stateLimits), c.state) << c.value;
        EXPECT_EQ (passes (inText, XmlGate::stateLimits), c.state) << c.value;
        EXPECT_EQ (passes (inAttribute, XmlGate::settingsLimits), c.settings) << c.value;
        EXPECT_EQ (passes (inAttribute, XmlGate::pictureLimits), c.picture) << c.value;
    }

    // Text that expat hands over in pieces is judged as the one value JUCE reads.
    EXPECT_FALSE (passes ("<r>1e123<![CDATA[45]]>678901</r>"));
}

TEST (XmlGate, WhatJuceWritesAlwaysReadsBack)
{
    // A file name may hold control characters, and a string made from invalid bytes may hold
    // surrogates: JUCE writes them as references that XML forbids, and must read them back.
    juce::String awkward ("a");
    // Starts at 1, since a zero would end the string.
    for (juce::juce_wchar c = 1; c < 32; ++c)
        awkward << juce::String::charToString (c);
    awkward << juce::String::charToString (0xfffe) << juce::String::charToString (0xffff)
            << juce::String::charToString (0xd800) << juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x8e\xb5") << "<&>\"'";

    juce::XmlElement root ("r");
    // The same text goes into an attribute and into an element, because the two are read back
    // differently: only the element turns a carriage return into a line feed.
    root.setAttribute ("v", awkward);
    root.createNewChildElement ("c")->addTextElement (awkward);

    const auto text = root.toString();
    const auto parsed = XmlGate::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), XmlGate::stateLimits);
    ASSERT_NE (parsed, nullptr) << text;
    EXPECT_EQ (parsed->getStringAttribute ("v"), awkward);
    // JUCE reads a carriage return in text as a line break, as XML does.
    EXPECT_EQ (parsed->getChildByName ("c")->getAllSubText(), awkward.replaceCharacter ('\r', '\n'));

    // Offsets are those of the bytes given, whatever references the document holds.
    const std::string withReferences = "<r a=\"&#1;&#x1f;\" b=\"x\"><c/></r>";
    const auto checked = XmlGate::check (withReferences.data(), withReferences.size(), XmlGate::stateLimits);
    ASSERT_TRUE (checked.has_value());
    // The root's start tag ends at offset 24, just past its '>'. Handling the two references must
    // not shift that position, or a caller using it would cut the original bytes in the wrong
    // place.
    EXPECT_EQ (checked->rootStartTagEnd, withReferences.find ("<c/>"));

    // The neutralised references are only those; a cut-off one still fails.
    EXPECT_FALSE (passes ("<r a=\"&#1\"/>"));
    EXPECT_FALSE (passes ("<r a=\"&#x1F"));
}

TEST (XmlGate, KeepsToItsLimitsAndDropsAByteOrderMark)
{
    // 32 nested elements fit a depth limit of 32, and one more around them makes 33. Both
    // documents stay far below 1000 bytes, so only the depth can decide.
    std::string deep;
    for (int i = 0; i < 32; ++i)  deep += "<n>";
    for (int i = 0; i < 32; ++i)  deep += "</n>";
    EXPECT_TRUE (passes (deep, { 1000, 32, XmlGate::NumberCheck::none }));
    EXPECT_FALSE (passes ("<x>" + deep + "</x>", { 1000, 32, XmlGate::NumberCheck::none }));

    const std::string body = "<r>" + std::string (100, 'x') + "</r>";
    // The size limit is inclusive: the body has 107 bytes and passes at 107, but not at 106.
    EXPECT_TRUE (passes (body, { body.size(), 8, XmlGate::NumberCheck::none }));
    EXPECT_FALSE (passes (body, { body.size() - 1, 8, XmlGate::NumberCheck::none }));

    // The first three bytes are the UTF-8 byte-order mark. It must be gone from the text handed
    // on, which therefore starts with the root.
    const std::string withMark = "\xef\xbb\xbf<r a=\"1\"/>";
    const auto document = XmlGate::check (withMark.data(), withMark.size(), XmlGate::stateLimits);
    ASSERT_TRUE (document.has_value());
    EXPECT_TRUE (document->text.startsWith ("<r"));
    EXPECT_EQ (document->rootName, "r");
    EXPECT_EQ (XmlGate::parse (withMark.data(), withMark.size(), XmlGate::stateLimits)->getIntAttribute ("a"), 1);
}

TEST (XmlGate, Utf8CheckFollowsTheStandard)
{
    struct Case { std::string bytes; bool valid; };
    // The valid rows sit on the edges of each length: U+0080, U+07FF, U+0800, U+FFFF, U+10000 and
    // U+10FFFF. The others step just over an edge or break the form: stray or missing continuation
    // bytes, overlong forms such as C0 80, the surrogate U+D800 and values past U+10FFFF.
    const Case cases[] = {
        { "plain", true }, { "\xc2\x80", true }, { "\xdf\xbf", true }, { "\xe0\xa0\x80", true },
        { "\xef\xbf\xbf", true }, { "\xf0\x90\x80\x80", true }, { "\xf4\x8f\xbf\xbf", true },
        { "\x80", false }, { "\xbf", false }, { "\xc0\x80", false }, { "\xc1\xb2", false },
        { "\xdf", false }, { "a\xe2\x82", false }, { "\xe0\x9f\xbf", false }, { "\xed\xa0\x80", false },
        { "\xf0\x8f\xbf\xbf", false }, { "\xf4\x90\x80\x80", false }, { "\xf5\x80\x80\x80", false },
        { "\xff", false }, { "\xc3\x28", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (XmlGate::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid)
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
}

TEST (XmlGate, SettingsValuesThatJuceWouldParseAgainMustPass)
{
    struct Case { const char* value; bool storable; };
    // Only text that begins like a document is held to XML's rules, and leading blanks do not hide
    // it. So "a < b" is stored as plain text, "<a/>" passes because it is well-formed, and an
    // attribute given twice is refused.
    const Case cases[] = {
        { "/home/user/music/a.wav", true }, { "1.3.8", true }, { "", true }, { "a < b", true },
        { "<?x?>a", false }, { "  <?x?>a", false }, { "<a><b></a>", false }, { "<a/>", true },
        { "<a x=\"1\" x=\"2\"/>", false },
    };

    for (const auto& c : cases)
    {
        const Watchdog watchdog (std::string ("the value check on ") + c.value);
        EXPECT_EQ (XmlGate::isStorableSettingsValue (juce::String::fromUTF8 (c.value)), c.storable) << c.value;
    }
}
