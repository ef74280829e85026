/*
 * Turns a component into a picture file. composeSnapshotImage paints the component at double size
 * and drawBand adds the footer below it; writeSnapshotInto then picks a file name and
 * writeSnapshotFile encodes the image. The two halves meet only in the finished image, so the
 * painting can stay on the message thread while the writing runs on another. Failure travels on as
 * an empty value: no area gives an invalid image, which gives an empty file and in the end an
 * empty path.
 */
#include "ui/editor/ViewSnapshot.h"

#include <cmath>

#include "ui/look/Logo.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
    juce::File firstExistingFolder()
    {
        for (const auto location : { juce::File::userPicturesDirectory, juce::File::userDesktopDirectory,
                                     juce::File::userHomeDirectory })
        {
            const auto folder = juce::File::getSpecialLocation (location);
            if (folder != juce::File() && folder.isDirectory())
                return folder;
        }
        return {};
    }

    void drawBand (juce::Graphics& g, int width, int top, const SnapshotCaption& caption)
    {
        using namespace ViewSnapshot;

        g.setColour (currentPalette.background);
        g.fillRect (0, top, width, bandHeight);
        if (width > 0)
        {
            g.setColour (currentPalette.outline);
            g.fillRect (0, top, width, 1);
        }

        drawSnapshotLogo (g, top, bandHeight);

        const auto font = Typography::makeFont (24.0f);
        g.setFont (font);
        auto captionX = logoWidth + margin;

        if (caption.version.isNotEmpty())
        {
            const auto text = "v" + caption.version;
            const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
            g.setColour (currentPalette.controlAccent);
            g.drawText (text, logoWidth + margin, top, textWidth, bandHeight, juce::Justification::centredLeft, false);
            captionX = logoWidth + 2 * margin + textWidth;
        }

        const auto joined = joinSnapshotCaption (caption);
        // The caption gets what is left between the version and the right margin. Without a
        // version it starts at 220 + 24 = 244, with a version 50 wide at 318. An image 268 wide
        // without a version leaves no room, and the caption is dropped.
        if (joined.isNotEmpty() && captionX < width - margin)
        {
            g.setColour (currentPalette.textDim);
            g.drawText (joined, captionX, top, width - margin - captionX, bandHeight, juce::Justification::centredRight, false);
        }
    }
}

juce::File getSnapshotFolder()
{
    const auto base = firstExistingFolder();
    return base == juce::File() ? juce::File() : base.getChildFile ("Orvantis");
}

juce::String joinSnapshotCaption (const SnapshotCaption& caption)
{
    juce::StringArray parts;
    for (const auto* part : { &caption.view, &caption.channelMode, &caption.details })
        if (part->isNotEmpty())
            parts.add (*part);
    return parts.joinIntoString ("  |  ");
}

int drawSnapshotLogo (juce::Graphics& g, int y, int height)
{
    Logo logo;
    // Keeps the logo's 220 to 60 proportions: a height of 30 gives a width of 110.
    const auto width = juce::roundToInt ((float) height * (float) ViewSnapshot::logoWidth / 60.0f);
    logo.setBounds (0, 0, width, height);

    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (0, y);
    logo.paintEntireComponent (g, false);
    return width;
}

juce::Image composeSnapshotImage (juce::Component& component, const SnapshotCaption& caption)
{
    if (component.getWidth() < 1 || component.getHeight() < 1)
        return {};

    const auto w = juce::roundToInt (ViewSnapshot::contentScale * (float) component.getWidth());
    const auto h = juce::roundToInt (ViewSnapshot::contentScale * (float) component.getHeight());
    juce::Image image (juce::Image::RGB, w, h + ViewSnapshot::bandHeight, false, juce::SoftwareImageType());

    juce::Graphics g (image);
    // Transparent parts of the content would otherwise show whatever the memory held. The
    // content is painted straight into the picture: a picture of its own first would cost a
    // clear and a full blend of 2200 x 1200 pixels more on the message thread.
    g.fillAll (currentPalette.background);
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Set before the scaling, so it counts in image pixels and keeps the content out of the
        // band.
        g.reduceClipRegion (0, 0, w, h);
        // The factors come from the rounded size, so the content would fill w by h exactly even
        // with a fractional contentScale: 101 * 1.25 rounds to 126, and the factor is then 126 /
        // 101.
        g.addTransform (juce::AffineTransform::scale ((float) w / (float) component.getWidth(),
                                                      (float) h / (float) component.getHeight()));
        component.paintEntireComponent (g, true);
    }
    drawBand (g, w, h, caption);
    return image;
}

bool writeSnapshotFile (const juce::Image& image, const juce::File& file, const SnapshotStreamFactory& makeStream)
{
    bool written = false;
    {
        // Declared in an inner block, so the stream has closed the file before a failed one is
        // deleted; some systems refuse to delete an open file.
        std::unique_ptr<juce::OutputStream> stream;
        if (makeStream != nullptr)
            stream = makeStream (file);
        else
            stream = std::make_unique<juce::FileOutputStream> (file, 16384);

        // Only a file stream can tell whether it opened and how it fared; for other streams the
        // encoder's result decides.
        auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get());
        if (stream != nullptr && (fileStream == nullptr || fileStream->openedOk())
            && juce::PNGImageFormat().writeImageToStream (image, *stream))
        {
            // The last bytes may still sit in the buffer, so a full disk may show only here; the
            // status is therefore read after the flush.
            stream->flush();
            written = fileStream == nullptr || fileStream->getStatus().wasOk();
        }
    }

    // A partly written picture is worse than none: the user would find a broken file.
    if (! written)
        file.deleteFile();
    return written;
}

juce::String saveSnapshotPng (juce::Component& component, const SnapshotCaption& caption)
{
    return saveSnapshotPng (component, caption, juce::Time::getCurrentTime());
}

juce::String saveSnapshotPng (juce::Component& component, const SnapshotCaption& caption, juce::Time now)
{
    const auto image = composeSnapshotImage (component, caption);
    if (! image.isValid())
        return {};

    const auto written = writeSnapshotInto (image, getSnapshotFolder(), now);
    return written == juce::File() ? juce::String() : written.getFullPathName();
}

juce::File writeSnapshotInto (const juce::Image& image, const juce::File& folder, juce::Time now)
{
    if (! image.isValid() || folder == juce::File() || ! folder.createDirectory().wasOk())
        return {};

    auto file = folder.getChildFile ("Orvantis-" + now.formatted ("%Y%m%d-%H%M%S") + ".png");
    // Two snapshots within one second get the same name. A taken one must not be reused: the
    // stream would append to that file, and a failed write would delete it.
    if (file.existsAsFile())
        file = file.getNonexistentSibling();

    return writeSnapshotFile (image, file) ? file : juce::File();
}

juce::String snapshotFolderDisplayText()
{
    const auto folder = getSnapshotFolder();
    if (folder == juce::File())
        return {};
    return folder.getParentDirectory().getFileName() + "/" + folder.getFileName();
}
