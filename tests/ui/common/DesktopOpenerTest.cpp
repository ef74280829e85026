/*
 * Runs DesktopOpener with a launcher that only records the argument list it is given, so no helper
 * process starts. The first test checks which targets reach the launcher and in what form, the
 * second that a file is shown by opening its parent folder and that the launcher's false comes
 * back to the caller.
 */
#include <gtest/gtest.h>

#include "ui/common/DesktopOpener.h"

TEST (DesktopOpener, HandsOnlyAbsolutePathsAndWebAddressesToTheHelperAsOneArgument)
{
    DesktopOpener opener;
    juce::StringArray seen;
    opener.setLauncher ([&seen] (const juce::StringArray& arguments)
    {
        seen = arguments;
        return true;
    });

    struct Case { const char* target; bool accepted; };
    const Case cases[] = {
        { "/home/user/Pictures/Orvantis", true },
        { "/tmp/a folder/with \"quotes\"; rm -rf ~", true },  // one argument, no shell: harmless
        { "https://example.invalid/documentation.html", true },
        { "", false },
        { "--help", false },
        { "relative/path", false },
        { "file.png", false },
    };

    for (const auto& c : cases)
    {
        // The list is shared by all rows, so without this a refused target would still show the
        // arguments of the accepted one before it.
        seen.clear();
        EXPECT_EQ (opener.open (c.target), c.accepted) << c.target;
        if (c.accepted)
        {
            ASSERT_EQ (seen.size(), 2) << c.target;
            EXPECT_EQ (seen[0], "xdg-open");
            EXPECT_EQ (seen[1], juce::String (c.target));
        }
        else
        {
            EXPECT_TRUE (seen.isEmpty()) << c.target;
        }
    }
}

TEST (DesktopOpener, RevealingAFileOpensTheFolderThatHoldsIt)
{
    DesktopOpener opener;
    juce::StringArray seen;
    opener.setLauncher ([&seen] (const juce::StringArray& arguments)
    {
        seen = arguments;
        return false;  // a helper that could not start
    });

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("shot.png");
    EXPECT_FALSE (opener.revealFile (file));
    EXPECT_EQ (seen.joinIntoString ("|"), "xdg-open|" + file.getParentDirectory().getFullPathName());
    EXPECT_FALSE (opener.revealFile (juce::File()));
}
