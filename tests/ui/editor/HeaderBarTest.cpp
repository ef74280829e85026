// The header bar: its menus as data, every menu result, the delete confirmation, the update dot,
// hover hints, and renders at scale 1 and 2 (kept as PNGs when ORVANTIS_RENDER_DIR is set).

#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/editor/HeaderBar.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/ThemePalette.h"

namespace
{
using namespace orvantis::test;

// One menu entry in a form that can be written as a literal and compared, with defaults for the
// usual case of an enabled, unticked item.
struct MenuLine
{
    int id;  // 0 for a separator
    juce::String text;
    bool enabled = true;
    bool ticked = false;
};

// Flattens the top level of a menu. The iterator starts before the first item, so next() has to
// run before getItem(), and separators are reduced to id 0 with no text whatever their other flags
// are.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back (item.isSeparator ? MenuLine { 0, {}, true, false }
                                          : MenuLine { item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return lines;
}

void expectLines (const std::vector<MenuLine>& actual, const std::vector<MenuLine>& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test. It has to come first because
    // the loop indexes both lists by the expected size.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("line " + std::to_string (i));
        EXPECT_EQ (actual[i].id, expected[i].id);
        EXPECT_EQ (actual[i].text, expected[i].text);
        // For separators only the id and the empty text count, so expected lists can write them as
        // { 0, {} }.
        if (expected[i].id != 0)
        {
            EXPECT_EQ (actual[i].enabled, expected[i].enabled);
            EXPECT_EQ (actual[i].ticked, expected[i].ticked);
        }
    }
}

// Must name the folder the preset manager scans, or the files written by these tests wouldn't
// appear in its list. It lies in the user's application data directory, and the fixture deletes it
// with its contents before and after each test.
juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillmarsh/Orvantis/Presets");
}

/** A header over a real processor's parameters and a preset manager, in an emptied preset folder. */
class HeaderBarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presetFolder().deleteRecursively();
        // The folder is emptied and created before the manager exists, so the manager starts with
        // no presets.
        presetFolder().createDirectory();
        manager = std::make_unique<PresetManager> (processor.parameters);
        header = std::make_unique<HeaderBar> ([this] { ++settingsClicks; }, [this] { ++calibrationClicks; });
        header->setBounds (0, 0, 1100, 40);
        header->setPresetManager (manager.get());
        header->onPresetLoaded = [this] (const juce::String& name) { loaded.add (name); };
    }

    // Open modal windows are cancelled and their messages delivered while the header still exists.
    // The header then goes before the manager, because it was given a raw pointer to it.
    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        dispatchPendingMessages();
        header.reset();
        manager.reset();
        presetFolder().deleteRecursively();
    }

    /** A preset file with a parameter state (gain moved) and an empty display part. */
    juce::File writePreset (const juce::String& name, bool withParameters = true)
    {
        juce::XmlElement root ("Preset");
        // Without this part the file holds a display state only, which the loading test uses as a
        // preset that still counts as loaded.
        if (withParameters)
            if (auto xml = processor.parameters.copyState().createXml())
                root.addChildElement (xml.release());
        root.createNewChildElement ("Display");
        const auto file = presetFolder().getChildFile (name + ".xml");
        EXPECT_TRUE (root.writeTo (file));
        return file;
    }

    // Jumps to the other half of the range so that the value really changes: 0.7 becomes 0.1 and
    // 0.3 becomes 0.9. The change is what makes the manager report a modified preset.
    void moveAParameter()
    {
        auto* param = processor.parameters.processor.getParameters()[0];
        param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.1f : 0.9f);
    }

    // Declared before the manager and the header, which use its parameters, so it outlives both.
    OrvantisAudioProcessor processor;
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<HeaderBar> header;
    juce::StringArray loaded;
    int settingsClicks = 0, calibrationClicks = 0;
};

// Menu ids are fixed: 1 for Init, 50 to save, 51 to delete, and presets from 100 upwards in list
// order. With no presets their block and its separator are both left out.
TEST_F (HeaderBarFixture, PresetMenuAsData)
{
    // No presets: Init, one separator, save and a disabled delete for "Init".
    expectLines (linesOf (header->createPresetMenu (header->fetchPresetList())),
                 { { 1, "Init" }, { 0, {} }, { 50, "Save Preset..." }, { 51, "Delete \"Init\"", false } });

    writePreset ("b");
    writePreset ("Bass");
    // Not an .xml file, so it must not show up in the menu below.
    presetFolder().getChildFile ("notes.txt").replaceWithText ("x");

    // A name that matches only when case is ignored is not ticked, and delete is offered for it.
    manager->setCurrentPresetName ("bass");
    // "b" comes before "Bass", so the order ignores case: by character code the capital B would
    // come first. Ticking, in contrast, needs an exact match.
    expectLines (linesOf (header->createPresetMenu (header->fetchPresetList())),
                 { { 1, "Init" }, { 0, {} }, { 100, "b" }, { 101, "Bass" }, { 0, {} },
                   { 50, "Save Preset..." }, { 51, "Delete \"bass\"" } });

    manager->setCurrentPresetName ("Bass");
    // Index 3 is "Bass", after Init, a separator and "b".
    EXPECT_TRUE (linesOf (header->createPresetMenu (header->fetchPresetList()))[3].ticked);

    // Modified: the label carries "*" and nothing is ticked.
    moveAParameter();
    // The label isn't followed automatically here: it is brought up to date by this call after the
    // parameter moved.
    header->updatePresetLabel();
    EXPECT_EQ (header->presetPill.getButtonText(), "Bass*");
    for (const auto& line : linesOf (header->createPresetMenu (header->fetchPresetList())))
        EXPECT_FALSE (line.ticked) << line.text;
}

// Results that belong to no entry must have no effect at all, while save is only passed on as a
// request and Init is carried out by the bar itself.
TEST_F (HeaderBarFixture, PresetResultsInitSaveAndIgnoredIds)
{
    writePreset ("Keep");
    const auto list = header->fetchPresetList();
    int saveRequests = 0;
    header->onSavePresetRequested = [&] { ++saveRequests; };

    int boxes = 0;
    // Replaces the real message box with a counter, so a wrongly accepted id is noticed and no
    // window opens.
    header->openMessageBox = [&] (const juce::MessageBoxOptions&, std::function<void (int)>) { ++boxes; };
    // Zero is what JUCE gives for a dismissed menu. The others are the neighbours of the valid
    // ids, and 101 is one past the end because the list holds a single preset, with id 100.
    for (int ignored : { 0, 2, 49, 52, 99, 101, -1 })
        header->handlePresetMenuResult (ignored, list);
    EXPECT_EQ (saveRequests, 0);
    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_EQ (boxes, 0);

    header->handlePresetMenuResult (HeaderBar::saveItemId, list);
    EXPECT_EQ (saveRequests, 1);

    manager->setCurrentPresetName ("Other");
    // The state is modified first, so the plain "Init" expected below, without a "*", shows that
    // the reset also cleared the mark.
    moveAParameter();
    header->handlePresetMenuResult (HeaderBar::initItemId, list);
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
    EXPECT_EQ (header->presetPill.getButtonText(), "Init");
    EXPECT_EQ (loaded, juce::StringArray { "Init" });
}

// The callback for a loaded preset must stay silent when the file can't be read or is gone, but
// the label has to be refreshed in every case.
TEST_F (HeaderBarFixture, PresetLoadedIsReportedOnlyForAPresetThatLoaded)
{
    struct Case
    {
        const char* name;
        // Damages the file after it has been listed. Null leaves it as written.
        std::function<void (const juce::File&)> spoil;
        bool reported;
    };

    const Case cases[] {
        { "Good", nullptr, true },
        { "Unreadable", [] (const juce::File& f) { f.replaceWithText ("not a preset <<<"); }, false },
        { "Vanished", [] (const juce::File& f) { f.deleteFile(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loaded.clear();
        manager->setCurrentPresetName ("Before");
        header->updatePresetLabel();

        const auto file = writePreset (c.name);
        // The list is taken before the file is spoiled, so the menu result refers to an entry that
        // was valid when the menu was built.
        const auto list = header->fetchPresetList();
        if (c.spoil)
            c.spoil (file);

        // A text no preset has, so the check below passes only if the label is written again.
        header->presetPill.setButtonText ("stale");
        header->handlePresetMenuResult (HeaderBar::firstPresetItemId, list);

        EXPECT_EQ (loaded.contains (c.name), c.reported);
        // The label follows the manager whatever happened.
        EXPECT_EQ (header->presetPill.getButtonText(), manager->getCurrentPresetName() + (manager->isDirty() ? "*" : ""));
        // Leaves the folder empty for the next case, so that its preset is the first and only
        // entry and matches firstPresetItemId.
        file.deleteFile();
    }

    // A file with a display state only was read and applied: it counts as loaded.
    loaded.clear();
    writePreset ("DisplayOnly", false);
    header->handlePresetMenuResult (HeaderBar::firstPresetItemId, header->fetchPresetList());
    EXPECT_EQ (loaded, juce::StringArray { "DisplayOnly" });
    EXPECT_EQ (header->presetPill.getButtonText(), "DisplayOnly");
}

// Deleting takes two steps: the menu result opens a box, and only its answer 1 removes the file.
// Between the two the bar may lose its preset or be destroyed.
TEST_F (HeaderBarFixture, DeleteAsksFirstAndActsOnlyOnDelete)
{
    const auto file = writePreset ("Lead");
    manager->setCurrentPresetName ("Lead");
    header->updatePresetLabel();
    const auto list = header->fetchPresetList();
    // The checks below use list[0], so the test must stop here if the preset wasn't found.
    ASSERT_EQ (list.size(), 1u);

    std::vector<juce::MessageBoxOptions> boxes;
    std::function<void (int)> answer;
    // Shows nothing: it keeps the options for inspection and the callback for later, so the test
    // decides when and whether the box is answered.
    header->openMessageBox = [&] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
    {
        boxes.push_back (options);
        answer = std::move (onResult);
    };

    // The menu result asks and deletes nothing yet; closing the box changes nothing.
    header->handlePresetMenuResult (HeaderBar::deleteItemId, list);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].getTitle(), "Delete Preset");
    EXPECT_EQ (boxes[0].getMessage(), "Delete \"Lead\"? This cannot be undone.");
    EXPECT_EQ (boxes[0].getButtonText (0), "Delete");
    EXPECT_EQ (boxes[0].getButtonText (1), "Cancel");
    EXPECT_EQ (boxes[0].getIconType(), juce::MessageBoxIconType::WarningIcon);
    // The header has no parent in this test, so its top-level component is the header itself.
    EXPECT_EQ (boxes[0].getAssociatedComponent(), header->getTopLevelComponent());
    EXPECT_TRUE (file.existsAsFile());

    // A marker text: if it is still there after the answer 0, the refusal didn't even refresh the
    // label.
    header->presetPill.setButtonText ("untouched");
    header->handleDeleteConfirmation (0, list[0]);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (header->presetPill.getButtonText(), "untouched");

    // The pending box's answer 1 deletes the current preset: the label goes back to "Init",
    // still marked while parameters were moved since the last load.
    moveAParameter();
    // The answer stored from the menu result is still unused, since the refusal above called the
    // handler directly. Deleting changes the preset name but not the parameters, so the "*" stays.
    answer (1);
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_EQ (header->presetPill.getButtonText(), "Init*");

    // A current name with no file behind it (only a case-insensitive match) finds nothing to delete.
    const auto other = writePreset ("Pad");
    manager->setCurrentPresetName ("pad");
    header->handlePresetMenuResult (HeaderBar::deleteItemId, header->fetchPresetList());
    // Still one box, the one from "Lead": with no exact match for "pad" the user isn't asked at
    // all.
    EXPECT_EQ (boxes.size(), 1u);
    EXPECT_TRUE (other.existsAsFile());

    // An answer that arrives after the bar is gone is dropped.
    manager->setCurrentPresetName ("Pad");
    header->handlePresetMenuResult (HeaderBar::deleteItemId, header->fetchPresetList());
    ASSERT_EQ (boxes.size(), 2u);
    // The manager and the file are both still there, so the file survives only because the
    // callback notices that the bar has gone. TearDown's own reset then finds nothing to destroy.
    header.reset();
    answer (1);
    EXPECT_TRUE (other.existsAsFile());
}

TEST_F (HeaderBarFixture, WithoutAPresetManagerNothingHappens)
{
    // Built with empty callbacks and no manager. Label, menu, menu results and a click must all do
    // nothing, and the menu has no items, not even Init.
    HeaderBar bare ({}, {});
    bare.presetPill.setButtonText ("x");
    bare.updatePresetLabel();
    EXPECT_EQ (bare.presetPill.getButtonText(), "x");
    EXPECT_EQ (bare.createPresetMenu ({}).getNumItems(), 0);
    bare.handlePresetMenuResult (HeaderBar::initItemId, {});
    bare.presetPill.triggerClick();
    // triggerClick only posts the click, so the messages must run before the test can say that no
    // menu opened.
    dispatchPendingMessages();
    // Returns true when there was a menu to close, so false means the click opened none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (HeaderBarFixture, HelpMenuAndItsResults)
{
    expectLines (linesOf (header->createHelpMenu()),
                 { { 1, "About Orvantis" }, { 2, "Check for Updates" }, { 0, {} }, { 3, "Manual" } });

    std::vector<int> calls;
    header->onAbout = [&] { calls.push_back (1); };
    header->onCheckForUpdates = [&] { calls.push_back (2); };
    header->onManual = [&] { calls.push_back (3); };
    // Assigning this callback is what adds the audio settings entry and the separator before it.
    // The first menu above was built without it and ends at "Manual".
    header->onAudioSettings = [&] { calls.push_back (4); };
    // Replaces the text of entry 2 but keeps its id, so the same result handles both wordings.
    header->setUpdateAvailable (true, "2.0.1");

    expectLines (linesOf (header->createHelpMenu()),
                 { { 1, "About Orvantis" }, { 2, "Update available: 2.0.1" }, { 0, {} }, { 3, "Manual" },
                   { 0, {} }, { 4, "Audio Settings..." } });

    // The valid ids run in reverse order so that each is seen to reach its own callback. 0, 5 and
    // -1 belong to no entry and add nothing to the list.
    for (int id : { 0, 4, 3, 5, 2, 1, -1 })
        header->handleHelpMenuResult (id);
    EXPECT_EQ (calls, (std::vector<int> { 4, 3, 2, 1 }));
}

// At a width of 528 the help pill ends flush with the right edge (500 + 28), centred in the 40 px
// height. The dot's right and top edges both lie 2 px inside the pill's: 520 + 6 = 526, and 8
// against 6.
TEST_F (HeaderBarFixture, PillsAndTheUpdateDot)
{
    header->setBounds (0, 0, 528, 40);
    ASSERT_EQ (header->helpPill.getBounds(), juce::Rectangle<int> (500, 6, 28, 28));
    EXPECT_EQ (header->getUpdateDotBounds(), juce::Rectangle<int> (520, 8, 6, 6));

    // Order: logo, preset, divider, CAL, then the three icon pills 8 px apart.
    EXPECT_LT (header->presetPill.getRight(), header->divider.getX() + 1);
    EXPECT_EQ (header->calPill.getX(), header->divider.getRight());
    EXPECT_EQ (header->snapshotPill.getX(), header->calPill.getRight() + 8);
    EXPECT_EQ (header->settingsPill.getX(), header->snapshotPill.getRight() + 8);

    const juce::Colour dot = currentPalette.primaryTrace;
    // First proves that nothing else in that square has the dot's colour. With an update, at least
    // 16 of its 36 pixels must match, which leaves room for blended edges.
    EXPECT_EQ (countPixelsNear (paintToImage (*header), dot, 8, { 520, 8, 6, 6 }), 0);
    header->setUpdateAvailable (true, "9.9");
    EXPECT_GE (countPixelsNear (paintToImage (*header), dot, 8, { 520, 8, 6, 6 }), 16);

    header->settingsPill.triggerClick();
    header->calPill.triggerClick();
    // The two clicks are delivered through the message queue, so the counters are still 0 until it
    // has run.
    dispatchPendingMessages();
    EXPECT_EQ (settingsClicks, 1);
    EXPECT_EQ (calibrationClicks, 1);
}

TEST_F (HeaderBarFixture, OneHoverHintWhileMovingBetweenPills)
{
    HintManager hints;
    header->setHintManager (&hints);

    struct Case
    {
        juce::Component* pill;
        const char* keys;
        const char* text;
    };
    const Case cases[] { { &header->presetPill, "CLICK", "Preset menu" },
                         { &header->calPill, "CLICK", "Calibration and test signal" },
                         { &header->snapshotPill, "CLICK | KEY E", "Save a PNG of this view" },
                         { &header->settingsPill, "CLICK", "Analyzer settings" },
                         { &header->helpPill, "CLICK", "Help menu" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The pointer enters pill after pill with no exit between. The count must stay at 1, so a
        // new hint takes the place of the last one and doesn't pile up on it.
        header->mouseEnter (makeMouseEvent (*c.pill, 2, 2));
        EXPECT_EQ (hints.getNumEntries(), 1);
        EXPECT_EQ (hints.getTopContent().keys, c.keys);
        EXPECT_EQ (hints.getTopContent().text, c.text);
    }

    header->mouseExit (makeMouseEvent (header->helpPill, 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 0);

    // The bar's own events and the logo post nothing.
    header->mouseEnter (makeMouseEvent (*header, 2, 2));
    header->mouseEnter (makeMouseEvent (header->logo, 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 0);

    // The usual order when the pointer crosses from one pill to the next: the exit removes the
    // first hint, and the second is then the only one.
    header->mouseEnter (makeMouseEvent (header->settingsPill, 2, 2));
    header->mouseExit (makeMouseEvent (header->settingsPill, 2, 2));
    header->mouseEnter (makeMouseEvent (header->helpPill, 2, 2));
    EXPECT_EQ (hints.getNumEntries(), 1);
    EXPECT_EQ (hints.getTopContent().text, "Help menu");
    // Destroying the bar must withdraw its hint. It is done while the local hint manager still
    // exists, not left to TearDown, which runs after the manager is gone.
    header.reset();
    EXPECT_EQ (hints.getNumEntries(), 0);
}

TEST_F (HeaderBarFixture, Renders)
{
    // The local handle keeps the shared look alive while the header uses it, and the header lets
    // go of it at the end, before the handle is released.
    auto lookAndFeel = getSharedLookAndFeel();
    header->setLookAndFeel (&lookAndFeel->lookAndFeel);
    manager->setCurrentPresetName ("Warm Pad");
    header->updatePresetLabel();
    header->setUpdateAvailable (true, "2.0");

    for (float scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1100 * scale), juce::roundToInt (40 * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            header->paintEntireComponent (g, false);
        }

        const auto dot = (header->getUpdateDotBounds().toFloat() * scale).toNearestInt();
        // The limit grows with the area: 16 pixels in the 6 by 6 square at scale 1, and 64 in the
        // 12 by 12 square at scale 2.
        EXPECT_GE (countPixelsNear (image, currentPalette.primaryTrace, 8, dot), (int) (16 * scale * scale));
        const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVANTIS_RENDER_DIR", {});
        if (folder.isNotEmpty())
        {
            const auto file = juce::File (folder).getChildFile ("header-x" + juce::String ((int) scale) + ".png");
            // An existing file would be appended to, so an earlier render is removed first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
    header->setLookAndFeel (nullptr);
}
} // namespace
