#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "services/PresetManager.h"
#include "state/StateIds.h"
#include "support/BareProcessor.h"

namespace
{
using orvantis::test::BareProcessor;

/** The processor's parameters on a bare processor, a preset manager over them, and a stand-in for
    the editor: a display tree that apply replaces and capture returns. The preset folder starts
    and ends empty. */
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A run that was cut short never reaches TearDown, so its leftovers are cleared here.
        removePresetFolder();
        manager = std::make_unique<PresetManager> (state);
        // ValueTree copies share one underlying node, so a true copy is handed out; otherwise a
        // later setProperty on shown would also change the state the manager was given.
        manager->getDisplayState = [this] { return shown.createCopy(); };
        manager->applyDisplayState = [this] (const juce::ValueTree& tree)
        {
            // Each apply adds its own copy, so the size of applied counts the calls, and back()
            // keeps the display as it was handed over, whatever happens to shown later.
            applied.push_back (tree.createCopy());
            shown = tree.createCopy();
        };
        manager->onParametersLoaded = [this] { ++parameterLoads; };
    }

    void TearDown() override
    {
        manager.reset();
        removePresetFolder();
    }

    static juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillmarsh/Orvantis/Presets");
    }

    static void removePresetFolder() { presetFolder().deleteRecursively(); }

    static juce::File presetFile (const juce::String& name) { return presetFolder().getChildFile (name + ".xml"); }

    // The raw value is in the parameter's own units, such as -6 for gain, and not the 0 to 1 value
    // a host sees.
    float value (const char* id) const { return state.getRawParameterValue (id)->load(); }

    void setValue (const char* id, float plain)
    {
        auto* p = state.getParameter (id);
        // The call expects 0 to 1, so the plain value is converted first. It also notifies
        // listeners, as a change made by the user would.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // The file isn't looked for, so tests can also ask for presets that don't exist.
    PresetInfo infoFor (const juce::String& name) const { return { name, presetFile (name) }; }

    /** A preset file written by hand. */
    static void writePreset (const juce::String& name, const juce::String& xml)
    {
        presetFolder().createDirectory();
        // ASSERT_TRUE returns from this helper only; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE (presetFile (name).replaceWithText (xml));
    }

    static juce::StringArray filesIn (const juce::File& folder)
    {
        juce::StringArray names;
        // The search is recursive and takes in folders and hidden files, so a temporary file left
        // behind would show up in the comparison.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (f.getRelativePathFrom (folder));
        return names;
    }

    // The order of these members matters: state is built on bare and manager on state, and members
    // are destroyed in reverse, so each one goes before what it refers to.
    BareProcessor bare;
    juce::AudioProcessorValueTreeState state { bare, nullptr, StateIds::parameters, OrvantisAudioProcessor::createParameterLayout() };
    juce::ValueTree shown = PresetManager::makeDefaultDisplayState();
    std::vector<juce::ValueTree> applied;
    int parameterLoads = 0;
    std::unique_ptr<PresetManager> manager;
};

TEST_F (PresetManagerTest, NamesAreTrimmedAndOnlyNamesOfTheFolderItselfAreSaved)
{
    // JUCE's getChildFile returns an absolute path as it is, so without a check such a name would
    // be saved outside the folder. This path lets the end of the test see whether that happened.
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvantis-outside");
    outside.deleteFile();

    // A null file means that the name must be refused. Two dots alone are accepted, since adding
    // the extension gives ...xml, an ordinary file name that leads nowhere else.
    const struct { const char* name; juce::String typed; const char* file; } cases[] {
        { "blanks around", " Bass ", "Bass.xml" },
        { "empty", "", nullptr },
        { "blank", "   ", nullptr },
        { "a step up", "../x", nullptr },
        { "a sub-folder", "a/b", nullptr },
        { "an absolute name", outside.getFullPathName(), nullptr },
        { "dots only", "..", "...xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts with an empty folder and a known name, so what is found afterwards
        // comes from this save alone.
        removePresetFolder();
        presetFolder().createDirectory();
        manager->setCurrentPresetName ("Before");

        EXPECT_EQ (manager->savePreset (c.typed), c.file != nullptr);
        EXPECT_EQ (filesIn (presetFolder()), c.file != nullptr ? juce::StringArray { c.file } : juce::StringArray());
        EXPECT_EQ (manager->getCurrentPresetName(), c.file != nullptr ? c.typed.trim() : juce::String ("Before"));
    }

    // This is where ../x would land once the extension is added.
    EXPECT_FALSE (presetFolder().getSiblingFile ("x.xml").exists());
    EXPECT_FALSE (outside.withFileExtension ("xml").exists());
    EXPECT_FALSE (juce::File (outside.getFullPathName() + ".xml").exists());
}

TEST_F (PresetManagerTest, AFileInJuceDefaultFormatHoldsTheParametersThenTheDisplay)
{
    setValue (ParamIds::gain, -6.0f);
    shown.setProperty (StateIds::viewMode, 2, nullptr);
    // The old name is planted so that the check on the Display element can show it is left out of
    // the file.
    shown.setProperty (StateIds::presetName, "Old", nullptr);
    ASSERT_TRUE (manager->savePreset ("Mix"));

    const auto text = presetFile ("Mix").loadFileAsString();
    // The layout is compared as text, since parsing would hide a change in the declaration, the
    // line ends or the indentation.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset>\r\n  <Parameters>\r\n    <PARAM "));
    // With the CR LF pairs taken out, a remaining LF would be a lone one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Preset"));
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Parameters");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "Display");
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("viewMode"), 2);
    EXPECT_FALSE (xml->getChildElement (1)->hasAttribute ("presetName"));

    // Saving again overwrites, and leaves no temporary file behind.
    setValue (ParamIds::gain, 3.0f);
    ASSERT_TRUE (manager->savePreset ("Mix"));
    EXPECT_EQ (filesIn (presetFolder()), juce::StringArray { "Mix.xml" });
    // Gain is moved off 3 so that the load has to bring it back.
    setValue (ParamIds::gain, 0.0f);
    ASSERT_TRUE (manager->loadPreset (infoFor ("Mix")));
    EXPECT_FLOAT_EQ (value (ParamIds::gain), 3.0f);
}

TEST_F (PresetManagerTest, TheListHoldsTheFolderPresetsSortedIgnoringCase)
{
    // The name x.y shows that only the final extension is cut off: x.y.xml is listed as x.y.
    for (auto* name : { "b", "A", "x.y" })
        writePreset (name, "<Preset/>");
    // None of these three may be listed: a file of another type, a folder whose name ends in .xml,
    // and a preset file one level down.
    presetFolder().getChildFile ("notes.txt").replaceWithText ("x");
    presetFolder().getChildFile ("d.xml").createDirectory();
    presetFolder().getChildFile ("sub").getChildFile ("e.xml").create();

    juce::StringArray names;
    for (const auto& info : manager->getPresetList())
    {
        names.add (info.name);
        EXPECT_EQ (info.file.getParentDirectory(), presetFolder());
    }
    EXPECT_EQ (names, (juce::StringArray { "A", "b", "x.y" }));
}

TEST_F (PresetManagerTest, ALoadRestoresTheParametersAndTheDisplayMergedOverTheDefaults)
{
    setValue (ParamIds::gain, -12.0f);
    setValue (ParamIds::dryWet, 40.0f);
    shown.setProperty (StateIds::wtfReassign, false, nullptr);
    shown.setProperty (StateIds::channelMode, 1, nullptr);
    ASSERT_TRUE (manager->savePreset ("Full"));

    // The saved values are replaced first, so that those checked after the load must come from the
    // file.
    setValue (ParamIds::gain, 0.0f);
    setValue (ParamIds::dryWet, 100.0f);
    shown = PresetManager::makeDefaultDisplayState();
    ASSERT_TRUE (manager->loadPreset (infoFor ("Full")));
    EXPECT_FLOAT_EQ (value (ParamIds::gain), -12.0f);
    EXPECT_FLOAT_EQ (value (ParamIds::dryWet), 40.0f);
    EXPECT_EQ (parameterLoads, 1);
    // Calling back() on an empty vector is undefined, so the count is asserted before the tree is
    // used.
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ ((int) applied.back()[StateIds::channelMode], 1);
    EXPECT_FALSE ((bool) applied.back()[StateIds::wtfReassign]);
    EXPECT_EQ (manager->getCurrentPresetName(), "Full");
    EXPECT_FALSE (manager->isDirty());

    // No FFT keys: the analyser keeps its own; every other missing key takes its default. No
    // parameters: the display still applies and the name is taken, but the load reports false.
    writePreset ("Sparse", R"(<Preset><display channelMode="2"/></Preset>)");
    // The file spells the display element in lower case, and it is found all the same.
    EXPECT_FALSE (manager->loadPreset (infoFor ("Sparse")));
    // This reference stays good only until the next apply, which may move the vector's contents.
    const auto& merged = applied.back();
    for (auto* key : { &StateIds::fftOrder, &StateIds::overlapFactor, &StateIds::curveDecay, &StateIds::slope, &StateIds::smoothing })
        EXPECT_FALSE (merged.hasProperty (*key)) << key->toString();
    // 23 is the 28 keys of the default display less the five analyser keys above.
    EXPECT_EQ (merged.getNumProperties(), 23);
    EXPECT_EQ ((int) merged[StateIds::channelMode], 2);
    EXPECT_EQ ((int) merged[StateIds::viewMode], 0);
    // The preset loaded before had left this false in the display, so true shows that gaps are
    // filled from the defaults and not from the display in use.
    EXPECT_TRUE ((bool) merged[StateIds::wtfReassign]);
    EXPECT_EQ (manager->getCurrentPresetName(), "Sparse");
    // Without a Parameters element, gain keeps the value from the preset loaded before.
    EXPECT_FLOAT_EQ (value (ParamIds::gain), -12.0f);
}

TEST_F (PresetManagerTest, NumbersThatAreNotFiniteGoBackToTheirDefaults)
{
    writePreset ("Damaged", R"(<Preset><Parameters>)"
                            R"(<PARAM id="gain" value="nan"/><PARAM id="dryWet" value="inf"/><PARAM id="testSignalFreq" value="-inf"/>)"
                            R"(</Parameters><Display timeOffset="inf" curveDecay="nan" slope="2" refLoopEnd="-inf"/></Preset>)");
    // Gain is moved first, so the check on it shows that the load resets the parameter and doesn't
    // merely skip the bad entry.
    setValue (ParamIds::gain, -3.0f);

    EXPECT_TRUE (manager->loadPreset (infoFor ("Damaged")));
    for (auto* p : bare.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue())) << p->getName (32);
    // The loop above looks at the normalised values and this one at the plain values, which are
    // held separately.
    for (auto* id : { ParamIds::gain, ParamIds::dryWet, ParamIds::testSignalFreq })
        EXPECT_TRUE (std::isfinite (value (id))) << id;
    EXPECT_FLOAT_EQ (state.getParameter (ParamIds::gain)->getValue(), state.getParameter (ParamIds::gain)->getDefaultValue());

    const auto& merged = applied.back();
    EXPECT_EQ ((double) merged[StateIds::timeOffset], 0.0);
    EXPECT_EQ ((double) merged[StateIds::refLoopEnd], 20.0);
    // curveDecay is an analyser key, so its bad value is dropped, while timeOffset and refLoopEnd
    // go back to 0 and 20. The finite slope next to them is kept.
    EXPECT_FALSE (merged.hasProperty (StateIds::curveDecay));
    EXPECT_EQ ((double) merged[StateIds::slope], 2.0);
}

TEST_F (PresetManagerTest, UnreadableFilesChangeNothing)
{
    // Shapes that make JUCE's parser hang, overflow its stack or read past the end.
    std::string deep;
    for (int i = 0; i < 60000; ++i)
        deep += "<a>";
    const std::pair<const char*, std::string> damaged[] {
        { "Hang", "<Preset version=\"1\"><?x?>a</Preset>" },
        { "Cut", "<Preset><Display viewMode=\"1\"" },
        { "Deep", "<Preset>" + deep },
        { "Reference", "<Preset><Display refFilePath=\"&#x" },
        { "Utf8", "<Preset><Display refFilePath=\"\xc1\xb2\"/></Preset>\xdf" },
        { "Repeated", "<Preset><Parameters><PARAM id=\"gain\" value=\"-6\" value=\"3\"/></Parameters></Preset>" },
    };
    presetFolder().createDirectory();
    for (const auto& [name, bytes] : damaged)
        ASSERT_TRUE (presetFile (name).replaceWithData (bytes.data(), bytes.size()));
    presetFolder().getChildFile ("Folder.xml").createDirectory();
    // An ordinary open for reading would wait for a writer, so returning at all is part of what
    // the loop below checks.
    const auto fifo = presetFolder().getChildFile ("Pipe.xml");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    manager->setCurrentPresetName ("Kept");

    for (auto* name : { "Hang", "Cut", "Deep", "Reference", "Utf8", "Repeated", "Folder", "Pipe", "Missing" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (manager->loadPreset (infoFor (name)));
    }
    // The nine loads share these counts, so even one partial load would show: a file has to be
    // judged readable before any of it is applied.
    EXPECT_TRUE (applied.empty());
    EXPECT_EQ (parameterLoads, 0);
    EXPECT_EQ (manager->getCurrentPresetName(), "Kept");
}

TEST_F (PresetManagerTest, DeletingRemovesOnlyPresetFiles)
{
    for (auto* name : { "One", "Two" })
        ASSERT_TRUE (manager->savePreset (name));
    // It lies beside the preset folder and has the right extension, so its location is what must
    // rule it out.
    const auto outside = presetFolder().getSiblingFile ("Keep.xml");
    ASSERT_TRUE (outside.replaceWithText ("<Preset/>"));

    // Two was saved last and is current, so deleting One leaves the name alone, while deleting Two
    // falls back to Init.
    EXPECT_TRUE (manager->deletePreset (infoFor ("One")));
    EXPECT_EQ (manager->getCurrentPresetName(), "Two");
    EXPECT_TRUE (manager->deletePreset (infoFor ("Two")));
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");

    EXPECT_FALSE (manager->deletePreset (infoFor ("Two")));                    // gone already
    EXPECT_FALSE (manager->deletePreset ({ "Presets", presetFolder() }));       // a folder
    EXPECT_FALSE (manager->deletePreset ({ "", juce::File() }));
    EXPECT_FALSE (manager->deletePreset ({ "Keep", outside }));                 // not a preset file
    EXPECT_TRUE (outside.existsAsFile());
    // TearDown clears only the preset folder, and this file is outside it.
    outside.deleteFile();
}

TEST_F (PresetManagerTest, TheDirtyFlagFollowsParametersAndTheDisplay)
{
    ASSERT_TRUE (manager->savePreset ("Base"));
    EXPECT_FALSE (manager->isDirty());

    // The display is compared with its state at the last save, so returning to the old value makes
    // the preset unchanged again. A parameter change is remembered instead, as the gain steps
    // below show.
    shown.setProperty (StateIds::viewMode, 1, nullptr);
    EXPECT_TRUE (manager->isDirty());
    shown.setProperty (StateIds::viewMode, "0", nullptr);  // a number and its text are equal
    EXPECT_FALSE (manager->isDirty());

    setValue (ParamIds::gain, -1.0f);
    EXPECT_TRUE (manager->isDirty());
    setValue (ParamIds::gain, 0.0f);
    EXPECT_TRUE (manager->isDirty());  // a parameter's flag stays

    ASSERT_TRUE (manager->loadPreset (infoFor ("Base")));
    EXPECT_FALSE (manager->isDirty());

    setValue (ParamIds::bypass, 1.0f);
    // Setting a name also clears the flag after the bypass change, and an empty name stands for
    // Init.
    manager->setCurrentPresetName ({});
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
    EXPECT_FALSE (manager->isDirty());

    // A failed save keeps the flag and the name.
    setValue (ParamIds::gain, -2.0f);
    EXPECT_FALSE (manager->savePreset ("a/b"));
    EXPECT_TRUE (manager->isDirty());
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
}

TEST_F (PresetManagerTest, InitialisingResetsEverything)
{
    setValue (ParamIds::gain, -9.0f);
    setValue (ParamIds::bypass, 1.0f);
    shown.setProperty (StateIds::viewMode, 2, nullptr);
    manager->setCurrentPresetName ("Mine");

    manager->initialisePreset();
    for (auto* p : bare.getParameters())
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (32);
    // The display is reset by one call to applyDisplayState with a whole tree, the same way a load
    // delivers it.
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_TRUE (applied.back().isEquivalentTo (PresetManager::makeDefaultDisplayState()));
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
    EXPECT_FALSE (manager->isDirty());
}

// Tests run as root, so a write is made to fail by a file where a folder should be.
TEST_F (PresetManagerTest, AFailedWriteLeavesNoFileAndNoChange)
{
    manager->setCurrentPresetName ("Before");
    presetFolder().createDirectory();
    // A folder already has the target's name, so the new file can't take its place. The listing
    // below would also reveal a temporary file left next to it.
    presetFolder().getChildFile ("Taken.xml").createDirectory();
    EXPECT_FALSE (manager->savePreset ("Taken"));
    EXPECT_EQ (filesIn (presetFolder()), juce::StringArray { "Taken.xml" });

    removePresetFolder();
    // Now the preset folder itself can't be created, because a plain file occupies its path.
    ASSERT_TRUE (presetFolder().replaceWithText ("a file, not a folder"));
    setValue (ParamIds::gain, -4.0f);
    EXPECT_FALSE (manager->savePreset ("Bass"));
    EXPECT_EQ (manager->getCurrentPresetName(), "Before");
    EXPECT_TRUE (manager->isDirty());
    EXPECT_TRUE (manager->getPresetList().isEmpty());
    // The parent is searched too, in case the save left its file or a temporary one beside the
    // blocked path.
    for (const auto& name : filesIn (presetFolder().getParentDirectory()))
        EXPECT_FALSE (name.contains ("Bass")) << name;
    presetFolder().deleteFile();
}

TEST_F (PresetManagerTest, TheDefaultDisplayHoldsTheTwentyEightKeysInOrder)
{
    const auto tree = PresetManager::makeDefaultDisplayState();
    const char* order[] { "channelMode", "viewMode", "vScale", "timeDivision", "timeOffset", "scopeSync", "scopeFreeWindow",
                          "spectralColoring", "primaryVisible", "secondaryVisible", "ghostVisible", "infinitePeak",
                          "wtfFftIndex", "wtfScrollSpeed", "wtfReassign", "wtfColorScheme", "fftOrder", "overlapFactor",
                          "curveDecay", "slope", "smoothing", "refPanelVisible", "refFilePath", "refLoopStart",
                          "refLoopEnd", "refMatchLoudness", "refTrimDb", "refSource" };
    // This is asserted because the loop asks for 28 property names by index.
    ASSERT_EQ (tree.getNumProperties(), 28);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), order[i]) << i;
    EXPECT_TRUE (tree.hasType (StateIds::display));
    // The default is a float widened to double, about 0.949999988, so comparing it with the double
    // 0.95 would fail.
    EXPECT_EQ ((double) tree[StateIds::curveDecay], (double) 0.95f);
    EXPECT_EQ ((int) tree[StateIds::vScale], 1);
    EXPECT_EQ ((double) tree[StateIds::refLoopEnd], 20.0);
    EXPECT_TRUE ((bool) tree[StateIds::refMatchLoudness]);
}
}
