// The reference strip's rules: which files load, the loop fit, the match offset, the label, the
// recent-files order and the trim read-out.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ReferenceTestFixtures.h"
#include "ui/reference/ReferenceStripRules.h"

using namespace orvantis::test;
using namespace ReferenceStrip;

TEST (ReferenceStripRules, OnlyRegularFilesOfTheFilterLoad)
{
    FixtureFolder folder;
    // One byte of text is enough even for the loadable names, because the check looks at the path,
    // the kind of file and the extension, not at the audio inside.
    for (const auto* name : { "a.wav", "b.AIFF", "c.aif", "d.flac", "e.ogg", "f.mp3", "g.m4a", "h.wma", "notes.txt", "noextension", "i.Mp3" })
        ASSERT_TRUE (folder.file (name).replaceWithText ("x"));
    // A named pipe exists and has a supported extension, but opening one for reading can block
    // until something writes to it. It has to be turned down before any attempt to open it.
    ASSERT_EQ (::mkfifo (folder.file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.file ("folder.wav").createDirectory());

    // A directory and a relative path both count as not found, whatever their extension.
    // Unsupported is for things that exist but are not regular files of the filter. Extensions
    // match in any case, as b.AIFF and i.Mp3 show.
    const struct { juce::String path; FileCheck check; } cases[] = {
        { "", FileCheck::emptyPath },
        { folder.file ("missing.wav").getFullPathName(), FileCheck::notFound },
        { folder.file ("folder.wav").getFullPathName(), FileCheck::notFound },
        { "relative/a.wav", FileCheck::notFound },
        { folder.file ("pipe.wav").getFullPathName(), FileCheck::unsupported },
        { folder.file ("notes.txt").getFullPathName(), FileCheck::unsupported },
        { folder.file ("noextension").getFullPathName(), FileCheck::unsupported },
        { folder.file ("h.wma").getFullPathName(), FileCheck::unsupported },  // not in the chooser's filter
        { folder.file ("a.wav").getFullPathName(), FileCheck::loadable },
        { folder.file ("b.AIFF").getFullPathName(), FileCheck::loadable },
        { folder.file ("c.aif").getFullPathName(), FileCheck::loadable },
        { folder.file ("d.flac").getFullPathName(), FileCheck::loadable },
        { folder.file ("e.ogg").getFullPathName(), FileCheck::loadable },
        { folder.file ("f.mp3").getFullPathName(), FileCheck::loadable },
        { folder.file ("g.m4a").getFullPathName(), FileCheck::loadable },
        { folder.file ("i.Mp3").getFullPathName(), FileCheck::loadable },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (checkFile (c.path), c.check) << c.path;
        // The yes/no form must agree with checkFile for every case, so a drop and a direct load
        // accept the same files.
        EXPECT_EQ (isSupportedAudioFile (c.path), c.check == FileCheck::loadable) << c.path;
    }

    // One loadable file in a list is enough, even behind an unsupported one.
    EXPECT_TRUE (containsSupportedAudioFile ({ folder.file ("notes.txt").getFullPathName(), folder.file ("a.wav").getFullPathName() }));
    EXPECT_FALSE (containsSupportedAudioFile ({ folder.file ("pipe.wav").getFullPathName(), "" }));
}

TEST (ReferenceStripRules, TheLoopFitsANewFile)
{
    // The fit keeps the loop's length where it can and moves the loop instead of cutting it:
    // 100..130 in a 60 s file keeps its 30 s and becomes 30..60, and -4..10 becomes 0..14.
    // ReferenceWaveform::setLoop differs here, as it clips a negative start to 0 and leaves the
    // end alone. Lengths over 60 s are cut, so 10..100 ends at 70, and a start that is no number
    // counts as 0.
    const struct { double start, end, duration, fittedStart, fittedEnd; } cases[] = {
        { 0.0, 20.0, 180.0, 0.0, 20.0 },     // a fresh strip
        { 0.0, 20.0, 5.0, 0.0, 5.0 },
        { 100.0, 130.0, 60.0, 30.0, 60.0 },  // a restored loop beyond a shorter file
        { 0.0, 0.5, 60.0, 0.0, 20.0 },       // after a 0.5 s file the loop grows again
        { -4.0, 10.0, 60.0, 0.0, 14.0 },
        { 10.0, 100.0, 180.0, 10.0, 70.0 },
        { std::nan (""), 10.0, 60.0, 0.0, 10.0 },
    };
    for (const auto& c : cases)
    {
        const auto fitted = fitLoopToFile (c.start, c.end, c.duration);
        EXPECT_DOUBLE_EQ (fitted.start, c.fittedStart) << c.start << ".." << c.end << " in " << c.duration;
        EXPECT_DOUBLE_EQ (fitted.end, c.fittedEnd) << c.start << ".." << c.end << " in " << c.duration;
    }
}

TEST (ReferenceStripRules, TheMatchOffsetIsMixMinusReferenceWithinTwentyFourDb)
{
    const float nan = std::nanf ("");
    // The second row would need -10 - (-40) = 30 dB and is held at 24; the third would need -55
    // and is held at -24. A level of -100 on either side, NaN or infinity gives no offset at all,
    // which differs from an offset of 0 dB.
    const struct { float reference, mix; bool matched; float offset; } cases[] = {
        { -9.0f, -14.0f, true, -5.0f },
        { -40.0f, -10.0f, true, 24.0f },
        { -5.0f, -60.0f, true, -24.0f },
        { -100.0f, -14.0f, false, 0.0f },
        { -14.0f, -100.0f, false, 0.0f },
        { nan, -14.0f, false, 0.0f },
        { -14.0f, INFINITY, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto offset = computeMatchOffset (c.reference, c.mix);
        // Asserted rather than expected, because the dereference below needs a value. The offset
        // column is not read for unmatched rows.
        ASSERT_EQ (offset.has_value(), c.matched) << c.reference << " / " << c.mix;
        if (c.matched)
        {
            EXPECT_FLOAT_EQ (*offset, c.offset);
        }
    }
}

TEST (ReferenceStripRules, LabelRecentOrderAndTrimText)
{
    // Names of up to 22 characters are shown whole. A longer one keeps its first 19 and gets three
    // dots, which makes 22 again.
    EXPECT_EQ (makeFileNameLabel (""), "No reference file");
    EXPECT_EQ (makeFileNameLabel ("/music/abcdefghijklmnopqr.wav"), "abcdefghijklmnopqr.wav");     // 22 characters
    EXPECT_EQ (makeFileNameLabel ("/music/abcdefghijklmnopqrs.wav"), "abcdefghijklmnopqrs...");     // 23
    EXPECT_EQ (makeFileNameLabel ("/music/back\\slash.wav"), "back\\slash.wav");  // a Linux name may hold one

    // The newest path goes first and a repeated one moves instead of appearing twice: c, b, a
    // becomes a, c, b when a is opened again.
    juce::StringArray recent;
    for (const auto* path : { "/a.wav", "/b.wav", "/c.wav", "/a.wav" })
        recent = withRecentFile (recent, path);
    EXPECT_EQ (recent, juce::StringArray ({ "/a.wav", "/c.wav", "/b.wav" }));

    recent = withRecentFile (recent, "/A.wav");  // another file on this platform
    EXPECT_EQ (recent.size(), 4);
    // Four entries plus eight new ones would make twelve, but the list holds eight. The oldest
    // fall off the end, leaving /n7.wav down to /n0.wav.
    for (int i = 0; i < 8; ++i)
        recent = withRecentFile (recent, "/n" + juce::String (i) + ".wav");
    EXPECT_EQ (recent.size(), 8);
    EXPECT_EQ (recent[0], "/n7.wav");
    EXPECT_FALSE (recent.contains ("/A.wav"));

    // One decimal is always written in these read-outs, and positive values carry no plus sign.
    EXPECT_EQ (formatTrimDb (3.0f), "3.0 dB");
    EXPECT_EQ (formatTrimDb (-2.5f), "-2.5 dB");
    EXPECT_EQ (formatTrimDb (12.0f), "12.0 dB");
}
