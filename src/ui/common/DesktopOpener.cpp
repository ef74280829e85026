/*
 * Passes a checked target to the helper program and keeps the process objects of the helpers it
 * started. revealFile reduces a file to its folder and goes through open, which checks the target
 * before either the replacement launcher or startProcess sees it.
 */
#include "ui/common/DesktopOpener.h"

#include <algorithm>

DesktopOpener::DesktopOpener() = default;

DesktopOpener::~DesktopOpener()
{
    // A helper that has ended is collected here; one still running is left to finish on its own.
    forgetFinishedProcesses();
}

bool DesktopOpener::isAcceptableTarget (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;

    return juce::File::isAbsolutePath (target) || target.startsWithIgnoreCase ("https://")
           || target.startsWithIgnoreCase ("http://");
}

bool DesktopOpener::open (const juce::String& target)
{
    if (! isAcceptableTarget (target))
        return false;

    const juce::StringArray arguments { helperProgram, target };
    return launcher ? launcher (arguments) : startProcess (arguments);
}

bool DesktopOpener::revealFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    // "/a/b.wav" opens "/a". A path that does not exist is no directory either, so its parent is
    // opened.
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    return open (folder.getFullPathName());
}

void DesktopOpener::setLauncher (Launcher newLauncher)
{
    launcher = std::move (newLauncher);
}

bool DesktopOpener::startProcess (const juce::StringArray& arguments)
{
    // Sweeping before each start keeps ended helpers from piling up during a long session.
    forgetFinishedProcesses();

    auto process = std::make_unique<juce::ChildProcess>();
    // Stream flags of 0 leave the helper's output uncaptured.
    if (! process->start (arguments, 0))
        return false;

    started.push_back (std::move (process));
    return true;
}

void DesktopOpener::forgetFinishedProcesses()
{
    // isRunning collects the exit status of a process that has ended.
    started.erase (std::remove_if (started.begin(), started.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   started.end());
}
