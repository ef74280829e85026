#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** Hands a folder, file or web address to the desktop's default application through "xdg-open".
    The program is started from an argument list, so no shell ever reads the target, and each
    started program is kept until it has ended, so none stays behind as a zombie. Tests replace
    the launcher and spawn nothing.

    Message thread only. */
class DesktopOpener
{
public:
    /** Starts a program from its arguments (the program first); false when it could not start. */
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    DesktopOpener();
    ~DesktopOpener();

    /** Opens an absolute path or a web address; anything else (empty, relative, an option-like
        text) is refused, so the target can never turn into a switch of the helper. */
    bool open (const juce::String& target);

    /** Shows the folder that holds the file in the file browser. */
    bool revealFile (const juce::File& file);

    /** Replaces how programs are started; an empty launcher restores the real one. */
    void setLauncher (Launcher newLauncher);

    /** Whether the target is something the helper may be given. */
    static bool isAcceptableTarget (const juce::String& target);

    static constexpr const char* helperProgram = "xdg-open";

private:
    bool startProcess (const juce::StringArray& arguments);
    void forgetFinishedProcesses();

    Launcher launcher;
    std::vector<std::unique_ptr<juce::ChildProcess>> started;

    JUCE_DECLARE_NON_COPYABLE (DesktopOpener)
};
