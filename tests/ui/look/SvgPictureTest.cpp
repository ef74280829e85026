/*
 * Runs SVG text through SvgPicture::load and checks which pictures come back null and which load.
 * The refused and accepted bodies are set between the same opening tag and a closing tag, so the
 * outcome turns on the body. The last test takes the background artwork built into the program
 * through the same loader, then parses it again as XML to measure its coordinate reach against the
 * loader's published limit.
 */
#include <gtest/gtest.h>

#include <string>

#include <BinaryData.h>

#include "ui/look/PictureIntegrity.h"
#include "ui/look/SvgPicture.h"
#include "ui/look/ThemePalette.h"
#include "support/Watchdog.h"

using orvantis::test::Watchdog;

namespace
{
    // Leaves the svg element open: a test appends a body and then "</svg>". The xlink namespace is
    // declared here because bodies refer to images and symbols through xlink:href.
    const std::string head = R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 160 90">)x";

    // Reduces the loader's answer to null or not null, so the tests judge acceptance and not how a
    // picture looks.
    bool loads (const std::string& bytes)
    {
        return SvgPicture::load (bytes.data(), bytes.size()) != nullptr;
    }

    // Writes a real 2 x 2 PNG, so the absolute-path case names an image that exists and its
    // refusal can't be put down to a missing file. The caller deletes the file when done.
    juce::File writeTemporaryPng()
    {
        juce::Image dot (juce::Image::RGB, 2, 2, true);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvantis-svg-image-test.png");
        // A FileOutputStream opens an existing file at its end, so a leftover from an interrupted
        // run would otherwise stay in front of the new image.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (dot, out));
        return file;
    }
}

TEST (SvgPicture, RefusesWhatJucesSvgReaderMishandles)
{
    // Has to come before the table, because the second case builds its path into the SVG text.
    const auto png = writeTemporaryPng();

    struct Case { std::string what; std::string body; };
    // Several bodies hold no single huge number and must be judged by what multiplies up. Two
    // nested scales of 5000 around a 100-unit square reach 5000 * 5000 * 100 = 2.5e9, and the tiny
    // viewBox is magnified 100000 / 0.0001 = 1e9 times.
    const Case cases[] = {
        { "an image from a data URI", R"x(<image width="10" height="10" xlink:href="data:image/png;base64,iVBORw0KGgo="/>)x" },
        { "an image from an absolute path", "<image width=\"10\" height=\"10\" xlink:href=\"" + png.getFullPathName().toStdString() + "\"/>" },
        { "an image inside a group in the definitions", R"x(<defs><g id="g"><image xlink:href="data:image/gif;base64,R0lGODlh"/></g></defs><use xlink:href="#g"/>)x" },
        { "a coordinate of 1e30", R"x(<rect x="1e30" width="10" height="10"/>)x" },
        { "a coordinate of ten million", R"x(<rect width="10000000" height="10"/>)x" },
        { "path data beyond the limit", R"x(<path d="M0,0 L5e9,3 Z"/>)x" },
        { "an infinite number", R"x(<circle r="1e999" cx="1" cy="1"/>)x" },
        { "a large number in a style sheet", R"x(<style>.a { stroke-width: 4e12 }</style><rect class="a" width="4" height="4"/>)x" },
        // Found by fuzzing: outside colours, JUCE's path reader passes over a '#' and reads on.
        { "a large number after a '#' in path data", "<path d=\"M10,0 L40,.1 ####" + std::string (40, '1') + ",10\"/>" },
        { "a length in inches beyond the limit", R"x(<g transform="scale(100)"><rect width="900000in" height="1"/></g>)x" },
        { "scales that multiply beyond the limit",
          R"x(<g transform="scale(5000)"><g transform="scale(5000)"><rect width="100" height="100"/></g></g>)x" },
        { "a tiny viewBox in a large picture", R"x(<svg width="100000" height="100000" viewBox="0 0 0.0001 0.0001"><rect width="1" height="1"/></svg>)x" },
        { "uses that multiply beyond the limit",
          R"x(<defs><rect id="r" width="1000" height="1000"/><g id="a" transform="scale(1000)"><use xlink:href="#r"/></g></defs>)x"
          R"x(<use xlink:href="#a" transform="scale(1000)"/>)x" },
        { "a processing instruction followed by text", "<?x?>a" },
        { "a use of itself", R"x(<use id="u" xlink:href="#u"/>)x" },
        // Found by fuzzing: JUCE's path reader steps past the end of such data.
        { "a path ending in a line command without its number", R"x(<path d="M10,0 H"/>)x" },
        { "a path ending in a line command and a comma", R"x(<path d="M10,0 v, "/>)x" },
        { "a path ending in a stray letter and a blank", R"x(<path d="M10 0 V10 x "/>)x" },
        { "a close command taken as a missing number", "<path d=\"hz\r\"/>" },
        { "a line command after a leading blank", "<path d=\"\rV\"/>" },
        { "the path data the fuzzer found first",
          "<path d=\"M10,80 Cz40,10 DFKcHuaTianKaiTi?ho-W310 150,80 z" + std::string (34, '\r') + "*" + std::string (6, '\r')
            + "DFKcHuaTianKaiTi?ho-W310 150,80' z" + std::string (65, '\r') + "\"/>" },
    };

    // Control for the loop below: if the shared head itself were refused, each case there would
    // pass for the wrong reason, so the test stops here.
    ASSERT_TRUE (loads (head + R"x(<rect width="160" height="90" fill="#1e3a5f"/></svg>)x")) << "a plain picture loads";

    for (const auto& c : cases)
    {
        // Made afresh in each pass and labelled with the case, so a load that never returns can be
        // traced to its body.
        const Watchdog watchdog ("loading an SVG with " + c.what);
        EXPECT_FALSE (loads (head + c.body + "</svg>")) << c.what;
    }

    // Well-formed XML with a root other than svg, passed without the shared head.
    EXPECT_FALSE (loads ("<html><body/></html>"));
    png.deleteFile();
}

TEST (SvgPicture, LoadsOrdinaryDrawingsWithTransformsAndReferences)
{
    // Near misses of the refusal rules. The outer translate is undone by the inner one, "g1e9" and
    // "Year 1e400" hold digits that aren't coordinates, and "v-5 , " ends in a comma after a
    // complete number, unlike the refused "v, ".
    const std::string bodies[] = {
        R"x(<g transform="translate(-2000,-3000)"><g transform="translate(2000 3000) rotate(30 80 45)"><path d="M10,10 L150,80 l-20,5 z" stroke="#123456" stroke-width="1.5e0"/></g></g>)x",
        R"x(<defs><linearGradient id="g1e9" gradientTransform="matrix(0.5,0,0,0.5,10,10)"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient></defs>)x"
        R"x(<rect width="160" height="90" fill="url(#g1e9)"/>)x",
        R"x(<symbol id="s" viewBox="0 0 10 10"><circle cx="5" cy="5" r="4"/></symbol><use xlink:href="#s" x="20" y="20" width="40" height="40"/>)x",
        R"x(<text x="10" y="40" font-family="Arial 9000" font-size="12">Year 1e400</text>)x",
        R"x(<path d="M10,10 H150 V80 h-20 v-5 , "/><path d="M0 0 H5 Z "/><path d="M1 1 V.5"/>)x",
    };

    for (const auto& body : bodies)
        EXPECT_TRUE (loads (head + body + "</svg>")) << body;
}

TEST (SvgPicture, TheProgramsOwnArtworkPassesEveryCheck)
{
    for (int theme = 3; theme <= 9; ++theme)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (Themes::getBackgroundResourceName (theme), size);
        // Stops the test on a missing resource, since the data is read straight after.
        ASSERT_NE (data, nullptr) << theme;
        EXPECT_NE (SvgPicture::load (data, (size_t) size), nullptr) << theme;

        // Parsed separately because the reach is measured on the XML tree, not on the loaded
        // picture.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        EXPECT_LE (PictureIntegrity::getCoordinateReach (*xml, SvgPicture::largestNumber), SvgPicture::largestReach) << theme;
    }
}
