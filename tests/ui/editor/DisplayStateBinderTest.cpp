/*
 * Applies display trees to a set of controls and views, checks what each one received, and
 * captures the controls back into a tree. In BinderRig the recording analyser and scope, the
 * footer's strip callback and the source setter share one journal, so the tests can check the
 * order of calls across objects. Apply runs from the tree through the binder to the controls.
 * Capture runs the other way, with the view mode passed in by the caller, since the binder only
 * reports it through a callback. A rig keeps what earlier trees set, so the table tests build a
 * fresh one for each case.
 */
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "processor/OrvantisAudioProcessor.h"
#include "services/PresetManager.h"
#include "state/StateIds.h"
#include "support/RecordingViewControls.h"
#include "ui/editor/DisplayStateBinder.h"
#include "ui/reference/ReferenceTestFixtures.h"

namespace
{
using orvantis::test::FixtureFolder;

/** Every call the binder or the footer makes on a view, in order. */
using Journal = std::vector<juce::String>;

using orvantis::test::LoggedValues;
using orvantis::test::RecordingScopeControls;
using orvantis::test::RecordingSpectrumControls;

/** The binder over the real footer, waterfall, hint bar and reference strip, with recording
    stand-ins for the analyser and the oscilloscope. */
struct BinderRig
{
    // The members are all built before this body runs, so clearing the journal last drops whatever
    // their construction logged. A test then sees only the calls its own tree caused.
    BinderRig()
    {
        footer.onReferenceToggled = [this] (bool open)
        {
            // The loop is read at the moment the strip is toggled, which lets a test tell whether
            // the loop was set before or after the strip opened.
            journal.push_back ("strip " + juce::String ((int) open) + " loop " + juce::String (juce::roundToInt (strip.getLoopStart())) + ".."
                               + juce::String (juce::roundToInt (strip.getLoopEnd())));
        };
        journal.clear();
    }

    // View modes go to their own list, not to the journal, so a test that expects an empty journal
    // says nothing about the view mode.
    void apply (const juce::ValueTree& tree)
    {
        binder.apply (tree, [this] (int mode) { viewModes.push_back (mode); });
    }

    /** A tree as a restore delivers it: every value as text. */
    static juce::ValueTree textTree (std::initializer_list<std::pair<const char*, juce::String>> keys)
    {
        // Holding text instead of numbers makes the binder parse each value, so "20" and "nan"
        // take the same path as they would from a stored file.
        juce::ValueTree tree (StateIds::display);
        for (const auto& [key, text] : keys)
            tree.setProperty (key, text, nullptr);
        return tree;
    }

    // Gives the position of the first entry that begins with the text, or -1 if there is none.
    // Callers check for -1 before comparing positions, because -1 would pass as earlier than
    // everything.
    int indexOf (const juce::String& entryStart) const
    {
        for (size_t i = 0; i < journal.size(); ++i)
            if (journal[i].startsWith (entryStart))
                return (int) i;
        return -1;
    }

    // The declaration order matters: the processor and the journal come first because later
    // members hold references to them, and the binder comes last because it refers to the
    // controls. Destruction runs in reverse, so the binder goes before what it uses.
    OrvantisAudioProcessor processor;
    Journal journal;
    RecordingSpectrumControls analyser { journal, "spectrum.", LoggedValues::written };
    RecordingScopeControls scope { journal, "scope.", LoggedValues::written };
    FooterBar footer { nullptr, processor.parameters, &analyser, &scope };
    WaterfallView waterfall;
    HintBar hints;
    ReferencePanel strip { processor.referencePlayer, processor };
    std::vector<int> viewModes;
    ReferenceSource source = referenceSourceSidechain;
    // The first lambda reads the source and the second sets it. The setter also logs the strip's
    // file and loop end as they are at that moment, which is how the order of file, source and
    // loop can be checked.
    DisplayStateBinder binder { footer, analyser, scope, waterfall, hints, strip,
                                [this] { return source; },
                                [this] (ReferenceSource s)
                                {
                                    source = s;
                                    journal.push_back ("source " + juce::String ((int) s) + " file " + strip.getFilePath()
                                                       + " loop " + juce::String (juce::roundToInt (strip.getLoopEnd())));
                                } };
};

class DisplayStateBinderApply : public ::testing::Test
{
protected:
    FixtureFolder folder;

    // A failed write is reported with EXPECT because gtest's ASSERT macros return without a value
    // and cannot be used in a function that returns one.
    juce::File writeWav (const juce::String& name)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (orvantis::test::writeWithJuce (file, orvantis::test::makeSine (48000.0, 0.5, 440.0, 0.25f), 48000.0));
        return file;
    }
};

// The clamps, tables and fallbacks of each key, one tree at a time.
TEST_F (DisplayStateBinderApply, EachKeyIsClampedAndMappedAsItsControlsAllow)
{
    // Each case names its keys and a check on the rig. Keys left out of a tree must leave their
    // controls alone, so a case can rely on the fresh rig's values for the rest.
    const struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, juce::String>> keys;
        std::function<void (BinderRig&)> check;
    } cases[] {
        { "fft order 20", { { "fftOrder", "20" } }, [] (BinderRig& r)
          {
              // 20 is clamped to the highest order, 16. The pill's entries start at order 8, so
              // its index is 16 - 8 = 8. The journal must hold this one call and nothing else.
              EXPECT_EQ (r.analyser.order, 16);
              EXPECT_EQ (r.hints.fftPill.selectedIndex, 8);
              EXPECT_EQ (r.journal, Journal { "spectrum.setFftOrder 16" });
              EXPECT_TRUE (r.viewModes.empty());
          } },
        { "overlap 3", { { "overlapFactor", "3" } }, [] (BinderRig& r)
          {
              // 3 is not an overlap on offer and comes out as 4. The pill counts in powers of two
              // from 2, so 4 is index 1 and 32, in the next case, is index 4.
              EXPECT_EQ (r.analyser.overlap, 4);
              EXPECT_EQ (r.hints.overlapPill.selectedIndex, 1);
          } },
        { "overlap 32", { { "overlapFactor", "32" } }, [] (BinderRig& r) { EXPECT_EQ (r.hints.overlapPill.selectedIndex, 4); } },
        { "decay 0.95 in single precision", { { "curveDecay", juce::String ((double) 0.95f, 17) } }, [] (BinderRig& r)
          {
              // 0.95f widened to double is slightly below 0.95, and 17 digits keep that difference
              // in the text. The pill must still find its entry, so an exact comparison with the
              // double 0.95 would fail here.
              EXPECT_EQ (r.analyser.decay, 0.95f);
              EXPECT_EQ (r.hints.decayPill.selectedIndex, 2);
          } },
        { "decay 0.9", { { "curveDecay", "0.9" } }, [] (BinderRig& r)
          {
              // The analyser takes 0.9 as it is, while the pill shows index 2, the same entry as
              // for 0.95. The pill can therefore differ from the value in use.
              EXPECT_EQ (r.analyser.decay, 0.9f);
              EXPECT_EQ (r.hints.decayPill.selectedIndex, 2);
          } },
        { "decay 0.997", { { "curveDecay", "0.997" } }, [] (BinderRig& r) { EXPECT_EQ (r.hints.decayPill.selectedIndex, 4); } },
        { "slope 4.5", { { "slope", "4.5" } }, [] (BinderRig& r) { EXPECT_EQ (r.hints.slopePill.selectedIndex, 3); } },
        { "slope 2 matches no pill", { { "slope", "2" } }, [] (BinderRig& r)
          {
              // A slope without a pill entry still reaches the analyser unchanged. Only the pill
              // falls back, to index 0.
              EXPECT_EQ (r.analyser.slope, 2.0f);
              EXPECT_EQ (r.hints.slopePill.selectedIndex, 0);
          } },
        { "smoothing 9", { { "smoothing", "9" } }, [] (BinderRig& r)
          {
              // Smoothing modes run from 0 to 3, so 9 becomes 3 for both the analyser and the
              // pill.
              EXPECT_EQ (r.analyser.smoothing, 3);
              EXPECT_EQ (r.hints.smoothingPill.selectedIndex, 3);
          } },
        { "loop -5..200", { { "refLoopStart", "-5" }, { "refLoopEnd", "200" } }, [] (BinderRig& r)
          {
              // Both ends are clamped to the range 0 to 60.
              EXPECT_EQ (r.strip.getLoopStart(), 0.0);
              EXPECT_EQ (r.strip.getLoopEnd(), 60.0);
          } },
        { "loop 10..10.5", { { "refLoopStart", "10" }, { "refLoopEnd", "10.5" } }, [] (BinderRig& r)
          {
              // The loop is kept at least 1 long by moving its end: 10 + 1 = 11, not 10.5.
              EXPECT_EQ (r.strip.getLoopStart(), 10.0);
              EXPECT_EQ (r.strip.getLoopEnd(), 11.0);
          } },
        { "a lone loop start", { { "refLoopStart", "7" } }, [] (BinderRig& r)
          {
              // A loop is applied only when both ends are present. One end alone leaves the
              // strip's initial 0 to 20.
              EXPECT_EQ (r.strip.getLoopStart(), 0.0);
              EXPECT_EQ (r.strip.getLoopEnd(), 20.0);
          } },
        { "reference source 5", { { "refSource", "5" } }, [] (BinderRig& r) { EXPECT_EQ (r.source, referenceSourceSidechain); } },
        { "reference source 1", { { "refSource", "1" } }, [] (BinderRig& r) { EXPECT_EQ (r.source, referenceSourceFile); } },
        { "view mode 7", { { "viewMode", "7" } }, [] (BinderRig& r) { EXPECT_EQ (r.viewModes, std::vector<int> { 0 }); } },
        { "view mode 2", { { "viewMode", "2" } }, [] (BinderRig& r) { EXPECT_EQ (r.viewModes, std::vector<int> { 2 }); } },
        { "channel mode 9", { { "channelMode", "9" } }, [] (BinderRig& r)
          {
              // The mode is clamped to 3, and the clamped value must reach the pill, the channel
              // label and the analyser alike.
              EXPECT_EQ (r.footer.channelPill.selectedIndex, 3);
              EXPECT_EQ (r.footer.midPill.getButtonText(), "L+R  ");
              EXPECT_NE (r.indexOf ("spectrum.setChannelMode 3"), -1);
          } },
        { "vertical scale 4", { { "vScale", "4" } }, [] (BinderRig& r)
          {
              // The key holds a pill index, not a factor: index 4 stands for a scale of 5.
              EXPECT_EQ (r.footer.scopeScalePill.selectedIndex, 4);
              EXPECT_EQ (r.scope.scale, 5.0f);
          } },
        { "free running, window 8", { { "scopeSync", "1" }, { "scopeFreeWindow", "8" } }, [] (BinderRig& r)
          {
              // The window is also an index, and 8 is clamped to the last one, 5.
              EXPECT_EQ (r.scope.sync, 1);
              EXPECT_EQ (r.scope.window, 5);
              EXPECT_EQ (r.footer.scopeWindowPill.selectedIndex, 5);
          } },
        { "division -3", { { "timeDivision", "-3" } }, [] (BinderRig& r) { EXPECT_EQ (r.scope.division, 0); } },
        { "waterfall 8k, 240 rows, sharp off, mono", { { "wtfFftIndex", "2" }, { "wtfScrollSpeed", "3" }, { "wtfReassign", "0" }, { "wtfColorScheme", "3" } },
          [] (BinderRig& r)
          {
              // The index counts from order 11, so 2 gives order 13, which is 8192 points. The
              // speed key is an index too, with 3 giving 240 rows per second.
              EXPECT_EQ (r.waterfall.getFftOrder(), 13);
              EXPECT_EQ (r.waterfall.getRowsPerSecond(), 240);
              EXPECT_FALSE (r.waterfall.isReassignmentEnabled());
              EXPECT_FALSE (r.footer.sharpPill.getToggleState());
              EXPECT_EQ (r.waterfall.getColourScheme(), 3);
          } },
        { "peak hold on", { { "infinitePeak", "1" } }, [] (BinderRig& r)
          {
              EXPECT_TRUE (r.analyser.peakHold);
              EXPECT_TRUE (r.footer.holdPill.getToggleState());
          } },
        { "trim 30 dB", { { "refTrimDb", "30" } }, [] (BinderRig& r) { EXPECT_EQ (r.strip.getTrimDb(), 12.0f); } },
        { "match off", { { "refMatchLoudness", "0" } }, [] (BinderRig& r) { EXPECT_FALSE (r.strip.isMatchingLoudness()); } },
        { "no keys at all", {}, [] (BinderRig& r) { EXPECT_TRUE (r.journal.empty()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BinderRig rig;
        rig.apply (BinderRig::textTree (c.keys));
        c.check (rig);
    }
}

// A non-finite real in a project or preset is as if the key were not there.
TEST_F (DisplayStateBinderApply, NonFiniteRealsAreIgnoredLikeAbsentKeys)
{
    // These are the keys read as real numbers, the ones where a text such as "nan" could otherwise
    // turn into a value that passes through a clamp unchanged.
    const char* doubleKeys[] { "timeOffset", "curveDecay", "slope", "refLoopStart", "refLoopEnd", "refTrimDb" };
    for (const auto* key : doubleKeys)
    {
        for (const auto* text : { "nan", "inf", "-inf" })
        {
            SCOPED_TRACE (juce::String (key) + " = " + text);
            BinderRig rig;
            // Trim and offset start away from their defaults, so a binder that wrote a default in
            // place of the bad value would be caught as well.
            rig.strip.setTrimDb (3.0f);
            rig.scope.offset = 2.0;
            auto tree = BinderRig::textTree ({ { key, text } });
            // The partner of a loop end that is a number: one unusable end leaves the loop.
            if (juce::String (key) == "refLoopStart")
                tree.setProperty ("refLoopEnd", "30", nullptr);
            if (juce::String (key) == "refLoopEnd")
                tree.setProperty ("refLoopStart", "5", nullptr);

            rig.apply (tree);
            // The first entry is read only when the expectation fails, so front() is never called
            // on an empty journal.
            EXPECT_TRUE (rig.journal.empty()) << rig.journal.front();
            EXPECT_EQ (rig.analyser.decay, 0.95f);
            EXPECT_EQ (rig.analyser.slope, 0.0f);
            EXPECT_EQ (rig.scope.offset, 2.0);
            EXPECT_EQ (rig.strip.getTrimDb(), 3.0f);
            // A bad loop end also cancels its good partner: with a start of nan and an end of 30,
            // the loop stays at 0 to 20 instead of ending at 30.
            EXPECT_EQ (rig.strip.getLoopStart(), 0.0);
            EXPECT_EQ (rig.strip.getLoopEnd(), 20.0);
        }
    }

    // The same as doubles in the tree, as a tree built in memory holds them.
    BinderRig rig;
    juce::ValueTree tree (StateIds::display);
    tree.setProperty (StateIds::curveDecay, std::numeric_limits<double>::quiet_NaN(), nullptr);
    // The channel mode is a whole number, so an infinite double has to be rejected before it is
    // converted: converting it to int is undefined in C++.
    tree.setProperty (StateIds::channelMode, std::numeric_limits<double>::infinity(), nullptr);
    rig.apply (tree);
    EXPECT_TRUE (rig.journal.empty());
    EXPECT_EQ (rig.footer.channelPill.selectedIndex, 0);
}

// Every stored path stays the strip's, whether or not its file is there now, and the strip's own
// check decides what may be opened; only an empty path clears the strip.
TEST_F (DisplayStateBinderApply, AStoredReferencePathStaysAndOnlyAnAudioFileIsRead)
{
    const auto wav = writeWav ("kick.wav");
    const auto folderWithAudioName = folder.file ("folder.wav");
    // A folder with an audio file's extension shows that the name alone does not make a path
    // readable.
    folderWithAudioName.createDirectory();
    const auto fifo = folder.file ("pipe.wav");
    // Opening a FIFO for reading normally blocks until something writes to it, so a strip that
    // tried to open this one could hang the test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto text = folder.file ("notes.txt");
    text.replaceWithText ("not audio");

    // Each row gives the status and the pill label that the strip must show as soon as apply
    // returns. The WAV file is therefore still at "Reading...".
    const struct { const char* name; juce::String path; const char* status; const char* label; } cases[] {
        { "a WAV file", wav.getFullPathName(), "Reading...", "kick.wav" },
        { "a missing file", folder.file ("gone.wav").getFullPathName(), "File not found", "gone.wav" },
        { "a folder", folderWithAudioName.getFullPathName(), "File not found", "folder.wav" },
        { "a FIFO", fifo.getFullPathName(), "Unsupported or unreadable file", "pipe.wav" },
        { "a relative path", "kick.wav", "File not found", "kick.wav" },
        { "a text file", text.getFullPathName(), "Unsupported or unreadable file", "notes.txt" },
        { "no path", {}, "Drop an audio file here or click to browse", "No reference file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BinderRig rig;
        rig.strip.restoreReferenceFile (wav.getFullPathName());  // a file that was open before
        // With a file already open and the source on the sidechain, a row that wrongly does
        // nothing cannot pass by accident.
        rig.source = referenceSourceSidechain;

        rig.apply (BinderRig::textTree ({ { "refFilePath", c.path } }));
        const bool hasPath = c.path.isNotEmpty();
        // The path is kept as given, even the relative one, and is not resolved or dropped.
        EXPECT_EQ (rig.strip.getFilePath(), c.path);
        EXPECT_EQ (rig.strip.getWaveform().getStatusText(), juce::String (c.status));
        EXPECT_EQ (rig.strip.getFileNamePill().getButtonText(), juce::String (c.label));
        EXPECT_EQ (rig.strip.getClearPill().isVisible(), hasPath);
        // A path without a source key switches the source to the file, even if the file is
        // missing. An empty path leaves the source as it was.
        EXPECT_EQ (rig.source, hasPath ? referenceSourceFile : referenceSourceSidechain);
        EXPECT_EQ (rig.strip.keepSourceOnLoad, hasPath);

        // The capture that the editor's tick stores hands the same path back.
        EXPECT_EQ (rig.binder.capture (0).getProperty (StateIds::refFilePath).toString(), c.path);
        // The source is captured as a number, 1 for the file and 0 for the sidechain.
        EXPECT_EQ ((int) rig.binder.capture (0).getProperty (StateIds::refSource), hasPath ? 1 : 0);
    }

    // An explicit source wins over the path's.
    BinderRig rig;
    // The path alone would select the file, so ending on the sidechain proves that the source key
    // is applied after it.
    rig.apply (BinderRig::textTree ({ { "refFilePath", folder.file ("gone.wav").getFullPathName() }, { "refSource", "0" } }));
    EXPECT_EQ (rig.strip.getFilePath(), folder.file ("gone.wav").getFullPathName());
    EXPECT_EQ (rig.source, referenceSourceSidechain);
}

// Visibility before the channel mode, the file before the source and the loop, the strip last.
TEST_F (DisplayStateBinderApply, KeysApplyInAnOrderWhereEachStepFindsWhatItNeeds)
{
    const auto wav = writeWav ("loop.wav");
    BinderRig rig;
    // Starting from the full default tree means that all the other keys are applied too, and none
    // of them may come between or after the steps checked here.
    auto tree = PresetManager::makeDefaultDisplayState();
    tree.setProperty (StateIds::secondaryVisible, false, nullptr);
    tree.setProperty (StateIds::channelMode, 3, nullptr);
    tree.setProperty (StateIds::refFilePath, wav.getFullPathName(), nullptr);
    // The default tree names a source, which would win over the one implied by the path, so it has
    // to go.
    tree.removeProperty (StateIds::refSource, nullptr);
    tree.setProperty (StateIds::refLoopStart, 2.0, nullptr);
    tree.setProperty (StateIds::refLoopEnd, 9.0, nullptr);
    tree.setProperty (StateIds::refPanelVisible, true, nullptr);
    rig.apply (tree);

    const int secondary = rig.indexOf ("spectrum.setSecondaryVisible 0");
    const int channel = rig.indexOf ("spectrum.setChannelMode 3");
    ASSERT_NE (secondary, -1);
    ASSERT_NE (channel, -1);
    // Both calls must be in the log first, or this comparison would prove nothing.
    EXPECT_LT (secondary, channel);

    // The source is set once the file is the strip's and before the loop is.
    const auto sourceEntry = "source 1 file " + wav.getFullPathName() + " loop 20";
    // The loop end logged with the source is still the initial 20. Had the loop been applied
    // first, the entry would say 9.
    EXPECT_NE (std::find (rig.journal.begin(), rig.journal.end(), sourceEntry), rig.journal.end());

    // Opening the strip comes last, with its loop in place.
    ASSERT_FALSE (rig.journal.empty());
    EXPECT_EQ (rig.journal.back(), "strip 1 loop 2..9");
    EXPECT_TRUE (rig.footer.isReferencePanelOpen());
    EXPECT_TRUE (rig.footer.refPill.getToggleState());
    EXPECT_EQ (rig.viewModes, std::vector<int> { 0 });
}

// Values are set straight on the views here, without an apply, so the capture can only have read
// them from the views themselves.
TEST (DisplayStateBinderCapture, TheTwentyEightKeysComeInOrderWithTheirTypes)
{
    BinderRig rig;
    rig.scope.offset = 3.5;
    rig.analyser.decay = 0.99f;
    rig.strip.setTrimDb (-2.5f);
    // The view mode is an argument because none of the rig's controls is asked for it. It must
    // come back unchanged in the tree.
    const auto tree = rig.binder.capture (2);

    const auto defaults = PresetManager::makeDefaultDisplayState();
    ASSERT_EQ (tree.getNumProperties(), 28);
    ASSERT_EQ (defaults.getNumProperties(), 28);
    EXPECT_TRUE (tree.hasType (StateIds::display));
    for (int i = 0; i < 28; ++i)
    {
        const auto key = tree.getPropertyName (i);
        SCOPED_TRACE (key.toString());
        // Key order and value types are compared with the default tree, so a key added or moved on
        // one side alone fails here by name.
        EXPECT_EQ (key, defaults.getPropertyName (i));
        const auto& value = tree.getProperty (key);
        const auto& model = defaults.getProperty (key);
        EXPECT_EQ (value.isInt(), model.isInt());
        EXPECT_EQ (value.isBool(), model.isBool());
        EXPECT_EQ (value.isDouble(), model.isDouble());
        EXPECT_EQ (value.isString(), model.isString());
    }

    EXPECT_EQ ((int) tree[StateIds::viewMode], 2);
    EXPECT_EQ ((double) tree[StateIds::timeOffset], 3.5);
    // The decay is a float in the analyser and a double in the tree. The expected value is widened
    // from the float as well, since the plain double 0.99 would not be equal.
    EXPECT_EQ ((double) tree[StateIds::curveDecay], (double) 0.99f);
    EXPECT_EQ ((double) tree[StateIds::refTrimDb], -2.5);
    EXPECT_EQ ((int) tree[StateIds::refSource], 0);
}

// The default tree applied to fresh controls gives the default tree back.
TEST (DisplayStateBinderCapture, TheDefaultsSurviveApplyAndCapture)
{
    BinderRig rig;
    // The defaults have to be values that every control can hold exactly. A default that is
    // clamped or rounded on the way would come back different.
    rig.apply (PresetManager::makeDefaultDisplayState());
    EXPECT_TRUE (rig.binder.capture (0).isEquivalentTo (PresetManager::makeDefaultDisplayState()));
}
}
