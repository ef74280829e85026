#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

/** The per-user settings store: one XML properties file that every access opens afresh under one
    process-wide lock and closes again before the lock is left, so that every thread always sees what
    is on disk. There is no long-lived settings object; these free functions are the whole store.

    All functions here may be called from any thread unless they say otherwise. No access may open
    the store a second time while it holds a handle (the lock is not re-entered on purpose: nothing
    waits while it holds it). */

/** The names of the keys of the settings file. Keys are case-sensitive. */
namespace SettingsKeys
{
    inline constexpr const char* editorWidth              = "editorWidth";
    inline constexpr const char* editorHeight             = "editorHeight";
    inline constexpr const char* uiScale                  = "uiScale";
    inline constexpr const char* uiTheme                  = "uiTheme";
    inline constexpr const char* textScale                = "textScale";
    inline constexpr const char* displayBrightness        = "displayBrightness";
    inline constexpr const char* skinBgMode               = "skinBgMode";
    inline constexpr const char* skinBgPath               = "skinBgPath";
    inline constexpr const char* skinBgOpacity            = "skinBgOpacity";
    inline constexpr const char* skinBgAnimate            = "skinBgAnimate";
    inline constexpr const char* softwareRenderer         = "softwareRenderer";
    inline constexpr const char* highDpiSpectrum          = "highDpiSpectrum";
    inline constexpr const char* bandHints                = "bandHints";
    inline constexpr const char* pianoKeyboard            = "pianoKeyboard";
    inline constexpr const char* splitSpectrum            = "splitSpectrum";
    inline constexpr const char* splitView                = "splitView";
    inline constexpr const char* scopeDbCursor            = "scopeDbCursor";
    inline constexpr const char* curveDrawOrder           = "curveDrawOrder";
    inline constexpr const char* keyboardShortcutsEnabled = "keyboardShortcutsEnabled";
    inline constexpr const char* keyRemapPrefix           = "keyRemap_";
    inline constexpr const char* meteringPanelW           = "meteringPanelW";
    inline constexpr const char* meteringVisible          = "meteringVisible";
    inline constexpr const char* lufsVisible              = "lufsVisible";
    inline constexpr const char* lufsTarget               = "lufsTarget";
    inline constexpr const char* lufsScaleMin             = "lufsScaleMin";
    inline constexpr const char* lufsScaleMax             = "lufsScaleMax";
    inline constexpr const char* lufsStartupUnit          = "lufsStartupUnit";
    inline constexpr const char* lufsUnit                 = "lufsUnit";
    inline constexpr const char* lufsRelative             = "lufsRelative";
    inline constexpr const char* lufsResetOnPlay          = "lufsResetOnPlay";
    inline constexpr const char* goniometerMode           = "goniometerMode";
    inline constexpr const char* refRecentFiles           = "refRecentFiles";
    inline constexpr const char* refBrowseDir             = "refBrowseDir";
    inline constexpr const char* analyticsConsent         = "analyticsConsent";
    inline constexpr const char* analyticsClientId        = "analyticsClientId";
    inline constexpr const char* lastUpdateCheckDate      = "lastUpdateCheckDate";
    inline constexpr const char* latestKnownVersion       = "latestKnownVersion";

    /** The number of remappable keyboard-shortcut slots. */
    inline constexpr int keySlotCount = 19;

    /** The most recent reference files kept. */
    inline constexpr int maxRecentReferenceFiles = 8;
}

//==============================================================================
/** The result of one open: the entered process-wide lock and the file opened for this access. */
struct SettingsHandle
{
    juce::CriticalSection* lock = nullptr;
    std::unique_ptr<juce::PropertiesFile> file;
};

/** The options of the settings file, built afresh for each access. */
juce::PropertiesFile::Options makeSettingsOptions();

/** The settings file: under the user's application-data folder, in "Quillmarsh/Orvantis". On Linux
    that is ~/.config (JUCE's own rule for a folder name would put it straight into the home folder). */
juce::File getSettingsFile();

/** Enters the settings lock and opens the file, reading it whole. A missing, unreadable or malformed
    file gives an empty set; a malformed one is kept aside as "Orvantis.settings.damaged" first
    (see GatedPropertiesFile). Must be paired with exactly one closeSettings. */
SettingsHandle openSettings();

/** Deletes the handle's file (which writes it when a change is still pending), then leaves the lock.
    Does nothing for a handle that is already closed. */
void closeSettings (SettingsHandle& handle);

/** One open-access-close cycle as a scope: the close also happens when the code in between throws. */
class ScopedSettings
{
public:
    ScopedSettings() : handle (openSettings()) {}
    ~ScopedSettings() { closeSettings (handle); }

    juce::PropertiesFile& file() noexcept        { return *handle.file; }
    juce::PropertiesFile* operator->() noexcept  { return handle.file.get(); }

    ScopedSettings (const ScopedSettings&) = delete;
    ScopedSettings& operator= (const ScopedSettings&) = delete;

private:
    SettingsHandle handle;
};

//==============================================================================
/** Typed reads inside an access. JUCE parses "nan" and "inf" as numbers, and its reader overflows
    on an exponent of ten or more digits: a stored real that is not finite, or that JUCE could not
    read safely, reads as if its key were absent. */
bool hasFiniteReal (const juce::PropertiesFile& file, const juce::String& key);
double readReal (const juce::PropertiesFile& file, const juce::String& key, double fallback);

//==============================================================================
// Typed accessors: each is one open-access-close cycle; every setter saves before it closes.

struct EditorSize
{
    int width = 1100;
    int height = 600;
};

/** The stored size without clamping. */
EditorSize getEditorSize();
/** Stores the size (the caller has already divided it by the UI scale). */
void setEditorSize (int width, int height);

/** The stored scale when finite and above 0, clamped to 0.5..2.0; otherwise fallback. */
float getUiScale (float fallback);
void setUiScale (float scale);

/** The stored theme id; any value outside 0..9 gives 2. */
int getUiTheme();
void setUiTheme (int themeId);

/** The stored text scale: non-finite or at or below 0 gives 1.0, else clamped to 1.0..1.3. */
float getTextScale();
void setTextScale (float scale);

/** The stored brightness unchanged (the receivers clamp it); non-finite reads as 1.0. */
float getDisplayBrightness();
void setDisplayBrightness (float brightness);

/** The four keys of the background picture, read in one access. */
struct SkinBackgroundSettings
{
    int mode = 0;                 // clamped to 0..2
    juce::String path;            // empty: no picture file
    float opacity = 0.35f;        // clamped to 0..1
    bool animate = true;
};
SkinBackgroundSettings loadSkinBackgroundSettings();
void saveSkinBackgroundSettings (const SkinBackgroundSettings& settings);

bool getSoftwareRenderer();
void setSoftwareRenderer (bool enabled);
bool getHighDpiSpectrum();
void setHighDpiSpectrum (bool enabled);
bool getBandHints();
void setBandHints (bool enabled);
bool getPianoKeyboard();
void setPianoKeyboard (bool enabled);
bool getSplitSpectrum();
void setSplitSpectrum (bool enabled);
bool getSplitView();
void setSplitView (bool enabled);
bool getScopeDbCursor();
void setScopeDbCursor (bool enabled);

juce::String getCurveDrawOrder();
void setCurveDrawOrder (const juce::String& order);

/** Message thread. Answers from a cache once the key has been read or written, because it runs on
    every key press. While the key is absent the answer is true and the file is read again next time. */
bool getKeyboardShortcutsEnabled();
/** Message thread. */
void setKeyboardShortcutsEnabled (bool enabled);
/** Message thread. Forgets the cached flag, so the next read goes to the file (tests use it). */
void resetKeyboardShortcutsCache();

/** "keyRemap_" followed by the slot number in decimal. */
juce::String makeKeyRemapKey (int slot);
/** Stores all 19 key codes, then one save. */
void saveKeyRemaps (const int codes[SettingsKeys::keySlotCount]);

/** width := the stored width (fallbackWidth when absent); visible := the stored flag (false). */
void loadMeteringPanelState (int& width, bool& visible, int fallbackWidth);
void saveMeteringPanelState (int width, bool visible);
bool getLufsVisible();
void setLufsVisible (bool visible);

/** Replaces the caller's pair only when both keys exist, both are finite and min < max. */
void loadLufsScaleRange (float& min, float& max);
void saveLufsScaleRange (float min, float max);
/** Replaces target only when the key exists and its value is finite. */
void getLufsTarget (float& target);
void setLufsTarget (float target);

/** 0, 1 or 2 when stored as such; anything else (or nothing) gives -1: keep the last unit. */
int getLufsStartupUnit();
void setLufsStartupUnit (int unit);
/** The last unit: "lufsUnit" when present (outside 0..2 gives 0), else the older "lufsRelative"
    when present (true gives 1), else 0. */
int getLastLufsUnit();
/** Stores the unit and its older form (unit == 1) together, then one save. */
void setLufsUnit (int unit);
bool getLufsResetOnPlay();
void setLufsResetOnPlay (bool enabled);

/** 0 or 1; any other stored value gives 0. */
int getGoniometerMode();
void setGoniometerMode (int mode);

/** Newest first; empty entries dropped. */
juce::StringArray getRecentReferenceFiles();
/** Stores at most the 8 newest non-empty entries, joined by line breaks. */
void setRecentReferenceFiles (const juce::StringArray& files);
juce::String getReferenceBrowseFolder();
void setReferenceBrowseFolder (const juce::String& folder);

bool getAnalyticsConsent();
void setAnalyticsConsent (bool consent);
juce::String getAnalyticsClientId();
void setAnalyticsClientId (const juce::String& clientId);

juce::String getLastUpdateCheckDate();
void setLastUpdateCheckDate (const juce::String& date);
juce::String getLatestKnownVersion();
void setLatestKnownVersion (const juce::String& version);
