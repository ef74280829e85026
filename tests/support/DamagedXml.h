#pragma once

#include <string>
#include <vector>

namespace orvantis::test
{

/** One damaged document: what is wrong with it, and its bytes. */
struct DamagedXml
{
    std::string what;
    std::string bytes;
};

/** The damage that JUCE's XML reader does not survive (it hangs, overflows its stack, reads past
    the end, or accepts what it cannot write back), each put into a document that is whole without
    it: `head` opens the root and holds valid content, `tail` closes the root. */
inline std::vector<DamagedXml> makeDamagedXml (const std::string& head, const std::string& tail)
{
    std::string nested;
    for (int i = 0; i < 60000; ++i)  nested += "<n>";
    for (int i = 0; i < 60000; ++i)  nested += "</n>";

    return {
        { "a processing instruction followed by text", head + "<?x?>a" + tail },
        { "60000 nested elements", head + nested + tail },
        { "text ending in '&#x'", head + "a&#x" },
        { "an attribute ending in '&#x'", head + "<e v=\"&#x" },
        { "a trailing 0xDF", head + tail + "\xdf" },
        { "an overlong C1 B2", head + "<e v=\"\xc1\xb2\"/>" + tail },
        { "a lone continuation byte", head + "<e v=\"a\x80z\"/>" + tail },
        { "an element name with invalid bytes", head + "<e\xff\xfe/>" + tail },
        { "a repeated attribute", head + "<e v=\"-6\" v=\"3\"/>" + tail },
        { "an entity declared in the document", "<!DOCTYPE r [<!ENTITY big \"<a/>\">]>" + head + "&big;" + tail },
        { "a zero byte", head + std::string (1, '\0') + "x" + tail },
    };
}

} // namespace orvantis::test
