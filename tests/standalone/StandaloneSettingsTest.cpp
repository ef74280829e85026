/*
 * Checks how the standalone program's settings file is opened when it is whole, damaged,
 * unreadable or a FIFO. Each test puts something at the path from StandaloneSettings::getFile(),
 * opens it, and then looks both at the values read and at what is left on disk. Damaged content
 * must move to a numbered copy and make way for fresh settings, whereas a file that cannot be read
 * must stay untouched while the settings live in memory. The fixture clears the file and its
 * copies around each test, since they all share that one path.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "io/GatedPropertiesFile.h"
#include "standalone/StandaloneSettings.h"
#include "support/DamagedXml.h"
#include "support/FileBytes.h"
#include "support/UnreadableFile.h"
#include "support/Watchdog.h"

using orvantis::test::readBytes;
using orvantis::test::Watchdog;
using orvantis::test::writeBytes;

namespace
{
    /** The file as JUCE's standalone window leaves it: device set-up, input switched on, a state. */
    std::string wholeWrapperFile()
    {
        // The stored shouldMuteInput of 0 is the opposite of the default the tests pass, so
        // reading false proves the value came from the file. The windowX entry marks where the
        // damage test cuts the text.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
               "<VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/></VALUE>"
               "<VALUE name=\"shouldMuteInput\" val=\"0\"/><VALUE name=\"filterState\" val=\"AAAA\"/>"
               "<VALUE name=\"windowX\" val=\"120\"/><VALUE name=\"windowY\" val=\"80\"/></PROPERTIES>";
    }

    class StandaloneSettingsFile : public ::testing::Test
    {
    protected:
        void SetUp() override    { removeAll(); }
        void TearDown() override { removeAll(); }

        // Copies are numbered from 1 up to and including maxDamagedCopies. A leftover copy could
        // otherwise be taken for one made by the current case.
        static void removeAll()
        {
            const auto file = StandaloneSettings::getFile();
            file.deleteRecursively();
            for (int number = 1; number <= GatedPropertiesFile::maxDamagedCopies; ++number)
                GatedPropertiesFile::getDamagedCopy (file, number).deleteRecursively();
        }

        // The keys include the first entries in the file, so a reader that kept what it had parsed
        // before the damage would be caught.
        static bool readsAsAbsent (juce::PropertiesFile& settings)
        {
            return ! settings.containsKey ("audioSetup") && ! settings.containsKey ("shouldMuteInput")
                && ! settings.containsKey ("filterState") && ! settings.containsKey ("windowX");
        }
    };
}

TEST_F (StandaloneSettingsFile, LiesWhereJucesStandaloneKeepsItAndReadsBackWhatTheWindowStores)
{
    const auto file = StandaloneSettings::getFile();
    EXPECT_EQ (file, juce::File ("~/.config/Orvantis.settings"));

    writeBytes (file, wholeWrapperFile());
    {
        auto settings = StandaloneSettings::open();
        EXPECT_FALSE (settings->getBoolValue ("shouldMuteInput", true));
        ASSERT_NE (settings->getXmlValue ("audioSetup"), nullptr);
        EXPECT_EQ (settings->getXmlValue ("audioSetup")->getStringAttribute ("deviceType"), "JACK");
        EXPECT_EQ (settings->getIntValue ("windowX"), 120);
        // There is no explicit save: the end of the block destroys the settings object, which
        // writes the change out.
        settings->setValue ("windowY", 90);
    }
    EXPECT_EQ (StandaloneSettings::open()->getIntValue ("windowY"), 90) << "the file saves itself when closed";
}

TEST_F (StandaloneSettingsFile, ADamagedFileIsKeptAsideAndReadsAsAbsent)
{
    const auto file = StandaloneSettings::getFile();
    const auto whole = wholeWrapperFile();
    // Everything from windowX on is dropped, leaving the root element open; the closing tag is
    // passed separately so that damage can be placed between the two.
    const auto cut = whole.rfind ("<VALUE name=\"windowX\"");

    auto cases = orvantis::test::makeDamagedXml (whole.substr (0, cut), "</PROPERTIES>");
    cases.push_back ({ "a file cut short", whole.substr (0, whole.size() / 2) });
    cases.push_back ({ "an empty file", "" });
    cases.push_back ({ "junk", "\x89\x01 not settings at all \xff" });

    for (const auto& c : cases)
    {
        removeAll();
        writeBytes (file, c.bytes);

        {
            // Declared before the settings, the watchdog is destroyed after them and so also
            // covers the save on closing.
            const Watchdog watchdog ("opening the standalone settings with " + c.what);
            auto settings = StandaloneSettings::open();
            EXPECT_TRUE (readsAsAbsent (*settings)) << c.what;
            // This change gives the closing save something to write, and the reopening below shows
            // that a usable file has replaced the damaged one.
            settings->setValue ("shouldMuteInput", false);
        }

        EXPECT_EQ (readBytes (GatedPropertiesFile::getDamagedCopy (file)), c.bytes) << c.what << ": kept as it was";
        EXPECT_FALSE (StandaloneSettings::open()->getBoolValue ("shouldMuteInput", true)) << c.what;
    }
}

TEST_F (StandaloneSettingsFile, AFifoOrAnUnreadableFileIsNeitherWaitedOnNorWrittenOver)
{
    const auto file = StandaloneSettings::getFile();
    const auto whole = wholeWrapperFile();

    writeBytes (file, whole);
    {
        const orvantis::test::ScopedUnreadableFile unreadable (file);
        // If the file could still be read, the checks below would prove nothing.
        ASSERT_TRUE (unreadable.isInEffect());
        auto settings = StandaloneSettings::open();
        EXPECT_TRUE (readsAsAbsent (*settings));
        // A pending change is needed here, because saveIfNeeded() returns true when there is
        // nothing to write.
        settings->setValue ("windowX", 5);
        EXPECT_FALSE (settings->saveIfNeeded()) << "it runs in memory";
    }
    EXPECT_EQ (readBytes (file), whole);
    // Being unreadable does not count as damage, so no copy is set aside.
    EXPECT_FALSE (GatedPropertiesFile::getDamagedCopy (file).exists());

    // mkfifo fails if the path already exists.
    file.deleteFile();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    {
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here.
        const Watchdog watchdog ("opening standalone settings that are a FIFO");
        auto settings = StandaloneSettings::open();
        EXPECT_TRUE (readsAsAbsent (*settings));
        settings->setValue ("windowX", 5);
        EXPECT_FALSE (settings->saveIfNeeded());
    }
    // The type is taken from stat, since reading the FIFO could block; it shows that no regular
    // file has taken its place.
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}
