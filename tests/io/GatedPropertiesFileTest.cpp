/*
 * Drives the settings accessors against files that are damaged, unreadable or not regular files,
 * and checks the bytes left on disk. A damaged file counts as absent, so reads give defaults, and
 * it is moved to a numbered name before anything new is written. When it cannot be moved or read,
 * the file stays as it is and new values do not reach the disk. Many cases end by reading the file
 * again, because what must not be lost matters as much as what is returned.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/GatedPropertiesFile.h"
#include "services/SettingsStore.h"
#include "support/DamagedXml.h"
#include "support/SettingsFileFixture.h"
#include "support/FileBytes.h"
#include "support/UnreadableFile.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

using orvantis::test::readBytes;
using orvantis::test::Watchdog;
using orvantis::test::writeBytes;

// Adds the removal of kept copies to the shared settings fixture, so that numbers used by one test
// are free again for the next.
class SettingsFileGate : public orvantis::test::SettingsFileFixture
{
protected:
    void TearDown() override
    {
        // Recursive, because one test puts a directory with a file in it where a copy would go. It
        // runs while the base fixture is still set up, since the names derive from its settings
        // file.
        for (int number = 1; number <= GatedPropertiesFile::maxDamagedCopies; ++number)
            GatedPropertiesFile::getDamagedCopy (getSettingsFile(), number).deleteRecursively();
        SettingsFileFixture::TearDown();
    }
};

TEST_F (SettingsFileGate, ADamagedFileReadsAsAbsentAndIsKeptAsideBeforeTheFirstWrite)
{
    // The recent files are one value with entries split by a line feed, written as &#10; so that
    // it survives as part of an attribute.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                             "<VALUE name=\"uiTheme\" val=\"7\"/><VALUE name=\"refRecentFiles\" val=\"/a.wav&#10;/b.wav\"/>";
    const std::string tail = "</PROPERTIES>";

    auto cases = orvantis::test::makeDamagedXml (head, tail);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The last literal is split so that the digit 7 is not read as part of the hex escape before
    // it.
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

    // The undamaged file comes first: it shows that the defaults seen below are caused by the
    // damage and not by the contents.
    writeBytes (file, head + tail);
    ASSERT_EQ (getUiTheme(), 7) << "the undamaged file must be read";
    ASSERT_EQ (getRecentReferenceFiles(), juce::StringArray ({ "/a.wav", "/b.wav" }));

    for (const auto& c : cases)
    {
        // Frees the first name, so the copy of each case lands there and not under a higher
        // number.
        damagedCopy.deleteFile();
        writeBytes (file, c.bytes);

        {
            const Watchdog watchdog ("reading a settings file with " + c.what);
            // 2 is the default theme, while the file asks for 7.
            EXPECT_EQ (getUiTheme(), 2) << c.what;
            EXPECT_TRUE (getRecentReferenceFiles().isEmpty()) << c.what;
        }

        // The copy is checked before any setter runs: reading alone has already put the file
        // aside.
        EXPECT_EQ (readBytes (damagedCopy), c.bytes) << c.what << ": the damaged file is kept as it was";

        // The first write starts a new file, and nothing from the damaged one may be carried over
        // into it.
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
    // The refused value is dropped on its own: the date stored right after it is kept.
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
    // The bad value costs only its own key. The theme in the same file survives both the read and
    // the save.
    EXPECT_EQ (getUiTheme(), 5);
    EXPECT_FLOAT_EQ (getUiScale (1.0f), 1.25f);

    // Values that are well-formed documents, and text that only holds a '<', are kept.
    setReferenceBrowseFolder ("/music/<live>");
    EXPECT_EQ (getReferenceBrowseFolder(), "/music/<live>");
}

TEST_F (SettingsFileGate, RecentFilesWithAnyValidTextReadBack)
{
    // Two-, three- and four-byte UTF-8 and a control character, which XML 1.0 forbids even as a
    // reference. The gate has to let through what the store itself writes.
    const juce::StringArray files { juce::String::fromUTF8 ("/m\xc3\xbcsic/\xe2\x82\xac.wav"),
                                    juce::String::fromUTF8 ("/music/\xf0\x9f\x8e\xb5.flac"),
                                    juce::String ("/odd/") + juce::String::charToString (1) + "name.wav" };
    setRecentReferenceFiles (files);
    EXPECT_EQ (getRecentReferenceFiles(), files);
    // No kept copy means that the file was never taken for damaged.
    EXPECT_FALSE (GatedPropertiesFile::getDamagedCopy (getSettingsFile()).exists());
}

TEST_F (SettingsFileGate, EveryEarlierDamagedCopyIsKeptUnderItsOwnNumber)
{
    const auto file = getSettingsFile();
    // Three different kinds of damage, so the copies can be told apart: an instruction inside the
    // root, a root that is never closed, and no XML.
    const std::string first = "<PROPERTIES><?x?>a</PROPERTIES>";
    const std::string second = "<PROPERTIES><VALUE name=\"uiTheme\" val=\"7\"/>";
    const std::string third = "junk";

    // Something of another kind already where a copy would go is passed over, never replaced.
    const auto blocker = GatedPropertiesFile::getDamagedCopy (file, 2);
    ASSERT_TRUE (blocker.createDirectory().wasOk());
    ASSERT_TRUE (blocker.getChildFile ("inside").create().wasOk());

    // In each round the read sets the bad file aside and the setter writes a good one, which the
    // next round replaces with new damage. Number 2 is blocked, so the copies go to 1, 3 and 4.
    for (const auto& bytes : { first, second, third })
    {
        writeBytes (file, bytes);
        EXPECT_EQ (getUiTheme(), 2);
        setUiTheme (4);
    }

    EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file, 1)), first);
    EXPECT_TRUE (blocker.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file, 3)), second);
    EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file, 4)), third);
    EXPECT_EQ (GatedPropertiesFile::getDamagedCopy (file, 3).getFileName(), "Orvantis.settings.damaged-3");
    EXPECT_EQ (getUiTheme(), 4);
}

TEST_F (SettingsFileGate, AFileThatCannotBeSetAsideIsLeftAloneAndNeverOverwritten)
{
    const auto file = getSettingsFile();
    const std::string damaged = "<PROPERTIES><?x?>a</PROPERTIES>";
    writeBytes (file, damaged);

    // Every name a kept copy may take is in use.
    for (int number = 1; number <= GatedPropertiesFile::maxDamagedCopies; ++number)
        writeBytes (GatedPropertiesFile::getDamagedCopy (file, number), "earlier " + std::to_string (number));

    {
        const Watchdog watchdog ("a damaged settings file that cannot be moved");
        EXPECT_EQ (getUiTheme(), 2);
        // With no free name the new theme is given up, because saving it would destroy the only
        // copy of the damaged file.
        setUiTheme (4);
    }
    EXPECT_EQ (readBytes (file), damaged);
    EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file, 1)), "earlier 1");
    EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file, GatedPropertiesFile::maxDamagedCopies)),
               "earlier " + std::to_string (GatedPropertiesFile::maxDamagedCopies));
}

TEST_F (SettingsFileGate, AFileThatCannotBeReadOrIsNoRegularFileIsLeftUntouchedAndTheStoreRunsInMemory)
{
    const auto file = getSettingsFile();
    const std::string whole = "<PROPERTIES><VALUE name=\"uiTheme\" val=\"7\"/></PROPERTIES>";

    {
        // Unreadable for lack of permission: neither read, nor moved, nor written over.
        writeBytes (file, whole);
        const orvantis::test::ScopedUnreadableFile unreadable (file);
        // Some users, root among them, can read a file whatever its permissions say; the checks
        // below would then mean nothing.
        ASSERT_TRUE (unreadable.isInEffect());
        EXPECT_EQ (getUiTheme(), 2);
        setUiTheme (4);
        EXPECT_FALSE (GatedPropertiesFile::getDamagedCopy (file).exists());
    }
    EXPECT_EQ (readBytes (file), whole);
    // Readable again, the file still says 7, so the 4 set in the block above never reached it.
    EXPECT_EQ (getUiTheme(), 7);

    {
        // A FIFO used to hold the open until a writer came.
        file.deleteFile();
        // mkfifo fails if the name exists, hence the deletion before it.
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        const Watchdog watchdog ("a settings file that is a FIFO");
        EXPECT_EQ (getUiTheme(), 2);
        setUiTheme (4);
        // The value set a line earlier is not carried over to the next access.
        EXPECT_EQ (getUiTheme(), 2);
    }
    struct stat info {};
    // stat looks at the entry without opening it, so it cannot block on the FIFO.
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode)) << "the FIFO is left where it is";
    EXPECT_FALSE (GatedPropertiesFile::getDamagedCopy (file).exists());
    file.deleteFile();
}
