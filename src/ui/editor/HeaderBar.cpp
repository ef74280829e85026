#include "ui/editor/HeaderBar.h"

#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"

namespace
{
    constexpr const char* snapshotIcon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 14 12"><path fill="#000000" fill-rule="evenodd" d=")"
        R"(M 4.6,1.5 L 9.4,1.5 L 10.3,3 L 12.5,3 A 1,1 0 0,1 13.5,4 L 13.5,10 A 1,1 0 0,1 12.5,11 L 1.5,11 )"
        R"(A 1,1 0 0,1 0.5,10 L 0.5,4 A 1,1 0 0,1 1.5,3 L 3.7,3 Z )"
        R"(M 9.4,7 A 2.4,2.4 0 0,0 4.6,7 A 2.4,2.4 0 0,0 9.4,7 Z"/></svg>)";

    constexpr const char* settingsIcon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path fill="#000000" fill-rule="evenodd" d=")"
        R"(M 11.71,6.50 L 13.45,7.24 L 13.45,8.77 L 11.71,9.50 L 11.15,10.46 L 11.39,12.33 L 10.06,13.10 )"
        R"(L 8.56,11.96 L 7.44,11.96 L 5.94,13.10 L 4.61,12.33 L 4.85,10.46 L 4.29,9.50 L 2.55,8.77 )"
        R"(L 2.55,7.24 L 4.29,6.50 L 4.85,5.54 L 4.61,3.67 L 5.94,2.90 L 7.44,4.04 L 8.56,4.04 )"
        R"(L 10.06,2.90 L 11.39,3.67 L 11.15,5.54 Z M 10,8 A 2,2,0,0,0,6,8 A 2,2,0,0,0,10,8 Z"/></svg>)";

    constexpr const char* helpIcon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 13">)"
        R"(<path d="M2,3.5 C2,1 8,1 8,4 C8,6.5 5,6.5 5,9" fill="none" stroke="#000000" stroke-width="1.5" )"
        R"(stroke-linecap="round" stroke-linejoin="round"/><circle cx="5" cy="12" r="1.2" fill="#000000"/></svg>)";

    constexpr int pillHeight = 28, iconPillSize = 28, dividerWidth = 12, pillGap = 8;

    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }
}

HeaderBar::HeaderBar (std::function<void()> onSettings, std::function<void()> onCalibration)
    : presetPill ("Init", currentPalette.controlAccent, 14.0f),
      calPill ("CAL", currentPalette.controlAccent, 14.0f),
      snapshotPill ("SNAPSHOT", currentPalette.controlAccent, 14.0f),
      settingsPill ("SETTINGS", currentPalette.controlAccent, 14.0f),
      helpPill ("Help", currentPalette.controlAccent, 14.0f)
{
    addAndMakeVisible (logo);
    logo.onHotspotClick = [this] { if (onLogoHotSpotClicked) onLogoHotSpotClicked(); };
    logo.onAnimationToggled = [this] (bool on) { if (onLogoAnimationToggled) onLogoAnimationToggled (on); };

    for (auto* pill : { &presetPill, &calPill, &snapshotPill, &settingsPill, &helpPill })
    {
        pill->setClickingTogglesState (false);
        pill->setToggleState (false, juce::dontSendNotification);
    }

    presetPill.onClick = [this] { showPresetMenu(); };
    addAndMakeVisible (presetPill);

    divider.verticalInset = 8.0f;
    divider.horizontalMargin = 4.0f;
    divider.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (divider);

    // Calibration has no other entry point on screen, so its pill stays in the row.
    calPill.onClick = std::move (onCalibration);
    addAndMakeVisible (calPill);

    snapshotPill.setIcon (snapshotIcon);
    snapshotPill.onClick = [this] { if (onSnapshot) onSnapshot(); };
    addAndMakeVisible (snapshotPill);

    settingsPill.setIcon (settingsIcon);
    settingsPill.onClick = std::move (onSettings);
    addAndMakeVisible (settingsPill);

    helpPill.setIcon (helpIcon);
    helpPill.onClick = [this] { showHelpMenu(); };
    addAndMakeVisible (helpPill);
}

HeaderBar::~HeaderBar()
{
    for (auto* pill : { &presetPill, &calPill, &snapshotPill, &settingsPill, &helpPill })
        pill->removeMouseListener (this);
}

//==============================================================================
void HeaderBar::setHintManager (HintManager* manager)
{
    hintManager = manager;
    for (auto* pill : { &presetPill, &calPill, &snapshotPill, &settingsPill, &helpPill })
    {
        pill->removeMouseListener (this);
        pill->addMouseListener (this, false);
    }
}

void HeaderBar::setPresetManager (PresetManager* manager)
{
    presetManager = manager;
    updatePresetLabel();
}

void HeaderBar::updatePresetLabel()
{
    if (presetManager == nullptr)
        return;

    auto text = presetManager->getCurrentPresetName();
    if (presetManager->isDirty())
        text << "*";

    presetPill.setButtonText (text);
    resized();
}

void HeaderBar::setUpdateAvailable (bool available, const juce::String& version)
{
    if (available == updateAvailable && version == latestVersion)
        return;

    updateAvailable = available;
    latestVersion = version;
    repaint();
}

juce::Rectangle<int> HeaderBar::getUpdateDotBounds() const noexcept
{
    return { helpPill.getRight() - 8, helpPill.getY() + 2, 6, 6 };
}

//==============================================================================
void HeaderBar::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    auto fixed = [] (juce::Component& c, int width) { return juce::FlexItem (c).withWidth ((float) width).withHeight ((float) pillHeight); };
    auto gap = [] { return juce::FlexItem().withWidth ((float) pillGap).withHeight ((float) pillHeight); };

    row.items.add (juce::FlexItem (logo).withHeight ((float) pillHeight).withFlex (1.0f));
    row.items.add (fixed (presetPill, presetPill.getIdealWidth()));
    row.items.add (fixed (divider, dividerWidth));
    row.items.add (fixed (calPill, calPill.getIdealWidth()));
    row.items.add (gap());
    row.items.add (fixed (snapshotPill, iconPillSize));
    row.items.add (gap());
    row.items.add (fixed (settingsPill, iconPillSize));
    row.items.add (gap());
    row.items.add (fixed (helpPill, iconPillSize));

    row.performLayout (getLocalBounds());
}

void HeaderBar::paint (juce::Graphics& g)
{
    paintSkinBackground (g, *this);

    if (getWidth() <= 0)
        return;

    g.setColour (currentPalette.outline.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void HeaderBar::paintOverChildren (juce::Graphics& g)
{
    if (! updateAvailable)
        return;

    g.setColour (currentPalette.primaryTrace);
    g.fillEllipse (getUpdateDotBounds().toFloat());
}

//==============================================================================
void HeaderBar::mouseEnter (const juce::MouseEvent& e)
{
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    struct PillHint
    {
        const juce::Component* pill;
        const char* keys;
        const char* text;
    };

    const PillHint hints[] { { &presetPill, "CLICK", "Preset menu" },
                             { &calPill, "CLICK", "Calibration and test signal" },
                             { &snapshotPill, "CLICK | KEY E", "Save a PNG of this view" },
                             { &settingsPill, "CLICK", "Analyzer settings" },
                             { &helpPill, "CLICK", "Help menu" } };

    for (const auto& hint : hints)
        if (hint.pill == e.eventComponent)
            hoverHint = hintManager->addHint (hint.keys, hint.text, HintManager::hoverPriority);
}

void HeaderBar::mouseExit (const juce::MouseEvent& e)
{
    if (hintManager == nullptr || e.eventComponent == this)
        return;

    for (auto* pill : { &presetPill, &calPill, &snapshotPill, &settingsPill, &helpPill })
        if (pill == e.eventComponent)
            hoverHint.reset();
}

//============================================================================== preset menu
HeaderBar::PresetList HeaderBar::fetchPresetList() const
{
    PresetList list;
    if (presetManager != nullptr)
        for (const auto& entry : presetManager->getPresetList())
            list.push_back (entry);
    return list;
}

juce::PopupMenu HeaderBar::createPresetMenu (const PresetList& list) const
{
    juce::PopupMenu menu;
    if (presetManager == nullptr)
        return menu;

    const auto currentName = presetManager->getCurrentPresetName();
    const bool dirty = presetManager->isDirty();

    menu.addItem (initItemId, "Init", true, false);
    menu.addSeparator();

    for (size_t i = 0; i < list.size(); ++i)
        menu.addItem (firstPresetItemId + (int) i, list[i].name, true, ! dirty && list[i].name == currentName);

    if (! list.empty())
        menu.addSeparator();

    menu.addItem (saveItemId, "Save Preset...", true, false);
    menu.addItem (deleteItemId, "Delete " + quoted (currentName), currentName != "Init", false);
    return menu;
}

void HeaderBar::showPresetMenu()
{
    if (presetManager == nullptr)
        return;

    auto list = fetchPresetList();
    auto menu = createPresetMenu (list);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetPill).withMinimumWidth (presetPill.getWidth()),
                        [weak = juce::WeakReference<HeaderBar> (this), list] (int result)
                        {
                            if (auto* bar = weak.get())
                                bar->handlePresetMenuResult (result, list);
                        });
}

void HeaderBar::firePresetLoaded (const juce::String& name)
{
    if (onPresetLoaded)
        onPresetLoaded (name);
}

void HeaderBar::handlePresetMenuResult (int result, const PresetList& list)
{
    if (presetManager == nullptr)
        return;

    if (result == initItemId)
    {
        presetManager->initialisePreset();
        updatePresetLabel();
        firePresetLoaded ("Init");
        return;
    }

    if (result == saveItemId)
    {
        if (onSavePresetRequested)
            onSavePresetRequested();
        return;
    }

    if (result == deleteItemId)
    {
        const auto currentName = presetManager->getCurrentPresetName();
        for (const auto& entry : list)
        {
            if (entry.name == currentName)
            {
                confirmDelete (entry);
                return;
            }
        }
        return;
    }

    const int index = result - firstPresetItemId;
    if (index < 0 || index >= (int) list.size())
        return;

    // A preset that could not be applied is not reported as loaded; the label shows what the
    // manager now holds either way.
    const auto& entry = list[(size_t) index];
    const bool loaded = presetManager->loadPreset (entry);
    updatePresetLabel();
    if (loaded)
        firePresetLoaded (entry.name);
}

void HeaderBar::confirmDelete (const PresetInfo& entry)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Delete Preset")
                             .withMessage ("Delete " + quoted (entry.name) + "? This cannot be undone.")
                             .withButton ("Delete")
                             .withButton ("Cancel")
                             .withAssociatedComponent (getTopLevelComponent());

    if (! openMessageBox)
        return;

    if (onDialogOpening)
        onDialogOpening();

    openMessageBox (options, [weak = juce::WeakReference<HeaderBar> (this), entry,
                                            lookAndFeel = getSharedLookAndFeel()] (int result)
    {
        if (auto* bar = weak.get())
            bar->handleDeleteConfirmation (result, entry);
    });
}

void HeaderBar::handleDeleteConfirmation (int result, const PresetInfo& entry)
{
    if (result != 1 || presetManager == nullptr)
        return;

    presetManager->deletePreset (entry);
    updatePresetLabel();
}

//============================================================================== help menu
juce::PopupMenu HeaderBar::createHelpMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "About Orvantis");
    menu.addItem (2, updateAvailable ? "Update available: " + latestVersion : juce::String ("Check for Updates"));
    menu.addSeparator();
    menu.addItem (3, "Manual");

    if (onAudioSettings)
    {
        menu.addSeparator();
        menu.addItem (4, "Audio Settings...");
    }
    return menu;
}

void HeaderBar::showHelpMenu()
{
    createHelpMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&helpPill).withMinimumWidth (160),
                                    [weak = juce::WeakReference<HeaderBar> (this)] (int result)
                                    {
                                        if (auto* bar = weak.get())
                                            bar->handleHelpMenuResult (result);
                                    });
}

void HeaderBar::handleHelpMenuResult (int result)
{
    const std::function<void()>* actions[] { &onAbout, &onCheckForUpdates, &onManual, &onAudioSettings };

    if (result >= 1 && result <= 4 && *actions[result - 1])
        (*actions[result - 1])();
}
