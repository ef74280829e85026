/*
 * Builds a LookTab whose collaborators and callbacks append to one shared EventLog, so a test can
 * check which calls a control makes and in what order. SetUp and TearDown put back the background
 * singleton and the text scale, which outlive any page. A test prepares the settings first, then
 * calls makePage and works the page's controls.
 */
#pragma once

// The Display page on recording stand-ins for the analyser, the scope and the panel's callbacks.
// Each case starts and ends with the factory look: theme "Dark", text scale 1.0 and no picture.

#include "PreferenceFakes.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"
#include "ui/preferences/LookTab.h"

namespace orvantis::test
{

class LookTabFixture : public SettingsFileFixture
{
protected:
    void SetUp() override
    {
        SettingsFileFixture::SetUp();
        resetSkinBackground();
    }

    void TearDown() override
    {
        Typography::setTextScale (1.0f);
        resetSkinBackground();
        SettingsFileFixture::TearDown();
    }

    static void resetSkinBackground()
    {
        auto& background = SkinBackground::getInstance();
        background.setSource (SkinBackground::themeDefault, {}, 0.35f);
        background.setAnimate (true);
    }

    // The page gets the addresses of the fixture's members, so they must outlive it. Passing false
    // gives it a null scope.
    std::unique_ptr<LookTab> makePage (bool withScope = true)
    {
        uiScale = [this] (float s) { log.push_back (formatEvent ("uiScale", s)); };
        textScale = [this] (float s) { log.push_back (formatEvent ("textScale", s)); };
        bandHints = [this] (bool on) { log.push_back (formatEvent ("bandHints", on)); };
        pianoKeys = [this] (bool on) { log.push_back (formatEvent ("pianoKeys", on)); };
        auto page = std::make_unique<LookTab> (settings, withScope ? &scope : nullptr, &uiScale, &textScale, &bandHints,
                                               &pianoKeys, [this] { log.push_back ("restyle"); });
        page->setBounds (0, 0, 596, 464);
        return page;
    }

    ScopedTheme theme { 0 };
    // Must stay above settings and scope, which are built from it and write to it.
    EventLog log;
    RecordingDisplaySettings settings { log };
    RecordingScopeControls scope { log };
    LookTab::ScaleCallback uiScale, textScale;
    LookTab::FlagCallback bandHints, pianoKeys;
};

} // namespace orvantis::test
