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

    if (! readStoredPosition (settings).has_value())
    {
        // Without one JUCE centres the window at the size it has while the editor is being
        // installed, before it takes the editor's size, which leaves its top left corner in the
        // middle of the screen and half the window off it. It is centred again at its real size.
        const auto displayArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        setBoundsConstrained (getBounds().withCentre (displayArea.getCentre()));
    }

    // The stored position, kept on screen by JUCE, or the centre: that is where the window goes.
    intendedPosition = getPosition();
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
    returnToIntendedPosition();
}

void OrvantisStandaloneWindow::moved()
{
    juce::StandaloneFilterWindow::moved();
    limits.refresh();
    watchNativeWindow();
    returnToIntendedPosition();
}

void OrvantisStandaloneWindow::returnToIntendedPosition()
{
    if (! intendedPosition.has_value() || ! isShowing())
        return;

    // JUCE maps the native window while it builds it (each switch of title bar or resizability
    // makes a new one and brings it to the front, shown or not), when its size hints hold no
    // position yet, and the window manager may then place it by a rule of its own (openbox
    // centres it) at any moment of the first instants. So for a short while after it is shown,
    // every move that takes it elsewhere is undone; afterwards the position is the user's.
    constexpr juce::uint32 settlingMs = 1500;
    if (juce::Time::getMillisecondCounter() - shownAtMs > settlingMs)
    {
        intendedPosition.reset();
        return;
    }

    // Until the frame is known, JUCE hands the window manager the content's position as the
    // frame's, and the window comes to rest lower and further right by the frame.
    auto* peer = getPeer();
    if (peer == nullptr)
        return;

    const auto frame = peer->getFrameSizeIfPresent();
    if (! frame || ((*frame).getTopAndBottom() == 0 && (*frame).getLeftAndRight() == 0))
        return;

    if (getPosition() != *intendedPosition)
        setTopLeftPosition (*intendedPosition);
}

void OrvantisStandaloneWindow::setVisible (bool shouldBeVisible)
{
    if (shouldBeVisible && ! isVisible())
        shownAtMs = juce::Time::getMillisecondCounter();

    juce::StandaloneFilterWindow::setVisible (shouldBeVisible);
    returnToIntendedPosition();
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
