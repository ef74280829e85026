/*
 * Shows three two-way choices as combo boxes and writes each one to the settings store as soon as
 * it is picked. Item ids carry the meaning throughout: 1 is false and 2 is true, so the handlers
 * only compare the selected id with onItem. The constructor fills the boxes from the store; after
 * that a pick goes from the box to its handler, into the store and, for high-DPI and the renderer,
 * on to the panel's callback. Code that sets a box itself does so without notification, so the
 * handlers run for user picks only.
 */
#include "ui/preferences/SystemTab.h"

#include "services/SettingsStore.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
// Item 2 always stands for the stored value true ("On", "On", "Software").
constexpr int offItem = 1;
constexpr int onItem = 2;
constexpr int labelWidth = 120;
constexpr int rowGap = 4;
constexpr int sectionContentHeight = 98;   // three 30 px rows with two 4 px gaps

// Linux and macOS windows have JUCE's software engine only; a second engine is Windows' Direct2D.
#if JUCE_WINDOWS
constexpr bool platformHasGpuEngine = true;
#else
constexpr bool platformHasGpuEngine = false;
#endif

int itemFor (bool value) noexcept { return value ? onItem : offItem; }

// Two things can be missing, the pointer and the function it points to. The function is looked up
// at each call, so one assigned after the page was built is still found.
void report (std::function<void (bool)>* callback, bool value)
{
    if (callback != nullptr && *callback)
        (*callback) (value);
}
} // namespace

SystemTab::SystemTab (std::function<void (bool)>* highDpiChanged, std::function<void (bool)>* rendererChanged)
    : onHighDpiChanged (highDpiChanged), onRendererChanged (rendererChanged), savedAnalyticsConsent (getAnalyticsConsent())
{
    initialiseChoice (analyticsBox, analyticsLabel, "Analytics", { "Off", "On" }, savedAnalyticsConsent);
    initialiseChoice (highDpiBox, highDpiLabel, "High-DPI Spectrum", { "Off", "On" }, getHighDpiSpectrum());
    // Where the windows have the software engine only, that is the one choice shown; the stored
    // value stays as it is for a machine that offers both.
    if (platformHasGpuEngine)
        initialiseChoice (rendererBox, rendererLabel, "Renderer", { "GPU (Direct2D)", "Software" }, getSoftwareRenderer());
    else
    {
        initialiseChoice (rendererBox, rendererLabel, "Renderer", {}, true);
        // Added with id 2 although it is the only item, so that rendererChosen reads it as true.
        // The selection comes afterwards because the box takes its text from the item with that
        // id.
        rendererBox.addItem ("Software", onItem);
        rendererBox.setSelectedId (onItem, juce::dontSendNotification);
    }

    analyticsBox.onChange = [this] { analyticsChosen(); };
    highDpiBox.onChange = [this] { highDpiChosen(); };
    rendererBox.onChange = [this] { rendererChosen(); };
}

SystemTab::~SystemTab() = default;

void SystemTab::initialiseChoice (juce::ComboBox& box, juce::Label& label, const juce::String& caption,
                                  const juce::StringArray& items, bool storedValue)
{
    addAndMakeVisible (label);
    addAndMakeVisible (box);
    // Ids count up from 1 in list order, so the caption for false must come first: { "Off", "On" }
    // gives Off = 1 and On = 2.
    box.addItemList (items, 1);
    box.setSelectedId (itemFor (storedValue), juce::dontSendNotification);
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
}

void SystemTab::analyticsChosen()
{
    setAnalyticsConsent (analyticsBox.getSelectedId() == onItem);
}

void SystemTab::highDpiChosen()
{
    const bool on = highDpiBox.getSelectedId() == onItem;
    // Stored before it is reported, so a callback that reads the setting finds the new value.
    setHighDpiSpectrum (on);
    report (onHighDpiChanged, on);
}

void SystemTab::rendererChosen()
{
    const bool software = rendererBox.getSelectedId() == onItem;
    setSoftwareRenderer (software);
    report (onRendererChanged, software);
}

void SystemTab::resized()
{
    sectionBoxes.clear();
    auto area = getLocalBounds();
    auto inside = addSection (area, sectionContentHeight);

    layoutRow (inside, analyticsLabel, analyticsBox, labelWidth);
    inside.removeFromTop (rowGap);
    layoutRow (inside, highDpiLabel, highDpiBox, labelWidth);
    inside.removeFromTop (rowGap);
    layoutRow (inside, rendererLabel, rendererBox, labelWidth);
}

void SystemTab::refreshStyle()
{
    const auto font = Typography::makeFont (14.0f * Typography::textScale);
    for (auto* label : { &analyticsLabel, &highDpiLabel, &rendererLabel })
        styleLabel (*label, font, currentPalette.textBright);

    for (auto* box : { &analyticsBox, &highDpiBox, &rendererBox })
        styleComboBox (*box, currentPalette.textBright, currentPalette.panel);
}

void SystemTab::revertChanges()
{
    // High-DPI and the renderer keep the user's last choices; consent must not outlive a Cancel.
    setAnalyticsConsent (savedAnalyticsConsent);
    // Without notification, since the line above has already stored the value.
    analyticsBox.setSelectedId (itemFor (savedAnalyticsConsent), juce::dontSendNotification);
}

// Defaults are consent off, high-DPI on and the GPU renderer. Each is stored at once, and a later
// Cancel restores only the consent.
void SystemTab::resetToDefaults()
{
    setAnalyticsConsent (false);
    analyticsBox.setSelectedId (offItem, juce::dontSendNotification);

    setHighDpiSpectrum (true);
    highDpiBox.setSelectedId (onItem, juce::dontSendNotification);
    report (onHighDpiChanged, true);

    setSoftwareRenderer (false);
    // With a single engine the box has no item 1, so it stays on "Software" while false is stored
    // and reported.
    rendererBox.setSelectedId (platformHasGpuEngine ? offItem : onItem, juce::dontSendNotification);
    report (onRendererChanged, false);
}
