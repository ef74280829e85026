/*
 * Checks the fonts, pictures and text compiled into the binary, through both the generated
 * BinaryData lookup and the findEmbeddedResource wrapper. Names must resolve exactly, fonts must
 * start as TrueType files, and the SVG pictures must parse into drawables of the expected canvas
 * size. The tables of fonts and pictures at the top drive the loops in the tests.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/EmbeddedResources.h"

namespace
{
    const char* const fontNames[] = { "JetBrainsMonoRegular_ttf", "JetBrainsMonoBold_ttf", "JetBrainsMonoLight_ttf" };

    struct Picture
    {
        const char* name;
        int width, height;
    };

    const Picture pictures[] = {
        { "halloweenbg_svg", 1600, 900 }, { "christmasbg_svg", 1600, 900 }, { "technobg_svg", 1600, 900 },
        { "dnbbg_svg", 1600, 900 },       { "hiphopbg_svg", 1600, 900 },    { "synthwavebg_svg", 1600, 900 },
        { "kalventrabg_svg", 1600, 900 }, { "logoicon_svg", 530, 370 },
    };

}

TEST (EmbeddedResources, AllTwelveNamesResolveToNonEmptyBlocks)
{
    const char* const names[] = {
        "JetBrainsMonoRegular_ttf", "JetBrainsMonoBold_ttf", "JetBrainsMonoLight_ttf",
        "halloweenbg_svg", "christmasbg_svg", "technobg_svg", "dnbbg_svg", "hiphopbg_svg",
        "synthwavebg_svg", "kalventrabg_svg", "logoicon_svg", "README_md"
    };

    for (const auto* name : names)
    {
        // Starts at an impossible size, so the check below passes only if the lookup has written a
        // real one.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);
        EXPECT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_TRUE (findEmbeddedResource (name).isPresent()) << name;
    }

    // Together with the twelve distinct names above, this shows that nothing else is embedded.
    // Adding a resource means changing both this number and the list.
    EXPECT_EQ (BinaryData::namedResourceListSize, 12);
    EXPECT_EQ (BinaryData::logoicon_svgSize, findEmbeddedResource ("logoicon_svg").size);
    // Both sides are char pointers, so this compares addresses: the wrapper must hand out the
    // embedded block itself, not a copy.
    EXPECT_EQ (BinaryData::logoicon_svg, findEmbeddedResource ("logoicon_svg").data);
}

TEST (EmbeddedResources, FontsAreTrueTypeFilesOfTheThreeWeights)
{
    for (const auto* name : fontNames)
    {
        const auto font = findEmbeddedResource (name);
        ASSERT_TRUE (font.isPresent()) << name;
        // A lower bound that would catch a truncated font, whose first bytes could still look
        // right.
        EXPECT_GT (font.size, 100000) << name;

        const auto* bytes = reinterpret_cast<const unsigned char*> (font.data);
        // The bytes 00 01 00 00 open a font with TrueType outlines; an OpenType font with CFF
        // outlines begins with "OTTO" instead.
        EXPECT_EQ (bytes[0], 0x00) << name;
        EXPECT_EQ (bytes[1], 0x01) << name;
        EXPECT_EQ (bytes[2], 0x00) << name;
        EXPECT_EQ (bytes[3], 0x00) << name;
    }
}

TEST (EmbeddedResources, EmptyUnknownAndNearMissNamesFindNothing)
{
    // Lookup is by the exact identifier: a space, other case, a missing letter or the name in file
    // form with its dot or hyphen must all miss.
    const char* const misses[] = { "", "technobg_svg ", " technobg_svg", "TECHNOBG_SVG", "technobg_sv",
                                   "technobg.svg", "JetBrainsMono-Bold.ttf", "logoicon", "README.md" };
    for (const auto* name : misses)
    {
        // Starts non-zero, so the zero expected below proves that a miss resets the size.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << "'" << name << "'";
        EXPECT_EQ (size, 0) << "'" << name << "'";
        EXPECT_FALSE (findEmbeddedResource (name).isPresent()) << "'" << name << "'";
    }

    // A null name must be answered like an unknown one, not dereferenced.
    int size = 123;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_FALSE (findEmbeddedResource (nullptr).isPresent());
}

TEST (EmbeddedResources, EachPictureParsesWithItsViewBox)
{
    for (const auto& picture : pictures)
    {
        const auto resource = findEmbeddedResource (picture.name);
        ASSERT_TRUE (resource.isPresent()) << picture.name;

        // The size is passed so that reading stops at the end of the resource.
        auto xml = juce::parseXML (juce::String::fromUTF8 (resource.data, resource.size));
        ASSERT_NE (xml, nullptr) << picture.name;
        EXPECT_TRUE (xml->hasTagName ("svg")) << picture.name;
        // Compared as text, so the spacing counts too: 530 and 370 require exactly "0 0 530 370".
        EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + juce::String (picture.width) + " " + juce::String (picture.height))
            << picture.name;

        auto drawable = juce::Drawable::createFromSVG (*xml);
        // The cast gives null both for a failed parse and for a drawable of another kind, so one
        // assertion covers the two.
        auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get());
        ASSERT_NE (composite, nullptr) << picture.name;
        EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (0.0f, 0.0f, (float) picture.width, (float) picture.height))
            << picture.name;
        // An SVG whose elements were all ignored could still yield a composite, but one without
        // children.
        EXPECT_GT (composite->getNumChildComponents(), 0) << picture.name;

        // JUCE fits a drawable by the bounds of its shapes, so nothing may stick out of the canvas.
        EXPECT_TRUE (composite->getContentArea().expanded (0.5f).contains (composite->getDrawableBounds()))
            << picture.name << " " << composite->getDrawableBounds().toString();

        // The skin background loads them through the generic image-data entry point.
        EXPECT_NE (juce::Drawable::createFromImageData (resource.data, (size_t) resource.size), nullptr) << picture.name;
    }
}
