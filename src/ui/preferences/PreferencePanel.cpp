/*
 * Hosts the seven settings pages behind a row of tab buttons and runs the Save, Cancel and Reset
 * actions across them. Pages, buttons and captions share one index, and activeTab decides which
 * page is visible. Pages act through callback members of the panel, which they hold by address,
 * while the panel drives them through revertChanges(), resetToDefaults() and refreshStyle(). A
 * theme change on the Display page comes back through restyle(), which tells the owner first and
 * then restyles every page.
 */
#include "ui/preferences/PreferencePanel.h"

#include <algorithm>

#include "services/SettingsStore.h"
#include "ui/look/Typography.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/spectrum/SpectrumSettingsPersistence.h"

namespace
{
constexpr int tabRadioGroup = 42;
constexpr float buttonFontSize = 14.0f;

constexpr int margin = 8;           // around the content, and the free strip at its right
constexpr int titleHeight = 30;
constexpr int titleGap = 4;
constexpr int tabRowHeight = 28;
constexpr int tabRowGap = 8;
constexpr int minTabGap = 4;
constexpr int maxTabGap = 8;
constexpr int actionRowHeight = 30;
constexpr int actionIndent = 120;
constexpr int actionWidth = 74;
constexpr int actionGap = 4;

// The order must match the pages array in the constructor: index i picks the caption, the button
// and the page alike.
const char* const pageNames[PreferencePanel::numPages] = { "Analyzer", "Traces", "Guidelines", "Display",
                                                            "Meters", "System", "Keys" };

} // namespace

// Pages receive the addresses of the callback members, not copies, so the owner can assign those
// callbacks after construction. The dynamic_cast gives the traces page null when scope is null or
// is not an OscilloscopeView.
PreferencePanel::PreferencePanel (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& parameterState,
                                  SpectrumAnalyzer& analyser, IOscilloscopeControls* scope, std::function<void()> themeRefresh)
    : settings (displaySettings),
      onThemeRefresh (std::move (themeRefresh)),
      spectrumTab (displaySettings, parameterState, &onFollowNyquistChanged),
      tracesTab (displaySettings, &onTraceColoursChanged, analyser, dynamic_cast<OscilloscopeView*> (scope)),
      refLinesTab (displaySettings),
      lookTab (displaySettings, scope, &onUiScaleChanged, &onTextScaleChanged, &onBandHintsChanged, &onPianoKeysChanged,
               [this] { restyle(); }),
      metersTab (&onLufsScaleChanged, &onLufsTargetChanged, &onLufsResetOnPlayChanged, &onGoniometerModeChanged,
                 &onLufsUnitChanged),
      systemTab (&onHighDpiChanged, &onRendererChanged),
      pages { &spectrumTab, &tracesTab, &refLinesTab, &lookTab, &metersTab, &systemTab, &keysTab }
{
    // The buttons must exist before resized() runs below, because layoutTabButtons() dereferences
    // every one of them.
    for (int i = 0; i < numPages; ++i)
        tabButtons[(size_t) i] = std::make_unique<PillButton> (pageNames[i], currentPalette.controlAccent, buttonFontSize);

    // An opaque component promises JUCE to cover its whole area; the fillAll() in paint() keeps
    // that promise.
    setOpaque (true);
    for (auto* page : pages)
        addAndMakeVisible (*page);

    for (int i = 0; i < numPages; ++i)
    {
        auto& button = *tabButtons[(size_t) i];
        button.setRadioGroupId (tabRadioGroup);
        addAndMakeVisible (button);
        button.onClick = [this, i] { selectTab (i); };
    }
    tabButtons.front()->setToggleState (true, juce::dontSendNotification);

    // The actions are one-shot commands: a lit Reset after the click would read as a mode.
    for (auto* action : { &saveButton, &cancelButton, &resetButton })
    {
        action->setClickingTogglesState (false);
        addAndMakeVisible (*action);
    }
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancelAndClose(); };
    resetButton.onClick = [this] { resetAll(); };

    // Needed because the loop above made all the pages visible.
    showOnlyActivePage();
    resized();
    repaint();
    refreshPageStyles();
}

PreferencePanel::~PreferencePanel() = default;

void PreferencePanel::selectTab (int index)
{
    // An index outside 0 to 6 leaves the current page in place.
    if (index < 0 || index >= numPages)
        return;

    activeTab = index;
    showOnlyActivePage();
    resized();
    repaint();
}

void PreferencePanel::showOnlyActivePage()
{
    for (int i = 0; i < numPages; ++i)
        pages[(size_t) i]->setVisible (i == activeTab);
}

void PreferencePanel::save()
{
    // Ends a key capture still in progress before the key codes are read and stored.
    keysTab.cancelCapture();
    saveSpectrumSettings (settings);
    setUiTheme (currentThemeId);
    saveKeyRemaps (keysTab.keyCodes.data());
    if (keysTab.controller != nullptr)
        std::copy (keysTab.keyCodes.begin(), keysTab.keyCodes.end(), keysTab.controller->keyCodes.begin());

    if (onSaved)
        onSaved();
    // Closing comes last, after onSaved, and no member is touched once it has been called.
    // cancelAndClose() keeps the same order.
    if (onClose)
        onClose();
}

void PreferencePanel::cancelAndClose()
{
    // Every page reverts, including those the user never opened. Pages that store at once, such as
    // the meters page, write their old values back themselves.
    keysTab.cancelCapture();
    for (auto* page : pages)
        page->revertChanges();

    if (onClose)
        onClose();
}

void PreferencePanel::resetAll()
{
    // The pages go first, so the settings and theme stored below are those left by the reset. The
    // panel stays open.
    for (auto* page : pages)
        page->resetToDefaults();

    saveSpectrumSettings (settings);
    setUiTheme (currentThemeId);
}

void PreferencePanel::restyle()
{
    // The owner's refresh runs before the pages pick up their colours and fonts again.
    if (onThemeRefresh)
        onThemeRefresh();
    refreshPageStyles();
    repaint();
}

void PreferencePanel::refreshPageStyles()
{
    for (auto* page : pages)
        page->refreshStyle();
}

void PreferencePanel::setKeyController (UIController* controller) noexcept
{
    // Not owned. While set it must stay alive, since save() copies the key codes into it; with
    // null they are only stored.
    keysTab.controller = controller;
}

void PreferencePanel::loadKeyMap()
{
    keysTab.loadKeyMap();
}

void PreferencePanel::applyTextScale()
{
    // Silent, so that showing the scale does not count as the user choosing one. A scale between
    // the choices shows the nearest listed step: 1.1 selects "115%".
    lookTab.textSizeBox.setSelectedId (LookTab::textScaleToItem (Typography::textScale), juce::dontSendNotification);
    refreshPageStyles();
    resized();
    repaint();
}

void PreferencePanel::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.panel);
    g.setColour (currentPalette.titleText);
    g.setFont (Typography::makeBoldFont (buttonFontSize));
    g.drawText ("Settings", getLocalBounds().removeFromTop (titleHeight),
                juce::Justification::centred, true);
}

void PreferencePanel::resized()
{
    auto content = getLocalBounds().reduced (margin);
    // The margin is taken twice at the right: a panel 600 px wide leaves 584 after the reduction
    // and 576 usable, starting at x = 8.
    const int usableWidth = juce::jmax (0, content.getWidth() - margin);

    // Cut from a copy, so content keeps its full height and the pages reach down behind this row.
    // The buttons stay in front because they were added after the pages.
    auto actionRow = content.withTop (content.getBottom() - juce::jmin (actionRowHeight, content.getHeight()))
                         .withWidth (usableWidth);

    content.removeFromTop (titleHeight);
    content.removeFromTop (titleGap);
    layoutTabButtons (content.removeFromTop (tabRowHeight), usableWidth);
    content.removeFromTop (tabRowGap);

    for (auto* page : pages)
        page->setBounds (content.withWidth (usableWidth));

    // With 576 px usable, Save starts at x = 128, Cancel at 206 and Reset at 284, where it takes
    // the remaining 300 px.
    actionRow.removeFromLeft (actionIndent);
    saveButton.setBounds (actionRow.removeFromLeft (actionWidth));
    actionRow.removeFromLeft (actionGap);
    cancelButton.setBounds (actionRow.removeFromLeft (actionWidth));
    actionRow.removeFromLeft (actionGap);
    resetButton.setBounds (actionRow);
}

void PreferencePanel::layoutTabButtons (juce::Rectangle<int> row, int usableWidth)
{
    std::array<int, numPages> widths {};
    int sum = 0;
    for (int i = 0; i < numPages; ++i)
        sum += (widths[(size_t) i] = tabButtons[(size_t) i]->getIdealWidth());

    const int gaps = numPages - 1;
    int gap = minTabGap;
    int x = margin;

    // For example, captions totalling 560 px need 584 with six gaps of 4. In 576 px each button
    // gets (576 - 24) / 7 = 78 px, and the rounding leaves 6 px free at the right.
    if (sum + gaps * minTabGap > usableWidth)
    {
        // Too narrow for the captions: equal buttons with the smallest gaps.
        widths.fill (juce::jmax (0, (usableWidth - gaps * minTabGap) / numPages));
    }
    else
    {
        // Spare width first widens the gaps up to maxTabGap, then centres the row. Captions of 500
        // px in 576 give 76 / 6 = 12, limited to 8, and x = 8 + (576 - 48 - 500) / 2 = 22.
        gap = juce::jlimit (minTabGap, maxTabGap, (usableWidth - sum) / gaps);
        x = margin + (usableWidth - gaps * gap - sum) / 2;
    }

    for (int i = 0; i < numPages; ++i)
    {
        tabButtons[(size_t) i]->setBounds (x, row.getY(), widths[(size_t) i], row.getHeight());
        x += widths[(size_t) i] + gap;
    }
}
