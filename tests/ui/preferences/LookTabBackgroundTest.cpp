/*
 * Tests the background controls of the look page: the choice box, the opacity slider and the
 * animation toggle. Each choice is followed into the SkinBackground singleton and into the stored
 * settings. The box's item ids run one ahead of the stored modes: items 1, 2 and 3 (theme, none,
 * picture) are stored as "0", "1" and "2", while item 4 opens the chooser and is no mode. The
 * picture item is listed only while a picture path is remembered.
 */
#include <gtest/gtest.h>

#include "LookTabFixture.h"
#include "support/QuietXErrors.h"
#include "support/RepaintRecorder.h"

using namespace orvantis::test;

namespace
{
class LookTabBackgroundTest : public LookTabFixture
{
protected:
    void SetUp() override
    {
        LookTabFixture::SetUp();
        // createTempFile() only picks an unused name; the folder itself is made on the next line.
        folder = juce::File::createTempFile ("pictures");
        ASSERT_TRUE (folder.createDirectory());
        sky = folder.getChildFile ("sky.png");
        // A real, decodable PNG is needed, since a file that merely has the right extension is
        // turned down. The stream closes when SetUp() returns, so the file is complete before a
        // test body reads it.
        juce::Image image (juce::Image::RGB, 8, 6, true);
        image.clear (image.getBounds(), juce::Colours::skyblue);
        juce::FileOutputStream out (sky);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        LookTabFixture::TearDown();
    }

    /** The items of the background box as "id text" lines, the selected one marked. */
    static std::vector<std::string> listed (const juce::ComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.getNumItems(); ++i)
        {
            const auto id = box.getItemId (i);
            // The selected item gets a leading star, as in "*3 sky.png", so one comparison covers
            // ids, texts, order and selection.
            items.push_back ((id == box.getSelectedId() ? "*" : "") + juce::String (id).toStdString() + " "
                             + box.getItemText (i).toStdString());
        }
        return items;
    }

    juce::File folder, sky;
};
} // namespace

TEST_F (LookTabBackgroundTest, WithoutAPictureTheChoicesAreThemeNoneAndChoose)
{
    auto page = makePage();
    EXPECT_EQ (listed (page->backgroundBox), (std::vector<std::string> { "*1 Theme default", "2 None", "4 Choose image..." }));
    EXPECT_NEAR (page->opacitySlider.getValue(), 0.35, 1e-6);
    EXPECT_TRUE (page->animateToggle.getToggleState());
}

TEST_F (LookTabBackgroundTest, AChosenPictureIsRememberedThroughNoneAndBackWithoutADialog)
{
    auto page = makePage();
    page->backgroundFileChosen (sky);

    EXPECT_EQ (listed (page->backgroundBox), (std::vector<std::string> { "1 Theme default", "2 None", "*3 sky.png", "4 Choose image..." }));
    EXPECT_EQ (rawValue ("skinBgMode"), juce::var ("2"));
    EXPECT_EQ (rawValue ("skinBgPath"), juce::var (sky.getFullPathName()));
    EXPECT_EQ (SkinBackground::getInstance().getMode(), SkinBackground::imageFile);

    // Choosing None changes the mode but keeps the path, so item 3 stays in the box and can
    // restore the picture later.
    page->backgroundBox.setSelectedId (LookTab::noPictureItem, juce::sendNotificationSync);
    EXPECT_EQ (listed (page->backgroundBox), (std::vector<std::string> { "1 Theme default", "*2 None", "3 sky.png", "4 Choose image..." }));
    EXPECT_EQ (rawValue ("skinBgMode"), juce::var ("1"));
    EXPECT_EQ (rawValue ("skinBgPath"), juce::var (sky.getFullPathName()));

    page->backgroundBox.setSelectedId (LookTab::pictureFileItem, juce::sendNotificationSync);
    EXPECT_EQ (SkinBackground::getInstance().getMode(), SkinBackground::imageFile);
    EXPECT_EQ (SkinBackground::getInstance().getPath(), sky.getFullPathName());
    EXPECT_EQ (rawValue ("skinBgMode"), juce::var ("2"));
    EXPECT_EQ (page->imageChooser, nullptr);   // no dialog was needed

    // A later opening of the settings finds the same choice.
    auto reopened = makePage();
    EXPECT_EQ (listed (reopened->backgroundBox), listed (page->backgroundBox));
}

TEST_F (LookTabBackgroundTest, WhatIsNoPictureChangesNothing)
{
    const auto fakePng = folder.getChildFile ("notes.png");
    ASSERT_TRUE (fakePng.replaceWithText ("just some text"));
    const auto emptyPng = folder.getChildFile ("empty.png");
    ASSERT_TRUE (emptyPng.create());
    const auto subfolder = folder.getChildFile ("holiday.png");
    ASSERT_TRUE (subfolder.createDirectory());

    auto page = makePage();
    page->backgroundFileChosen (sky);
    const auto before = listed (page->backgroundBox);

    struct Case { const char* name; juce::File file; };
    // The first three exist under a .png name, so neither the extension nor mere existence may be
    // enough. The empty juce::File stands for a dialog closed without a choice.
    const Case cases[] = {
        { "text named .png", fakePng }, { "empty file", emptyPng }, { "folder", subfolder },
        { "missing file", folder.getChildFile ("gone.png") }, { "cancelled dialog", juce::File() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes what choosing the sky picture stored, so a settings file found after the call
        // can only come from the rejected choice. The page and SkinBackground keep the picture in
        // memory.
        clearSettings();
        page->backgroundFileChosen (c.file);
        EXPECT_EQ (listed (page->backgroundBox), before);
        EXPECT_EQ (SkinBackground::getInstance().getPath(), sky.getFullPathName());
        EXPECT_EQ (SkinBackground::getInstance().getMode(), SkinBackground::imageFile);
        EXPECT_FALSE (getSettingsFile().existsAsFile());
    }
}

TEST_F (LookTabBackgroundTest, ResetForgetsThePictureAndStoresTheDefaults)
{
    auto page = makePage();
    page->backgroundFileChosen (sky);
    page->opacitySlider.setValue (0.8, juce::sendNotificationSync);
    page->animateToggle.setToggleState (false, juce::sendNotificationSync);
    // Makes sure the toggle really stored "0", so that the "1" checked below must come from the
    // reset.
    ASSERT_EQ (rawValue ("skinBgAnimate"), juce::var ("0"));

    page->resetToDefaults();

    // With the path forgotten, the picture item leaves the box again. The defaults are written out
    // as values rather than removed from the settings.
    EXPECT_EQ (listed (page->backgroundBox), (std::vector<std::string> { "*1 Theme default", "2 None", "4 Choose image..." }));
    EXPECT_EQ (rawValue ("skinBgMode"), juce::var ("0"));
    EXPECT_EQ (rawValue ("skinBgPath"), juce::var (juce::String()));
    EXPECT_NEAR (rawValue ("skinBgOpacity").toString().getDoubleValue(), 0.35, 1e-6);
    EXPECT_EQ (rawValue ("skinBgAnimate"), juce::var ("1"));
    EXPECT_NEAR (page->opacitySlider.getValue(), 0.35, 1e-6);
    EXPECT_TRUE (page->animateToggle.getToggleState());
    EXPECT_TRUE (SkinBackground::getInstance().getPath().isEmpty());
}

TEST_F (LookTabBackgroundTest, AnOpacityDragRepaintsTheWindowAtEveryStepAndStoresOnce)
{
    ScopedQuietXErrors quietX;
    juce::Component window;
    window.setBounds (0, 0, 620, 480);
    // A sibling of the page, not a part of it: repaints recorded here show that the whole window
    // is redrawn, not just the slider or the page.
    juce::Component neighbour;
    window.addAndMakeVisible (neighbour);
    neighbour.setBounds (0, 470, 620, 10);
    auto& repaints = RepaintRecorder::installOn (neighbour);
    auto page = makePage();
    window.addAndMakeVisible (*page);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto& slider = page->opacitySlider;
    const auto at = [&] (float value)
    {
        // The slider reports positions relative to itself, so its own offset is added. The sum is
        // a window position only while the slider is a direct child of the page and the page sits
        // at the window's origin.
        return juce::Point<float> ((float) slider.getX() + (float) page->opacitySlider.getPositionOfValue (value),
                                   (float) slider.getBounds().getCentreY());
    };

    // First a move with the button up, then the press at the slider's current value. The repaints
    // caused by showing the window and pressing are cleared before counting.
    sendWindowMouse (window, at (0.35f), false);
    sendWindowMouse (window, at (0.35f), true);
    repaints.clear();
    int steps = 0;
    // Four steps, 0.45 to 0.75, each of which must repaint the neighbour at least once. The
    // tolerance of 0.03 allows for mouse positions not mapping exactly to slider values.
    for (float v = 0.45f; v < 0.8f; v += 0.1f, ++steps)
    {
        sendWindowMouse (window, at (v), true);
        EXPECT_NEAR (SkinBackground::getInstance().getOpacity(), v, 0.03f);
    }
    EXPECT_GE (repaints.total(), steps);
    // Nothing is stored during the drag; the release below writes the final opacity once, and the
    // mode along with it.
    EXPECT_TRUE (rawValue ("skinBgOpacity").isVoid());

    sendWindowMouse (window, at (0.75f), false);
    EXPECT_NEAR (rawValue ("skinBgOpacity").toString().getDoubleValue(), SkinBackground::getInstance().getOpacity(), 1e-6);
    EXPECT_EQ (rawValue ("skinBgMode"), juce::var ("0"));

    window.removeFromDesktop();
}

TEST_F (LookTabBackgroundTest, TheChooserStartsAtThePictureOrInAPicturesFolderThatExists)
{
    // The test process runs in a fresh home, which has no pictures folder until one is made.
    const auto pictures = juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
    if (! pictures.isDirectory())
    {
        // With no path and no pictures folder the result is an empty juce::File, not a folder that
        // does not exist.
        EXPECT_EQ (LookTab::getChooserStartFolder ({}), juce::File());
        ASSERT_TRUE (pictures.createDirectory());
        EXPECT_EQ (LookTab::getChooserStartFolder ({}), pictures);
        // Deletes only the folder this branch has made; one that was there beforehand takes the
        // other branch and is left alone.
        pictures.deleteRecursively();
    }
    else
    {
        EXPECT_EQ (LookTab::getChooserStartFolder ({}), pictures);
    }
    EXPECT_EQ (LookTab::getChooserStartFolder (sky.getFullPathName()), folder);
}

TEST_F (LookTabBackgroundTest, ThePictureItemShowsTheFileName)
{
    struct Case { const char* path; const char* shown; };
    // Only a forward slash separates folders here, so the path with backslashes is shown whole.
    // The paths are handled as text and need not exist.
    for (const auto& c : { Case { "/home/me/Pictures/sky.png", "sky.png" }, { "/sky.png", "sky.png" },
                           { "C:\\Users\\me\\sky.png", "C:\\Users\\me\\sky.png" }, { "dir/sky.png", "sky.png" } })
        EXPECT_EQ (LookTab::getPictureItemText (c.path), juce::String (c.shown)) << c.path;
}
