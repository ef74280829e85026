/*
 * Turns SVG bytes into a drawable only after they parse within the picture limits and pass every
 * structural check; the file overload reads the bytes, then hands them to the memory overload.
 */
#include "ui/look/SvgPicture.h"

#include "io/XmlGate.h"
#include "ui/look/PictureIntegrity.h"
#include "io/RegularFileInputStream.h"

std::unique_ptr<juce::Drawable> SvgPicture::load (const void* data, size_t size)
{
    const auto xml = XmlGate::parse (data, size, XmlGate::pictureLimits);

    // The null test has to come first, because the tests after it dereference the parsed document.
    if (xml == nullptr
        || ! xml->hasTagName ("svg")
        || PictureIntegrity::hasImageElement (*xml)
        || PictureIntegrity::hasCircularReference (*xml)
        || PictureIntegrity::hasPathDataReadPastItsEnd (*xml)
        || PictureIntegrity::getCoordinateReach (*xml, largestNumber) > largestReach)
        return {};

    return juce::Drawable::createFromSVG (*xml);
}

std::unique_ptr<juce::Drawable> SvgPicture::load (const juce::File& file)
{
    juce::MemoryBlock data;

    if (RegularFileInputStream::readWhole (file, (juce::int64) XmlGate::pictureLimits.maxBytes, data)
            != RegularFileInputStream::Outcome::read)
        return {};

    return load (data.getData(), data.getSize());
}
