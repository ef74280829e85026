/*
 * Takes display settings through a real editor by several routes: apply and capture, closing and
 * reopening, the settings file, and presets on disk. everyKeyChanged supplies a tree that differs
 * from the defaults throughout, so a key lost on the way shows up as a difference. The last test
 * saves such a tree as a preset, lets PresetMutator damage its text and loads the results one
 * after another into the same editor, checking the state after each load. Presets go to a folder
 * in the user's application data, which the fixture therefore deletes before and after each test.
 */
#include <cmath>
#include <fstream>
#include <string>

#include "services/PresetManager.h"
#include "state/StateIds.h"
#include "ui/editor/EditorTestHelpers.h"
#include "ui/reference/ReferenceTestFixtures.h"

namespace
{
using orvantis::test::EditorFixture;
using orvantis::test::FixtureFolder;

/** A Display tree in which every key differs from its default, and a reference file it names. */
class DisplayStateRoundTrip : public EditorFixture
{
protected:
    // The preset folder is removed first because a run that was cut short may have left presets
    // behind.
    void SetUp() override
    {
        EditorFixture::SetUp();
        presetFolder().deleteRecursively();
        ASSERT_TRUE (orvantis::test::writeWithJuce (wav, orvantis::test::makeSine (48000.0, 8.0, 220.0, 0.2f), 48000.0));
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        presetFolder().deleteRecursively();
    }

    static juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillmarsh/Orvantis/Presets");
    }

    // Builds on the default tree, so the keys keep the default order and only their values change.
    juce::ValueTree everyKeyChanged() const
    {
        auto tree = PresetManager::makeDefaultDisplayState();
        // The numbers are ones the controls can hold without clamping or rounding. The decay is
        // widened from a float for that reason: it passes through a float on its way and has to
        // compare equal afterwards.
        const std::pair<const juce::Identifier*, juce::var> changes[] {
            { &StateIds::channelMode, 2 }, { &StateIds::viewMode, 1 }, { &StateIds::vScale, 3 }, { &StateIds::timeDivision, 5 },
            { &StateIds::timeOffset, 3.5 }, { &StateIds::scopeSync, 1 }, { &StateIds::scopeFreeWindow, 4 },
            { &StateIds::spectralColoring, true }, { &StateIds::primaryVisible, false }, { &StateIds::secondaryVisible, false },
            { &StateIds::ghostVisible, false }, { &StateIds::infinitePeak, true }, { &StateIds::wtfFftIndex, 0 },
            { &StateIds::wtfScrollSpeed, 3 }, { &StateIds::wtfReassign, false }, { &StateIds::wtfColorScheme, 2 },
            { &StateIds::fftOrder, 11 }, { &StateIds::overlapFactor, 16 }, { &StateIds::curveDecay, (double) 0.99f },
            { &StateIds::slope, 4.5 }, { &StateIds::smoothing, 2 }, { &StateIds::refPanelVisible, true },
            { &StateIds::refFilePath, wav.getFullPathName() }, { &StateIds::refLoopStart, 1.5 }, { &StateIds::refLoopEnd, 6.0 },
            { &StateIds::refMatchLoudness, false }, { &StateIds::refTrimDb, -3.0 }, { &StateIds::refSource, 1 },
        };
        for (const auto& [key, value] : changes)
        {
            // A value equal to its default would let a key that is never applied pass unnoticed,
            // so each change is checked first.
            EXPECT_FALSE (tree[*key] == value) << key->toString();
            tree.setProperty (*key, value, nullptr);
        }
        return tree;
    }

    // Puts the tree on one line of XML, so that a failed comparison shows every value in its
    // message.
    static juce::String describe (const juce::ValueTree& tree)
    {
        return tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // The folder has to be declared before the file, whose initialiser uses it.
    FixtureFolder folder;
    juce::File wav = folder.file ("reference.wav");
};

// Apply then capture gives the tree back: every key reaches its control or view and is read back
// from it, and closing and reopening the editor keeps all of it.
TEST_F (DisplayStateRoundTrip, EveryKeySurvivesApplyCaptureAndAReopenedEditor)
{
    const auto wanted = everyKeyChanged();
    auto& e = openEditor();
    e.applyDisplayState (wanted);
    EXPECT_EQ (e.getViewMode(), 1);
    EXPECT_TRUE (e.getOscilloscope().isVisible());

    // The preset manager is asked for the state here, so the comparison covers the same capture
    // that a saved preset would hold.
    const auto captured = e.getPresetManager().getDisplayState();
    EXPECT_TRUE (captured.isEquivalentTo (wanted)) << describe (captured);

    closeEditor();
    auto& reopened = openEditor();
    // Nothing is applied to the reopened editor by the test, so whatever it shows was kept outside
    // the first editor.
    const auto again = reopened.getPresetManager().getDisplayState();
    EXPECT_TRUE (again.isEquivalentTo (wanted)) << describe (again);
    EXPECT_TRUE (reopened.getReferencePanel().isVisible());
    EXPECT_EQ (reopened.getWaterfall().getChannelMode(), 2);  // reached through the footer's handler

    // A second editor on another processor, given the first one's tree, shows the same.
    OrvantisAudioProcessor other;
    // createEditor hands over ownership, so the result goes into a unique_ptr. It is declared
    // after its processor and must be destroyed before it.
    std::unique_ptr<OrvantisAudioProcessorEditor> second (dynamic_cast<OrvantisAudioProcessorEditor*> (other.createEditor()));
    second->applyDisplayState (again);
    EXPECT_TRUE (second->getPresetManager().getDisplayState().isEquivalentTo (wanted));
    second.reset();
}

// The analyser's settings live in the settings file, not the project: a new editor on a fresh
// processor finds them.
TEST_F (DisplayStateRoundTrip, AnalyserSettingsOutliveTheEditor)
{
    auto& e = openEditor();
    // The handlers are called directly with the index that a user's choice would give: 3 is order
    // 8 + 3 = 11, and 4 is a decay of 0.997.
    e.getHintBar().fftPill.onChange (3);
    e.getHintBar().decayPill.onChange (4);
    e.getAnalyzer().setDbRange (-60.0f, 0.0f);
    // The range is set before the handler is called, so the handler finds the new range in place.
    e.getAnalyzer().onDbRangeChanged();
    closeEditor();

    // An empty display tree takes the project out of the picture. Values that still come back must
    // have been stored elsewhere.
    processor.displayState = juce::ValueTree (StateIds::display);
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getAnalyzer().getFftOrder(), 11);
    EXPECT_EQ (reopened.getAnalyzer().getCurveDecay(), 0.997f);
    EXPECT_EQ (reopened.getAnalyzer().getMinDb(), -60.0f);
    EXPECT_EQ (reopened.getHintBar().fftPill.selectedIndex, 3);
    EXPECT_EQ (reopened.getHintBar().decayPill.selectedIndex, 4);
}

// Saves a changed state, resets everything and loads the preset again. The reset in between
// matters: without it, a load that did nothing would pass.
TEST_F (DisplayStateRoundTrip, APresetRestoresParametersAndDisplay)
{
    auto& e = openEditor();
    auto& presets = e.getPresetManager();
    e.applyDisplayState (everyKeyChanged());
    setPlainParameter (ParamIds::gain, -7.5f);
    setPlainParameter (ParamIds::outputSecondaryEnable, 0.0f);
    ASSERT_TRUE (presets.savePreset ("Round trip"));
    // The display is read again after the save, because the tree as applied is not necessarily
    // what the editor shows once the parameters have changed too.
    const auto saved = presets.getDisplayState();

    presets.initialisePreset();
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParamIds::gain)->load(), 0.0f);
    EXPECT_TRUE (presets.getDisplayState().isEquivalentTo (PresetManager::makeDefaultDisplayState()))
        << describe (presets.getDisplayState());

    // The preset is given by name and file, and the file name is the preset name with .xml added.
    ASSERT_TRUE (presets.loadPreset ({ "Round trip", presetFolder().getChildFile ("Round trip.xml") }));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (ParamIds::gain)->load(), -7.5f);
    // The side pill follows the secondary output parameter, so this shows that the restored
    // parameter also reached the footer.
    EXPECT_FALSE (e.getFooter().sidePill.active);
    EXPECT_TRUE (presets.getDisplayState().isEquivalentTo (saved)) << describe (presets.getDisplayState());
    EXPECT_EQ (presets.getCurrentPresetName(), "Round trip");
    // Loading moves many controls, and none of those changes may count as an edit. The next view
    // change does.
    EXPECT_FALSE (presets.isDirty());

    e.getFooter().viewPill.onChange (2);
    EXPECT_TRUE (presets.isDirty());
}

//==============================================================================
/** Changes to a preset file as a damaged disk, a hand edit or a hostile file would make them. */
class PresetMutator
{
public:
    // The same seed gives the same sequence of damage, so a failing round can be repeated.
    explicit PresetMutator (juce::int64 seed) : random (seed) {}

    // Applies one to three changes to a copy of the text. A cut can leave the text empty, and the
    // loop then stops, since the random positions need a size above zero.
    std::string mutate (std::string text)
    {
        const int steps = 1 + random.nextInt (3);
        for (int i = 0; i < steps && ! text.empty(); ++i)
        {
            // Three of the eight numbers replace a value, and the other five changes get one each.
            // Replacing a value keeps the XML readable more often than cutting or inserting does,
            // so more rounds get as far as the apply.
            switch (random.nextInt (8))
            {
                case 0: case 1: case 2: replaceValue (text); break;
                case 3: renameAttribute (text); break;
                case 4: text[(size_t) random.nextInt ((int) text.size())] = (char) random.nextInt (256); break;
                case 5: text.resize ((size_t) random.nextInt ((int) text.size())); break;
                case 6: text.insert ((size_t) random.nextInt ((int) text.size()), pick (fragments)); break;
                default: removeAttribute (text); break;
            }
        }
        return text;
    }

private:
    // Taking the array by reference lets the compiler supply its length, so the lists below can
    // grow without a count to maintain.
    template <size_t n>
    const char* pick (const char* const (&list)[n]) { return list[random.nextInt ((int) n)]; }

    /** The start and end of a random attribute value's text, or nothing. */
    std::optional<std::pair<size_t, size_t>> pickValue (const std::string& text)
    {
        // Collects the position just after each =" in the text. For a="7" the match is at 1, so
        // the value starts at 3, and the search below finds its closing quote at 4.
        std::vector<size_t> starts;
        for (size_t p = text.find ("=\""); p != std::string::npos; p = text.find ("=\"", p + 2))
            starts.push_back (p + 2);
        if (starts.empty())
            return std::nullopt;
        const auto start = starts[(size_t) random.nextInt ((int) starts.size())];
        const auto end = text.find ('"', start);
        // An earlier cut may have removed the closing quote. Such a value is left alone.
        if (end == std::string::npos)
            return std::nullopt;
        return std::pair { start, end };
    }

    void replaceValue (std::string& text)
    {
        // Only the text between the quotes is replaced, so the attribute stays well formed unless
        // an earlier change broke it. An empty value works too, as a replacement of length zero.
        if (const auto v = pickValue (text))
            text.replace (v->first, v->second - v->first, pick (values));
    }

    void renameAttribute (std::string& text)
    {
        if (const auto v = pickValue (text))
        {
            auto nameStart = text.rfind (' ', v->first);
            if (nameStart != std::string::npos)
                text.replace (nameStart + 1, v->first - 2 - nameStart - 1, pick (keys));
        }
    }

    void removeAttribute (std::string& text)
    {
        if (const auto v = pickValue (text))
        {
            const auto nameStart = text.rfind (' ', v->first);
            // The erased length includes the leading space and the closing quote. For a space
            // followed by a="7", the space is at 0 and the closing quote at 5, so 5 + 1 - 0 = 6
            // characters go.
            if (nameStart != std::string::npos)
                text.erase (nameStart, v->second + 1 - nameStart);
        }
    }

    // The numbers sit around the limits of the types a value passes through. 1e39, for one, is
    // finite as a double but too large for a float, so it turns infinite only when narrowed, after
    // a check on the double has let it through.
    static constexpr const char* values[] {
        "nan", "inf", "-inf", "NaN", "1e308", "-1e308", "1e39", "-1e39", "1e-320", "99999999999999999999",
        "-2147483648", "2147483647", "4294967296", "", "abc", "0x10", "  7", "-0", "-1", "3", "64", "0.95", "1",
        "/etc/passwd", "/dev/zero", "/tmp", "../../x.wav", "x.wav", "\xc3\xa9", "true", "yes", "1e", "--5",
    };
    // Renaming to a key from this list can put a value under a key of another type, or give an
    // element the same attribute twice.
    static constexpr const char* keys[] {
        "channelMode", "viewMode", "vScale", "timeOffset", "fftOrder", "overlapFactor", "curveDecay", "slope",
        "smoothing", "refFilePath", "refLoopStart", "refLoopEnd", "refTrimDb", "refSource", "id", "value",
    };
    // These break the structure instead of a value: unfinished markup, stray quotes, and pieces
    // that close one attribute and start another.
    static constexpr const char* fragments[] {
        "<?x?>a", "<!--", "&#x", "&#0;", "<a>", "</Display>", "\"", "=\"nan\"", " curveDecay=\"inf\"", "\xdf", "<Display viewMode=\"2\">",
    };

    juce::Random random;
};

// Thousands of damaged presets through the real load and apply: none may crash, and none may
// leave a parameter, a view setting or the output anything but a finite number.
TEST_F (DisplayStateRoundTrip, MutatedPresetFilesNeverReachAViewOrParameterAsNonFiniteNumbers)
{
    auto& e = openEditor();
    auto& presets = e.getPresetManager();
    auto seed = everyKeyChanged();
    seed.setProperty (StateIds::refFilePath, {}, nullptr);  // keeps the loader idle
    e.applyDisplayState (seed);
    ASSERT_TRUE (presets.savePreset ("Seed"));
    // The text is read back from the saved file, so the damage starts from exactly what the preset
    // manager writes.
    const auto seedText = presetFolder().getChildFile ("Seed.xml").loadFileAsString().toStdString();
    const auto target = presetFolder().getChildFile ("Fuzz.xml");

    auto finite = [] (double x) { return std::isfinite (x); };
    auto& a = e.getAnalyzer();
    auto& hints = e.getHintBar();
    auto& footer = e.getFooter();
    auto& strip = e.getReferencePanel();

    // A fixed seed keeps the test the same from run to run.
    PresetMutator mutator (20261226);
    int loaded = 0;
    for (int round = 0; round < 2500; ++round)
    {
        // Each round damages the original text, not the previous result, so the damage does not
        // pile up. The editor's state does carry over from round to round.
        const auto text = mutator.mutate (seedText);
        {
            // Written without the sync that JUCE's file writers end with: thousands of them add up.
            std::ofstream out (target.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
            // The stream is closed at the end of this block, which puts the bytes in the file
            // before loadPreset opens it.
            out.write (text.data(), (std::streamsize) text.size());
            ASSERT_TRUE (out.good());
        }
        // A refused preset is no failure. The checks below run either way, so a load that gives up
        // halfway must also leave a usable state.
        loaded += presets.loadPreset ({ "Fuzz", target }) ? 1 : 0;

        // With the damaged text in the trace, a failure message holds the whole preset that caused
        // it.
        SCOPED_TRACE (text);
        // getValue gives the normalised value. The loop after this one checks the plain value that
        // the audio code reads, which is stored separately and could be bad on its own.
        for (auto* p : processor.getParameters())
            ASSERT_TRUE (std::isfinite (p->getValue())) << p->getName (32);
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            {
                ASSERT_TRUE (std::isfinite (processor.parameters.getRawParameterValue (withId->getParameterID())->load()));
            }

        ASSERT_TRUE (finite (a.getCurveDecay()) && finite (a.getSlopeDb()) && finite (a.getMinDb()) && finite (a.getMaxDb()));
        // The ranges are the ones the binder clamps to: orders 8 to 16 here, smoothing 0 to 3, and
        // 11 to 13 for the waterfall.
        ASSERT_TRUE (a.getFftOrder() >= 8 && a.getFftOrder() <= 16);
        ASSERT_TRUE (a.getSmoothingMode() >= 0 && a.getSmoothingMode() <= 3);
        ASSERT_TRUE (finite (e.getOscilloscope().getTimeOffset()));
        ASSERT_TRUE (finite (strip.getLoopStart()) && finite (strip.getLoopEnd()) && finite (strip.getTrimDb()));
        ASSERT_TRUE (e.getWaterfall().getFftOrder() >= 11 && e.getWaterfall().getFftOrder() <= 13);
        // Every dropdown must still show an entry after the load. The message gives the index,
        // which is what a bad value would have changed.
        for (auto* pill : std::initializer_list<DropdownPill*> { &hints.fftPill, &hints.overlapPill, &hints.decayPill, &hints.slopePill,
                                                                 &hints.smoothingPill, &footer.viewPill, &footer.channelPill,
                                                                 &footer.scopeScalePill, &footer.scopeSyncPill, &footer.scopeDivisionPill,
                                                                 &footer.scopeWindowPill, &footer.waterfallFftPill,
                                                                 &footer.waterfallSchemePill, &footer.waterfallRowsPill })
            ASSERT_TRUE (pill->getSelectedLabel().isNotEmpty()) << pill->selectedIndex;
        ASSERT_TRUE (e.getViewMode() >= 0 && e.getViewMode() <= 2);

        // Audio is run in 10 of the 2500 rounds, from round 0 to round 2250, to keep the test
        // short.
        if (round % 250 == 0)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin ((float) i * 0.05f));
            // The block is processed in place, so the buffer then holds the output. Its input is a
            // finite sine of level 0.3, and any non-finite sample must come from the processor.
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            // Polling after the block makes the editor take in the state once more while the
            // damaged preset is still loaded.
            e.pollState();
        }
    }

    // Most mutations keep a readable preset: the parameters path was exercised, not just refused.
    EXPECT_GT (loaded, 500);
}
}
