/*
 * Hands plain coloured pictures to the writer, waits for it, and reads the resulting files back
 * from a temporary folder. Results are examined only after the pending messages have been
 * dispatched, since that is when the callbacks fill them in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/UiTestHelpers.h"
#include "ui/editor/SnapshotWriter.h"

namespace
{
    juce::Image makePicture (juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 64, 40, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), colour);
        return image;
    }

    struct Folder
    {
        // TemporaryFile only picks a free name here. The destructor below removes the whole tree,
        // which the member's own clean-up, meant for a single file, would not.
        juce::TemporaryFile temporary { "snapshots", juce::TemporaryFile::useHiddenFile };
        ~Folder() { temporary.getFile().deleteRecursively(); }
        juce::File get() const { return temporary.getFile(); }
    };
}

TEST (SnapshotWriterConcurrency, WritesEachPictureInOrderAndReportsOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Folder folder;
    // Months count from 0, so this is 2 January.
    const auto time = juce::Time (2026, 0, 2, 3, 4, 5);
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::green, juce::Colours::blue };

    // Declared before the writer because the callbacks store into it by reference.
    std::vector<juce::File> written;
    SnapshotWriter writer;
    for (const auto colour : colours)
        writer.write (makePicture (colour), folder.get(), time, [&] (const juce::File& file)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            written.push_back (file);
        });

    EXPECT_TRUE (written.empty()) << "completions come through the message loop";
    writer.waitUntilIdle();
    orvantis::test::dispatchPendingMessages();

    // Taken within one second: the later ones go to fresh names rather than over the first.
    ASSERT_EQ (written.size(), 3u);
    EXPECT_EQ (written[0].getFileName(), "Orvantis-20260102-030405.png");
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto image = juce::PNGImageFormat::loadFrom (written[i]);
        ASSERT_TRUE (image.isValid()) << i;
        // PNG is lossless, so exact colours also prove the order.
        EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), colours[i].getARGB()) << i;
    }
}

TEST (SnapshotWriterConcurrency, AFolderThatCannotBeMadeReportsNoFileAndLeavesNone)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Folder folder;
    ASSERT_TRUE (folder.get().replaceWithText ("a file where the folder should be"));

    // A path that no callback would report: an empty result then proves that the callback ran.
    juce::File result ("/never-reported");
    {
        // The writer is destroyed before the messages are dispatched, and its report must still
        // arrive.
        SnapshotWriter writer;
        writer.write (makePicture (juce::Colours::red), folder.get().getChildFile ("Orvantis"), juce::Time::getCurrentTime(),
                      [&] (const juce::File& file) { result = file; });
    }
    orvantis::test::dispatchPendingMessages();

    EXPECT_EQ (result, juce::File());
    EXPECT_TRUE (folder.get().existsAsFile());
}
