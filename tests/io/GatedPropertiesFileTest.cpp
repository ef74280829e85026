#include <gtest/gtest.h>

#include <string>

#include "io/GatedPropertiesFile.h"
#include "services/SettingsStore.h"
#include "support/DamagedXml.h"
#include "support/SettingsFileFixture.h"
#include "support/Watchdog.h"

using orvantis::test::Watchdog;

namespace
{
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    std::string readBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return std::string (static_cast<const char*> (data.getData()), data.getSize());
    }
}

class SettingsFileGate : public orvantis::test::SettingsFileFixture
{
protected:
    void TearDown() override
    {
        GatedPropertiesFile::getDamagedCopy (getSettingsFile()).deleteFile();
        SettingsFileFixture::TearDown();
    }
};

TEST_F (SettingsFileGate, ADamagedFileReadsAsAbsentAndIsKeptAsideBeforeTheFirstWrite)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                             "<VALUE name=\"uiTheme\" val=\"7\"/><VALUE name=\"refRecentFiles\" val=\"/a.wav&#10;/b.wav\"/>";
    const std::string tail = "</PROPERTIES>";

    auto cases = orvantis::test::makeDamagedXml (head, tail);
    cases.push_back ({ "JUCE's binary form", std::string ("PROP\x01\x00\x00\x00\x07\x00\x00\x00uiTheme\x01\x00\x00\x00" "7", 24) });
    cases.push_back ({ "JUCE's compressed binary form", std::string ("CPRP\x1f\x8b\x08\x00", 8) });
    cases.push_back ({ "a lone continuation byte in the recent files",
                       "<PROPERTIES><VALUE name=\"uiTheme\" val=\"7\"/><VALUE name=\"refRecentFiles\" val=\"/a.wav&#10;\x80\"/></PROPERTIES>" });
    cases.push_back ({ "a file cut in half", head.substr (0, head.size() / 2) });
    cases.push_back ({ "an empty file", "" });
    cases.push_back ({ "another root", "<OTHER><VALUE name=\"uiTheme\" val=\"7\"/></OTHER>" });
    // JUCE looks at the first 8 kB alone first: there this start tag ends inside a reference.
    cases.push_back ({ "a root start tag cut by JUCE's first look inside a reference",
                       "<PROPERTIES a=\"" + std::string (8192 - 18, 'x') + "&#x41;\"><VALUE name=\"uiTheme\" val=\"7\"/></PROPERTIES>" });

    const auto file = getSettingsFile();
    const auto damagedCopy = GatedPropertiesFile::getDamagedCopy (file);
    EXPECT_EQ (damagedCopy.getFileName(), "Orvantis.settings.damaged");

    writeBytes (file, head + tail);
    ASSERT_EQ (getUiTheme(), 7) << "the undamaged file must be read";
    ASSERT_EQ (getRecentReferenceFiles(), juce::StringArray ({ "/a.wav", "/b.wav" }));

    for (const auto& c : cases)
    {
        damagedCopy.deleteFile();
        writeBytes (file, c.bytes);

        {
            const Watchdog watchdog ("reading a settings file with " + c.what);
            EXPECT_EQ (getUiTheme(), 2) << c.what;
            EXPECT_TRUE (getRecentReferenceFiles().isEmpty()) << c.what;
        }

        EXPECT_EQ (readBytes (damagedCopy), c.bytes) << c.what << ": the damaged file is kept as it was";

        setUiScale (1.5f);
        EXPECT_FLOAT_EQ (getUiScale (1.0f), 1.5f) << c.what;
        EXPECT_FALSE (file.loadFileAsString().contains ("uiTheme")) << c.what << ": the new file holds this access's key alone";
        EXPECT_EQ (readBytes (damagedCopy), c.bytes) << c.what << ": the write leaves the kept file alone";
    }
}

TEST_F (SettingsFileGate, ValuesThatTheSaveWouldParseAgainNeverReachIt)
{
    {
        // JUCE's save parses every value that looks like XML; this one made a setter hang.
        const Watchdog watchdog ("storing a value that looks like a broken XML document");
        setLatestKnownVersion ("<?x?>a");
        setLastUpdateCheckDate ("2026-12-26");
    }
    EXPECT_TRUE (getLatestKnownVersion().isEmpty());
    EXPECT_EQ (getLastUpdateCheckDate(), "2026-12-26");

    // The same text escaped in a file that is otherwise whole: it reads as absent, and the next
    // save does not hang either.
    writeRawSettings ({ { "latestKnownVersion", "<?x?>a" }, { "uiTheme", "5" } });
    {
        const Watchdog watchdog ("saving after reading a value that looks like a broken XML document");
        EXPECT_TRUE (getLatestKnownVersion().isEmpty());
        setUiScale (1.25f);
    }
    EXPECT_EQ (getUiTheme(), 5);
    EXPECT_FLOAT_EQ (getUiScale (1.0f), 1.25f);

    // Values that are well-formed documents, and text that only holds a '<', are kept.
    setReferenceBrowseFolder ("/music/<live>");
    EXPECT_EQ (getReferenceBrowseFolder(), "/music/<live>");
}

TEST_F (SettingsFileGate, RecentFilesWithAnyValidTextReadBack)
{
    const juce::StringArray files { juce::String::fromUTF8 ("/m\xc3\xbcsic/\xe2\x82\xac.wav"),
                                    juce::String::fromUTF8 ("/music/\xf0\x9f\x8e\xb5.flac"),
                                    juce::String ("/odd/") + juce::String::charToString (1) + "name.wav" };
    setRecentReferenceFiles (files);
    EXPECT_EQ (getRecentReferenceFiles(), files);
    EXPECT_FALSE (GatedPropertiesFile::getDamagedCopy (getSettingsFile()).exists());
}

TEST_F (SettingsFileGate, AFileThatCannotBeSetAsideIsLeftAloneAndNeverOverwritten)
{
    const auto file = getSettingsFile();
    const std::string damaged = "<PROPERTIES><?x?>a</PROPERTIES>";
    writeBytes (file, damaged);

    // A folder where the kept copy would go makes the move fail.
    const auto blocker = GatedPropertiesFile::getDamagedCopy (file);
    ASSERT_TRUE (blocker.createDirectory().wasOk());
    blocker.getChildFile ("inside").create();

    {
        const Watchdog watchdog ("a damaged settings file that cannot be moved");
        EXPECT_EQ (getUiTheme(), 2);
        setUiTheme (4);
    }
    EXPECT_EQ (readBytes (file), damaged);

    blocker.deleteRecursively();
}
