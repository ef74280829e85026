#include "standalone/OrvantisStandaloneWindow.h"

namespace
{
    juce::Colour windowBackground()
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    }

    std::optional<juce::Point<int>> readStoredPosition (const juce::PropertySet* settings)
    {
        // JUCE's window stores these; either missing means it was never closed before.
        if (settings == nullptr || ! settings->containsKey ("windowX") || ! settings->containsKey ("windowY"))
            return {};

        return juce::Point<int> { settings->getIntValue ("windowX"), settings->getIntValue ("windowY") };
    }
}

OrvantisStandaloneWindow::OrvantisStandaloneWindow (const juce::String& title, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, windowBackground(), settings, false)
{
    setConstrainer (&limits);
    limits.refresh();

    if (readStoredPosition (settings).has_value())
    {
        // JUCE has placed the window at the stored position, kept on screen; that is where it returns.
        storedPosition = getPosition();
    }
    else
    {
        // Without one JUCE centres the window at the size it has while the editor is being
        // installed, before it takes the editor's size, which leaves its top left corner in the
        // middle of the screen and half the window off it. It is centred again at its real size.
        const auto displayArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        setBoundsConstrained (getBounds().withCentre (displayArea.getCentre()));
    }

    // JUCE maps the native window while it builds it: each switch of title bar or resizability
    // makes a new one and brings it to the front, shown or not, with size hints that hold no
    // position by then. A window manager that places it from those (openbox centres it) loses the
    // place it was closed at, and it is on the screen, empty, before it is shown. It is taken off
    // again, and the hints get its place at once, for a window manager that is still to handle
    // that map; setVisible maps it again.
    if (auto* peer = getPeer())
        peer->setVisible (false);
    announcePlacement();
}

OrvantisStandaloneWindow::~OrvantisStandaloneWindow()
{
    setConstrainer (nullptr);
}

juce::AudioProcessorEditor* OrvantisStandaloneWindow::getEditor() const
{
    if (auto* processor = getAudioProcessor())
        return processor->getActiveEditor();
    return nullptr;
}

juce::BorderSize<int> OrvantisStandaloneWindow::getBorderAroundEditor() const
{
    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    auto border = frame.addedTo (const_cast<OrvantisStandaloneWindow*> (this)->getContentComponentBorder());

    // The content holds the editor and, above it, the banner shown while the input is muted.
    if (auto* content = getContentComponent())
        if (auto* editor = getEditor())
        {
            const auto editorArea = content->getLocalArea (editor, editor->getLocalBounds());
            border = border.addedTo (juce::BorderSize<int> { juce::jmax (0, editorArea.getY()),
                                       juce::jmax (0, editorArea.getX()),
                                       juce::jmax (0, content->getHeight() - editorArea.getBottom()),
                                       juce::jmax (0, content->getWidth() - editorArea.getRight()) });
        }

    return border;
}

void OrvantisStandaloneWindow::Limits::refresh()
{
    auto* editor = owner.getEditor();
    auto* editorLimits = editor != nullptr ? editor->getConstrainer() : nullptr;
    if (editorLimits == nullptr)
    {
        setSizeLimits (1, 1, 0x3fffffff, 0x3fffffff);
        return;
    }

    const auto border = owner.getBorderAroundEditor();
    const auto extraWidth = border.getLeftAndRight();
    const auto extraHeight = border.getTopAndBottom();
    setSizeLimits (editorLimits->getMinimumWidth() + extraWidth, editorLimits->getMinimumHeight() + extraHeight,
                   editorLimits->getMaximumWidth() + extraWidth, editorLimits->getMaximumHeight() + extraHeight);
}

void OrvantisStandaloneWindow::Limits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                                    const juce::Rectangle<int>& screenLimits, bool isStretchingTop,
                                                    bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    refresh();
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, screenLimits, isStretchingTop,
                                                   isStretchingLeft, isStretchingBottom, isStretchingRight);
}

void OrvantisStandaloneWindow::childBoundsChanged (juce::Component* child)
{
    // The limits the window manager is told come from the constrainer at the moment the window is
    // resized, so they are brought up to date first.
    limits.refresh();
    juce::StandaloneFilterWindow::childBoundsChanged (child);
    watchNativeWindow();
}

void OrvantisStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    limits.refresh();
    watchNativeWindow();
    returnToStoredPosition();
}

void OrvantisStandaloneWindow::moved()
{
    juce::StandaloneFilterWindow::moved();
    limits.refresh();
    watchNativeWindow();
    returnToStoredPosition();
}

void OrvantisStandaloneWindow::setVisible (bool shouldBeVisible)
{
    if (shouldBeVisible && ! isVisible())
        announcePlacement();

    juce::StandaloneFilterWindow::setVisible (shouldBeVisible);
}

void OrvantisStandaloneWindow::announcePlacement()
{
    if (auto* peer = isUsingNativeTitleBar() ? getPeer() : nullptr)
    {
        const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
        managerLimits.announcePlacement ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                         bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }
}

void OrvantisStandaloneWindow::returnToStoredPosition()
{
    if (! storedPosition.has_value() || ! isShowing())
        return;

    auto* peer = getPeer();
    if (peer == nullptr)
        return;

    const auto frame = peer->getFrameSizeIfPresent();
    if (! frame || ((*frame).getTopAndBottom() == 0 && (*frame).getLeftAndRight() == 0))
        return;

    // Once only: afterwards the position is the user's.
    const auto target = *storedPosition;
    storedPosition.reset();

    if (getPosition() != target)
        setTopLeftPosition (target);
}

std::optional<WindowManagerLimits::Limits> OrvantisStandaloneWindow::getClientLimits() const
{
    auto* peer = getPeer();
    if (peer == nullptr || getEditor() == nullptr)
        return {};

    // The same sums JUCE makes when it writes the limits itself, so the two never disagree.
    const auto frame = peer->getFrameSizeIfPresent() ? *peer->getFrameSizeIfPresent() : juce::BorderSize<int> {};
    const auto factor = peer->getPlatformScaleFactor();
    const auto clientSide = [factor] (int windowSide, int frameSide) { return juce::jmax (1, (int) (factor * windowSide) - frameSide); };

    return WindowManagerLimits::Limits { clientSide (limits.getMinimumWidth(), frame.getLeftAndRight()),
                                         clientSide (limits.getMinimumHeight(), frame.getTopAndBottom()),
                                         clientSide (limits.getMaximumWidth(), frame.getLeftAndRight()),
                                         clientSide (limits.getMaximumHeight(), frame.getTopAndBottom()) };
}

void OrvantisStandaloneWindow::watchNativeWindow()
{
    // The native window changes when the title bar switches between JUCE's and the system's.
    auto* peer = isUsingNativeTitleBar() ? getPeer() : nullptr;
    managerLimits.watch (peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0ul);
}
