// The reference strip's layout, painting, pointer handling, hover hints, recent-files menu and file
// chooser.

#include "ui/reference/ReferencePanel.h"

#include "services/SettingsStore.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr int controlHeight = 28;
constexpr int sideInset = 12;
constexpr int trimGapWidth = 64;
constexpr int trimBoxWidth = 56;
// Dragging 40 px changes the trim by 4 dB.
constexpr float trimDbPerPixel = 0.1f;

// An item without a component: it takes up width in the row and draws nothing. The height of 1 has
// no visible effect.
juce::FlexItem gap (float width)
{
    return juce::FlexItem().withWidth (width).withHeight (1.0f);
}

juce::FlexItem control (juce::Component& c, int width)
{
    return juce::FlexItem (c).withWidth ((float) width).withHeight ((float) controlHeight);
}
} // namespace

// The box lies inside the empty gap that resized leaves after MATCH. From the right edge, inset
// 12, close pill 28, gap 8, divider 12 and gap 8 add up to 68, so the 64 px gap runs from width -
// 132 to width - 68. The box covers width - 124 to width - 68, which leaves 8 px beside MATCH. The
// 124 is not derived from the row, so a change to any of those widths must be carried over here.
juce::Rectangle<int> ReferencePanel::getTrimBoxBounds() const
{
    return { getWidth() - 124, 0, trimBoxWidth, getHeight() };
}

// Lays out the row from the controls' ideal widths. It must also run when the strip's own size is
// unchanged but the file name or the clear pill's visibility has changed, which is why loads,
// results and clears call it directly.
void ReferencePanel::resized()
{
    sidechainToggle.setSize (sidechainToggle.getIdealWidth(), controlHeight);
    fileToggle.setSize (fileToggle.getIdealWidth(), controlHeight);
    fileNamePill.setSize (fileNamePill.getIdealWidth(), controlHeight);
    closePill.setSize (controlHeight, controlHeight);

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    row.items.add (control (sidechainToggle, sidechainToggle.getIdealWidth()));
    row.items.add (control (fileToggle, fileToggle.getIdealWidth()));
    row.items.add (gap (8.0f));
    row.items.add (control (leftDivider, 12));
    row.items.add (gap (8.0f));
    row.items.add (control (fileNamePill, fileNamePill.getIdealWidth()));
    // A hidden pill is left out together with its gap, and the waveform gains those 36 px.
    if (clearPill.isVisible())
    {
        row.items.add (gap (8.0f));
        row.items.add (control (clearPill, controlHeight));  // square, like the close pill
    }
    row.items.add (gap (8.0f));
    // Starts from width 0 and is the one item that grows, so it takes whatever the fixed items
    // leave.
    row.items.add (control (waveform, 0).withFlex (1.0f));
    row.items.add (gap (8.0f));
    row.items.add (control (matchToggle, matchToggle.getIdealWidth()));
    // Kept free of components: paint writes the level here, and presses on it reach the panel
    // itself.
    row.items.add (gap ((float) trimGapWidth));
    row.items.add (gap (8.0f));
    row.items.add (control (rightDivider, 12));
    row.items.add (gap (8.0f));
    row.items.add (control (closePill, controlHeight));

    // The width is held at 0 or more for a strip narrower than its two insets, 24 px.
    row.performLayout (juce::Rectangle<int> (sideInset, 0, juce::jmax (0, getWidth() - 2 * sideInset), juce::jmax (0, getHeight())));
}

void ReferencePanel::paint (juce::Graphics& g)
{
    paintSkinBackground (g, *this);

    g.setColour (currentPalette.outline);
    g.fillRect (0, 0, getWidth(), 1);

    // The colour depends on whether a file has been analysed, so takeLoadResult has to repaint.
    g.setColour (fileInfo.ok ? currentPalette.text : currentPalette.controlAccent);
    g.setFont (Typography::makeFont (12.0f * Typography::textScale));
    // Shows what the player gets, not the trim alone: trim +2 with a match offset of -5 reads -3.0
    // dB. It can therefore change without a drag.
    g.drawFittedText (ReferenceStrip::formatTrimDb (trimDb + matchOffsetDb), getTrimBoxBounds(),
                      juce::Justification::centredRight, 1, 1.0f);
}

//==============================================================================
void ReferencePanel::mouseDown (const juce::MouseEvent& e)
{
    // Children's events arrive here too once a hint manager is set, with positions relative to the
    // child, so they must not be tested against the trim box.
    if (e.eventComponent != this)
        return;

    const auto box = getTrimBoxBounds();
    const auto x = e.position.x, y = e.position.y;
    if (x >= (float) box.getX() && x < (float) box.getRight() && y >= 0.0f && y < (float) getHeight())
    {
        // Remembers the trim without the match offset, since a drag edits the trim alone.
        trimAtDragStart = trimDb;
        trimDragging = true;
    }
}

void ReferencePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! trimDragging)
        return;

    // Measured from the press, not from the last event, so rounding does not add up and a repeated
    // event changes nothing. Y grows downwards, so up raises the level: 25 px up from +1.0 dB
    // gives 1.0 - 0.1 x (-25) = +3.5 dB.
    const int pixels = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    setTrimDb (trimAtDragStart - trimDbPerPixel * (float) pixels);
}

void ReferencePanel::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! trimDragging)
        return;

    // The state change is reported once, at the end of the drag, rather than for every step.
    trimDragging = false;
    callStateChanged();
}

void ReferencePanel::mouseEnter (const juce::MouseEvent& e)
{
    // postHoverHint uses the manager without a check of its own, so this test has to stay in front
    // of it.
    if (hintManager != nullptr)
        postHoverHint (e.eventComponent);
}

void ReferencePanel::mouseExit (const juce::MouseEvent&)
{
    hoverHint.reset();
}

void ReferencePanel::postHoverHint (juce::Component* component)
{
    // The default covers the panel's own surface; the branches below replace it for known
    // children.
    juce::String keys ("DRAG"), text ("Reference trim  |  Drop a file to load");

    if (component == &waveform)
    {
        // The waveform's hint follows its behaviour: loop editing with a loaded file, browsing
        // without one.
        if (fileInfo.ok)
            text = "Move loop  |  Edges resize  |  Click sets start";
        else
            keys = "CLICK", text = "Browse for a reference file";
    }
    else if (component == &sidechainToggle) keys = "CLICK", text = "Compare against the host sidechain";
    else if (component == &fileToggle)      keys = "CLICK", text = "Compare against a reference file";
    else if (component == &closePill)       keys = "CLICK | KEY B", text = "Hide the reference panel";
    else if (component == &fileNamePill)    keys = "CLICK", text = "Open a reference file  |  Recent files";
    else if (component == &clearPill)       keys = "CLICK", text = "Clear the reference file";
    else if (component == &matchToggle)     keys = "CLICK", text = "Match reference loudness to your mix";

    // The new subscription replaces the one held before, so the strip keeps one hover hint at a
    // time.
    hoverHint = hintManager->addHint (keys, text, HintManager::hoverPriority);
}

//==============================================================================
void ReferencePanel::showRecentFilesMenu()
{
    const auto entries = getRecentReferenceFiles();

    juce::PopupMenu menu;
    menu.addItem (1, "Open File...");
    if (! entries.isEmpty())
    {
        menu.addSeparator();
        // Ids from 100 up carry the list index, apart from 1 for the chooser and the 0 that a
        // dismissed menu returns.
        for (int i = 0; i < entries.size(); ++i)
            menu.addItem (100 + i, ReferenceStrip::fileNameOf (entries[i]));
    }

    // The menu returns at once and answers later, when the panel may be gone; the safe pointer is
    // null by then. The list is captured by value, so an index still means the entry that was
    // shown even if the recent files change meanwhile.
    juce::Component::SafePointer<ReferencePanel> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fileNamePill),
                        [safeThis, entries] (int result) {
                            if (safeThis != nullptr)
                                safeThis->handleRecentFilesChoice (result, entries);
                        });
}

// Result 102 opens entries[2]. A dismissed menu (0) or an index beyond the list does nothing.
void ReferencePanel::handleRecentFilesChoice (int result, const juce::StringArray& entries)
{
    if (result == 1)
        browseForReferenceFile();
    else if (result >= 100 && result - 100 < entries.size())
        openReferenceFile (entries[result - 100]);
}

void ReferencePanel::browseForReferenceFile()
{
    const auto storedFolder = getReferenceBrowseFolder();
    // The absolute-path test comes first because juce::File expects an absolute path; an unset or
    // deleted folder falls back to the user's music folder.
    const bool usable = juce::File::isAbsolutePath (storedFolder) && juce::File (storedFolder).isDirectory();
    const auto startFolder = usable ? juce::File (storedFolder) : juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    // Held as a member because launchAsync returns while the dialog is open, and destroying the
    // chooser would end it.
    fileChooser = std::make_unique<juce::FileChooser> ("Open File...", startFolder, ReferenceStrip::fileFilter, true);

    juce::Component::SafePointer<ReferencePanel> safeThis (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis] (const juce::FileChooser& chooser) {
                                  // A cancelled dialog yields an empty file, which fails
                                  // existsAsFile, so the current reference stays.
                                  const auto chosen = chooser.getResult();
                                  if (safeThis != nullptr && chosen.existsAsFile())
                                      safeThis->openReferenceFile (chosen.getFullPathName());
                              });
}
