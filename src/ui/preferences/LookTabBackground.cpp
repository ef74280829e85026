// The Display page's choice of the picture behind the panels: its source, opacity and animation.
// Every change goes straight into the skin background, the settings file and the whole window.

#include "ui/preferences/LookTab.h"

#include "services/SettingsStore.h"
#include "ui/look/SkinBackground.h"

namespace
{
constexpr float defaultOpacity = 0.35f;

void repaintTree (juce::Component& component)
{
    component.repaint();
    for (auto* child : component.getChildren())
        repaintTree (*child);
}
} // namespace

juce::String LookTab::getPictureItemText (const juce::String& path)
{
    // A path that is not absolute names no file here; JUCE would resolve it against the working folder.
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path.fromLastOccurrenceOf ("/", false, false);
}

juce::File LookTab::getChooserStartFolder (const juce::String& rememberedPath)
{
    if (rememberedPath.isNotEmpty() && juce::File::isAbsolutePath (rememberedPath))
        return juce::File (rememberedPath).getParentDirectory();

    const auto pictures = juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
    return pictures.isDirectory() ? pictures : juce::File();
}

void LookTab::refreshBackgroundChoices()
{
    const auto& background = SkinBackground::getInstance();
    const auto& path = background.getPath();
    const auto pictureText = path.isNotEmpty() ? getPictureItemText (path) : juce::String();

    backgroundBox.clear (juce::dontSendNotification);
    backgroundBox.addItem ("Theme default", themeDefaultItem);
    backgroundBox.addItem ("None", noPictureItem);
    if (pictureText.isNotEmpty())
        backgroundBox.addItem (pictureText, pictureFileItem);
    backgroundBox.addItem ("Choose image...", chooseImageItem);

    int selected = themeDefaultItem;
    if (background.getMode() == SkinBackground::none)
        selected = noPictureItem;
    else if (background.getMode() == SkinBackground::imageFile && pictureText.isNotEmpty())
        selected = pictureFileItem;

    backgroundBox.setSelectedId (selected, juce::dontSendNotification);
}

void LookTab::backgroundChosen()
{
    // The remembered path stays whatever the mode, so the user's picture is one choice away.
    const auto path = SkinBackground::getInstance().getPath();

    switch (backgroundBox.getSelectedId())
    {
        case themeDefaultItem: setBackgroundSource (SkinBackground::themeDefault, path); break;
        case noPictureItem:    setBackgroundSource (SkinBackground::none, path); break;
        case pictureFileItem:  setBackgroundSource (SkinBackground::imageFile, path); break;
        case chooseImageItem:  chooseBackgroundImage(); break;
        default: break;
    }
}

void LookTab::setBackgroundSource (int mode, const juce::String& path)
{
    auto& background = SkinBackground::getInstance();
    background.setSource (mode, path, background.getOpacity());
    refreshBackgroundChoices();
    saveBackgroundSettings();
    repaintTopLevel();
}

void LookTab::chooseBackgroundImage()
{
    // Back to the current source: "Choose image..." is a command, not a state.
    refreshBackgroundChoices();

    imageChooser = std::make_unique<juce::FileChooser> ("Choose a background image",
                                                        getChooserStartFolder (SkinBackground::getInstance().getPath()),
                                                        getBackgroundImageWildcard(), true);

    juce::Component::SafePointer<LookTab> page (this);
    imageChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                               [page] (const juce::FileChooser& chooser)
                               {
                                   if (auto* alive = page.getComponent())
                                       alive->backgroundFileChosen (chooser.getResult());
                               });
}

void LookTab::backgroundFileChosen (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (file == juce::File() || path.isEmpty())
        return;

    // A file that does not decode as a picture leaves the current one, without a word.
    if (! isLoadableBackgroundImage (path))
        return;

    auto& background = SkinBackground::getInstance();
    background.setSource (SkinBackground::imageFile, path, background.getOpacity());
    refreshBackgroundChoices();
    saveBackgroundSettings();
    repaintTopLevel();
}

void LookTab::opacityMoved()
{
    SkinBackground::getInstance().setOpacity (juce::jlimit (0.0f, 1.0f, (float) opacitySlider.getValue()));
    repaintTopLevel();
    if (! opacitySlider.isMouseButtonDown (true))
        saveBackgroundSettings();
}

void LookTab::animateClicked()
{
    SkinBackground::getInstance().setAnimate (animateToggle.getToggleState());
    saveBackgroundSettings();
    repaintTopLevel();
}

void LookTab::saveBackgroundSettings()
{
    const auto& background = SkinBackground::getInstance();
    SkinBackgroundSettings stored;
    stored.mode = background.getMode();
    stored.path = background.getPath();
    stored.opacity = background.getOpacity();
    stored.animate = background.isAnimateEnabled();
    saveSkinBackgroundSettings (stored);
}

void LookTab::repaintTopLevel()
{
    if (auto* top = getTopLevelComponent())
        repaintTree (*top);
}

/** Reset forgets the user's picture too: only the theme's own remains to choose. */
void LookTab::resetBackground()
{
    auto& background = SkinBackground::getInstance();
    background.setSource (SkinBackground::themeDefault, {}, defaultOpacity);
    opacitySlider.setValue (defaultOpacity, juce::dontSendNotification);
    background.setAnimate (true);
    animateToggle.setToggleState (true, juce::dontSendNotification);
    refreshBackgroundChoices();
    saveBackgroundSettings();
    repaintTopLevel();
}
