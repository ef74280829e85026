/*
 * Reads and writes the user's settings file, opening it anew for each access. The getters and
 * setters pass a callback to withSettings(), which keeps a ScopedSettings while the callback runs;
 * openSettings() and closeSettings() take and release the process-wide lock around an open file.
 * Setters save before they return and store numbers unchecked, so ranges and defaults are applied
 * when a value is read. The keyboard-shortcut flag alone is also cached, in an atomic that its
 * setter refreshes.
 */
#include "services/SettingsStore.h"

#include "io/GatedPropertiesFile.h"
#include "io/XmlGate.h"

#include <atomic>
#include <cmath>

namespace
{
    juce::CriticalSection& getSettingsLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // -1 not read yet, else 0 or 1. Only the message thread touches it; atomic all the same so
    // that a stray call from elsewhere is no data race.
    std::atomic<int> shortcutsEnabledCache { -1 };

    // The plain auto return type gives a value, not a reference, and that value is made before
    // settings is destroyed, so no reference into a closed file gets out. Values that belong
    // together should be handled in one callback, because another thread may write between two
    // calls.
    template <typename Fn>
    auto withSettings (Fn&& fn)
    {
        ScopedSettings settings;
        return fn (settings.file());
    }

    /** Stores one value and saves it in one access. */
    void storeValue (const char* key, const juce::var& value)
    {
        withSettings ([&] (juce::PropertiesFile& file)
        {
            file.setValue (key, value);
            // Saved at once, because the next getter opens the file afresh and has to find the
            // value there.
            file.saveIfNeeded();
        });
    }

    bool readBool (const char* key, bool fallback)
    {
        return withSettings ([&] (juce::PropertiesFile& file) { return file.getBoolValue (key, fallback); });
    }

    int readInt (const char* key, int fallback)
    {
        return withSettings ([&] (juce::PropertiesFile& file) { return file.getIntValue (key, fallback); });
    }

    juce::String readText (const char* key)
    {
        return withSettings ([&] (juce::PropertiesFile& file) { return file.getValue (key); });
    }

    // Narrowing can turn a finite double such as 1e300 into an infinite float, so callers have to
    // limit the result or test it.
    float readRealOnce (const char* key, double fallback)
    {
        return withSettings ([&] (juce::PropertiesFile& file) { return (float) readReal (file, key, fallback); });
    }

    // Floats are widened before they are stored, so the file holds the double's decimal text.
    juce::var realValue (float value) { return juce::var ((double) value); }
}

//==============================================================================
juce::PropertiesFile::Options makeSettingsOptions()
{
    // The file's path is built from applicationName, filenameSuffix and folderName: changing one
    // of them makes the program look in another place and leaves the user's present settings
    // behind.
    juce::PropertiesFile::Options options;
    options.applicationName = "Orvantis";
    options.filenameSuffix = ".settings";
    options.folderName = "Quillmarsh/Orvantis";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File getSettingsFile()
{
    const auto options = makeSettingsOptions();

   #if JUCE_LINUX || JUCE_BSD
    // Gives Quillmarsh/Orvantis/Orvantis.settings under the user's application data directory,
    // where JUCE's own default on these systems would be a folder directly in the home directory.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (options.folderName)
               .getChildFile (options.applicationName)
               .withFileExtension (options.filenameSuffix);
   #else
    return options.getDefaultFile();
   #endif
}

SettingsHandle openSettings()
{
    SettingsHandle handle;
    handle.lock = &getSettingsLock();
    // Taken before the file is opened and still held on return: the caller must pass the handle to
    // closeSettings() on the same thread, or other threads wait here for ever.
    handle.lock->enter();

    try
    {
        handle.file = GatedPropertiesFile::open (getSettingsFile(), makeSettingsOptions());
    }
    catch (...)
    {
        // No handle reaches the caller when opening throws, so the lock has to be released here.
        handle.lock->exit();
        throw;
    }

    return handle;
}

void closeSettings (SettingsHandle& handle)
{
    if (handle.lock == nullptr)
        return;

    // The file goes first, while the lock is still held: a PropertiesFile saves pending changes
    // when it is destroyed, and no other thread may open the file during that. The null lock set
    // below makes a second close do nothing.
    handle.file.reset();
    handle.lock->exit();
    handle.lock = nullptr;
}

//==============================================================================
bool hasFiniteReal (const juce::PropertiesFile& file, const juce::String& key)
{
    // The file as a whole is not checked for numbers (an id or a path may hold digits, an "e" and
    // ten digits): the one value read as a number is, before JUCE's reader sees it.
    return file.containsKey (key)
           && ! XmlGate::overflowsJuceNumberReader (file.getValue (key))
           && std::isfinite (file.getDoubleValue (key));
}

double readReal (const juce::PropertiesFile& file, const juce::String& key, double fallback)
{
    return hasFiniteReal (file, key) ? file.getDoubleValue (key) : fallback;
}

//==============================================================================
EditorSize getEditorSize()
{
    return withSettings ([] (juce::PropertiesFile& file)
    {
        EditorSize size;
        size.width = file.getIntValue (SettingsKeys::editorWidth, 1100);
        size.height = file.getIntValue (SettingsKeys::editorHeight, 600);
        return size;
    });
}

void setEditorSize (int width, int height)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        file.setValue (SettingsKeys::editorWidth, width);
        file.setValue (SettingsKeys::editorHeight, height);
        file.saveIfNeeded();
    });
}

float getUiScale (float fallback)
{
    // -1 marks a missing or unusable value. Anything above 0 is clamped, so 3.0 gives 2.0 and 0.1
    // gives 0.5; 0 and below give the caller's fallback, which is not clamped.
    const double stored = readRealOnce (SettingsKeys::uiScale, -1.0);
    return stored > 0.0 ? juce::jlimit (0.5f, 2.0f, (float) stored) : fallback;
}

void setUiScale (float scale)            { storeValue (SettingsKeys::uiScale, realValue (scale)); }

int getUiTheme()
{
    const int id = readInt (SettingsKeys::uiTheme, 2);
    return juce::isPositiveAndBelow (id, 10) ? id : 2;
}

void setUiTheme (int themeId)            { storeValue (SettingsKeys::uiTheme, themeId); }

float getTextScale()
{
    const float stored = readRealOnce (SettingsKeys::textScale, 1.0);
    return stored > 0.0f ? juce::jlimit (1.0f, 1.3f, stored) : 1.0f;
}

void setTextScale (float scale)          { storeValue (SettingsKeys::textScale, realValue (scale)); }

float getDisplayBrightness()
{
    // A finite double can still be too large for a float: what reaches the views must be finite.
    const float brightness = readRealOnce (SettingsKeys::displayBrightness, 1.0);
    return std::isfinite (brightness) ? brightness : 1.0f;
}

void setDisplayBrightness (float value)  { storeValue (SettingsKeys::displayBrightness, realValue (value)); }

SkinBackgroundSettings loadSkinBackgroundSettings()
{
    return withSettings ([] (juce::PropertiesFile& file)
    {
        SkinBackgroundSettings s;
        // A number out of range is clamped here, so 5 becomes 2 and -1 becomes 0, whereas
        // getUiTheme() replaces one by its default.
        s.mode = juce::jlimit (0, 2, file.getIntValue (SettingsKeys::skinBgMode, 0));
        s.path = file.getValue (SettingsKeys::skinBgPath);
        // A NaN or an infinity in the file gives the fallback; a huge finite double becomes
        // infinite in the cast and ends at 1.0. The fallback is a widened float, so casting it
        // back gives exactly 0.35f.
        s.opacity = juce::jlimit (0.0f, 1.0f, (float) readReal (file, SettingsKeys::skinBgOpacity, (double) 0.35f));
        s.animate = file.getBoolValue (SettingsKeys::skinBgAnimate, true);
        return s;
    });
}

void saveSkinBackgroundSettings (const SkinBackgroundSettings& s)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        file.setValue (SettingsKeys::skinBgMode, s.mode);
        file.setValue (SettingsKeys::skinBgPath, s.path);
        file.setValue (SettingsKeys::skinBgOpacity, realValue (s.opacity));
        file.setValue (SettingsKeys::skinBgAnimate, s.animate);
        file.saveIfNeeded();
    });
}

// In this group the second argument of readBool() is what a user sees who has never stored the
// switch; altering it changes the setting for all of them.
bool getSoftwareRenderer()               { return readBool (SettingsKeys::softwareRenderer, false); }
void setSoftwareRenderer (bool enabled)  { storeValue (SettingsKeys::softwareRenderer, enabled); }
bool getHighDpiSpectrum()                { return readBool (SettingsKeys::highDpiSpectrum, true); }
void setHighDpiSpectrum (bool enabled)   { storeValue (SettingsKeys::highDpiSpectrum, enabled); }
bool getBandHints()                      { return readBool (SettingsKeys::bandHints, true); }
void setBandHints (bool enabled)         { storeValue (SettingsKeys::bandHints, enabled); }
bool getPianoKeyboard()                  { return readBool (SettingsKeys::pianoKeyboard, false); }
void setPianoKeyboard (bool enabled)     { storeValue (SettingsKeys::pianoKeyboard, enabled); }
bool getSplitSpectrum()                  { return readBool (SettingsKeys::splitSpectrum, false); }
void setSplitSpectrum (bool enabled)     { storeValue (SettingsKeys::splitSpectrum, enabled); }
bool getSplitView()                      { return readBool (SettingsKeys::splitView, false); }
void setSplitView (bool enabled)         { storeValue (SettingsKeys::splitView, enabled); }
bool getScopeDbCursor()                  { return readBool (SettingsKeys::scopeDbCursor, true); }
void setScopeDbCursor (bool enabled)     { storeValue (SettingsKeys::scopeDbCursor, enabled); }

juce::String getCurveDrawOrder()                   { return readText (SettingsKeys::curveDrawOrder); }
void setCurveDrawOrder (const juce::String& order) { storeValue (SettingsKeys::curveDrawOrder, order); }

//==============================================================================
bool getKeyboardShortcutsEnabled()
{
    const int cached = shortcutsEnabledCache.load (std::memory_order_relaxed);
    if (cached == 0 || cached == 1)
        return cached == 1;

    return withSettings ([] (juce::PropertiesFile& file)
    {
        // A missing key gives true without filling the cache, so the file is asked again on the
        // next call until a value has been stored.
        if (! file.containsKey (SettingsKeys::keyboardShortcutsEnabled))
            return true;

        const bool enabled = file.getBoolValue (SettingsKeys::keyboardShortcutsEnabled, true);
        shortcutsEnabledCache.store (enabled ? 1 : 0, std::memory_order_relaxed);
        return enabled;
    });
}

void setKeyboardShortcutsEnabled (bool enabled)
{
    storeValue (SettingsKeys::keyboardShortcutsEnabled, enabled);
    // Cached only after the store, so an exception while the settings are opened leaves the cached
    // value as it was.
    shortcutsEnabledCache.store (enabled ? 1 : 0, std::memory_order_relaxed);
}

void resetKeyboardShortcutsCache()
{
    shortcutsEnabledCache.store (-1, std::memory_order_relaxed);
}

juce::String makeKeyRemapKey (int slot)
{
    return SettingsKeys::keyRemapPrefix + juce::String (slot);
}

// The array parameter is really a pointer, so its length is not checked: codes must hold
// keySlotCount entries. All slots are saved in one access.
void saveKeyRemaps (const int codes[SettingsKeys::keySlotCount])
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        for (int slot = 0; slot < SettingsKeys::keySlotCount; ++slot)
            file.setValue (makeKeyRemapKey (slot), codes[slot]);

        file.saveIfNeeded();
    });
}

//==============================================================================
void loadMeteringPanelState (int& width, bool& visible, int fallbackWidth)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        width = file.getIntValue (SettingsKeys::meteringPanelW, fallbackWidth);
        visible = file.getBoolValue (SettingsKeys::meteringVisible, false);
    });
}

void saveMeteringPanelState (int width, bool visible)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        file.setValue (SettingsKeys::meteringPanelW, width);
        file.setValue (SettingsKeys::meteringVisible, visible);
        file.saveIfNeeded();
    });
}

bool getLufsVisible()                    { return readBool (SettingsKeys::lufsVisible, false); }
void setLufsVisible (bool visible)       { storeValue (SettingsKeys::lufsVisible, visible); }

// min and max come in as the defaults and stay untouched unless both stored ends are usable: a
// range with one end missing, or from -10 to -10, is ignored as a whole.
void loadLufsScaleRange (float& min, float& max)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        if (! (hasFiniteReal (file, SettingsKeys::lufsScaleMin) && hasFiniteReal (file, SettingsKeys::lufsScaleMax)))
            return;

        const auto storedMin = (float) file.getDoubleValue (SettingsKeys::lufsScaleMin, min);
        const auto storedMax = (float) file.getDoubleValue (SettingsKeys::lufsScaleMax, max);

        // Tested again after the narrowing, since two finite doubles in the right order may be
        // infinite or equal as floats.
        if (std::isfinite (storedMin) && std::isfinite (storedMax) && storedMin < storedMax)
        {
            min = storedMin;
            max = storedMax;
        }
    });
}

void saveLufsScaleRange (float min, float max)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        file.setValue (SettingsKeys::lufsScaleMin, realValue (min));
        file.setValue (SettingsKeys::lufsScaleMax, realValue (max));
        file.saveIfNeeded();
    });
}

void getLufsTarget (float& target)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        if (! hasFiniteReal (file, SettingsKeys::lufsTarget))
            return;

        // Narrowed first: a huge double becomes an infinite float and is refused too.
        const auto stored = (float) file.getDoubleValue (SettingsKeys::lufsTarget, target);
        if (std::isfinite (stored))
            target = stored;
    });
}

void setLufsTarget (float target)        { storeValue (SettingsKeys::lufsTarget, realValue (target)); }

int getLufsStartupUnit()
{
    // -1 means that no usable choice is stored; 0 to 2 are accepted, and a stored 3 gives -1 as
    // well.
    const int unit = readInt (SettingsKeys::lufsStartupUnit, -1);
    return juce::isPositiveAndBelow (unit, 3) ? unit : -1;
}

void setLufsStartupUnit (int unit)       { storeValue (SettingsKeys::lufsStartupUnit, unit); }

int getLastLufsUnit()
{
    return withSettings ([] (juce::PropertiesFile& file)
    {
        // The unit key wins as soon as it exists, even with a bad value: 7 gives 0 and
        // lufsRelative is not asked. Without it, a true lufsRelative counts as unit 1.
        if (file.containsKey (SettingsKeys::lufsUnit))
        {
            const int unit = file.getIntValue (SettingsKeys::lufsUnit, 0);
            return juce::isPositiveAndBelow (unit, 3) ? unit : 0;
        }

        if (file.containsKey (SettingsKeys::lufsRelative))
            return file.getBoolValue (SettingsKeys::lufsRelative, false) ? 1 : 0;

        return 0;
    });
}

void setLufsUnit (int unit)
{
    withSettings ([&] (juce::PropertiesFile& file)
    {
        file.setValue (SettingsKeys::lufsUnit, unit);
        // Keeps the flag in step with the unit. Units 0 and 2 both store false, so the flag alone
        // cannot tell them apart.
        file.setValue (SettingsKeys::lufsRelative, unit == 1);
        file.saveIfNeeded();
    });
}

bool getLufsResetOnPlay()                { return readBool (SettingsKeys::lufsResetOnPlay, false); }
void setLufsResetOnPlay (bool enabled)   { storeValue (SettingsKeys::lufsResetOnPlay, enabled); }

int getGoniometerMode()
{
    const int mode = readInt (SettingsKeys::goniometerMode, 0);
    return mode == 1 ? 1 : 0;
}

void setGoniometerMode (int mode)        { storeValue (SettingsKeys::goniometerMode, mode); }

//==============================================================================
juce::StringArray getRecentReferenceFiles()
{
    auto files = juce::StringArray::fromTokens (readText (SettingsKeys::refRecentFiles), "\n", {});
    // The paths share one text value, one per line. With false, JUCE drops only entries without
    // any character; one made of blanks stays.
    files.removeEmptyStrings (false);
    return files;
}

void setRecentReferenceFiles (const juce::StringArray& files)
{
    juce::StringArray kept (files);
    kept.removeEmptyStrings (false);
    // Keeps the first maxRecentReferenceFiles entries, so the order of the list decides which
    // survive. The count may reach past the end: JUCE limits the range, and a shorter list loses
    // nothing. Empty entries went before this, so they use up no places.
    kept.removeRange (SettingsKeys::maxRecentReferenceFiles, kept.size());
    storeValue (SettingsKeys::refRecentFiles, kept.joinIntoString ("\n"));
}

juce::String getReferenceBrowseFolder()                     { return readText (SettingsKeys::refBrowseDir); }
void setReferenceBrowseFolder (const juce::String& folder)  { storeValue (SettingsKeys::refBrowseDir, folder); }

// Without a stored answer this is false: consent has to be given before it counts.
bool getAnalyticsConsent()                                  { return readBool (SettingsKeys::analyticsConsent, false); }
void setAnalyticsConsent (bool consent)                     { storeValue (SettingsKeys::analyticsConsent, consent); }
juce::String getAnalyticsClientId()                         { return readText (SettingsKeys::analyticsClientId); }
void setAnalyticsClientId (const juce::String& clientId)    { storeValue (SettingsKeys::analyticsClientId, clientId); }

juce::String getLastUpdateCheckDate()                       { return readText (SettingsKeys::lastUpdateCheckDate); }
void setLastUpdateCheckDate (const juce::String& date)      { storeValue (SettingsKeys::lastUpdateCheckDate, date); }
juce::String getLatestKnownVersion()                        { return readText (SettingsKeys::latestKnownVersion); }
void setLatestKnownVersion (const juce::String& version)    { storeValue (SettingsKeys::latestKnownVersion, version); }
