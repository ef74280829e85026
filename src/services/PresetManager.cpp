#include "services/PresetManager.h"

#include <algorithm>

#include "io/RegularFileInputStream.h"
#include "io/XmlGate.h"
#include "state/DisplaySchema.h"
#include "state/ParameterRepair.h"
#include "state/StateIds.h"

namespace
{
    const juce::Identifier presetTag { "Preset" };
    const juce::String presetExtension { ".xml" };
    const juce::String initName { "Init" };

    /** The analyser's FFT keys: a preset without them leaves the analyser's own settings alone. */
    const juce::Identifier* const fftKeys[] { &StateIds::fftOrder, &StateIds::overlapFactor, &StateIds::curveDecay,
                                              &StateIds::slope, &StateIds::smoothing };

    juce::ValueTree withoutPresetName (const juce::ValueTree& display)
    {
        if (! display.hasProperty (StateIds::presetName))
            return display;
        auto copy = display.createCopy();
        copy.removeProperty (StateIds::presetName, nullptr);
        return copy;
    }

    /** The file parsed when it is a regular file that passes the XML gate; null otherwise. A FIFO or
        a device in the preset folder must not block the message thread on its open. */
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
    {
        const auto limit = XmlGate::stateLimits.maxBytes;
        auto stream = RegularFileInputStream::open (file);
        if (stream == nullptr || stream->getTotalLength() > (juce::int64) limit)
            return nullptr;

        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock (bytes, (ssize_t) limit + 1);
        return XmlGate::parse (bytes, XmlGate::stateLimits);
    }

    juce::File findPresetFolder()
    {
        const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        if (appData == juce::File())
            return {};
        return appData.getChildFile ("Quillmarsh").getChildFile ("Orvantis").getChildFile ("Presets");
    }
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : parameters (state),
      presetFolder (findPresetFolder())
{
    if (presetFolder != juce::File() && ! presetFolder.isDirectory())
        presetFolder.createDirectory();

    lastSavedDisplay = makeDefaultDisplayState();

    for (auto* parameter : parameters.processor.getParameters())
        parameter->addListener (this);
}

PresetManager::~PresetManager()
{
    for (auto* parameter : parameters.processor.getParameters())
        parameter->removeListener (this);
}

void PresetManager::parameterValueChanged (int, float)
{
    dirty.store (true);
}

void PresetManager::parameterGestureChanged (int, bool) {}

//==============================================================================
juce::Array<PresetInfo> PresetManager::getPresetList() const
{
    juce::Array<PresetInfo> list;
    if (! presetFolder.isDirectory())
        return list;

    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension))
        list.add ({ file.getFileNameWithoutExtension(), file });

    // Names that differ only in case still come in a fixed order.
    std::sort (list.begin(), list.end(), [] (const PresetInfo& a, const PresetInfo& b)
    {
        const int order = a.name.compareIgnoreCase (b.name);
        return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
    });
    return list;
}

juce::File PresetManager::getPresetFile (const juce::String& trimmedName) const
{
    return presetFolder.getChildFile (trimmedName + presetExtension);
}

bool PresetManager::isInPresetFolder (const juce::File& file) const
{
    return presetFolder != juce::File() && file.getParentDirectory() == presetFolder;
}

//==============================================================================
bool PresetManager::savePreset (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    const auto parameterCopy = parameters.copyState();
    const auto display = getDisplayState ? withoutPresetName (getDisplayState()) : makeDefaultDisplayState();

    juce::XmlElement preset (presetTag);
    if (parameterCopy.isValid())
        if (auto xml = parameterCopy.createXml())
            preset.addChildElement (xml.release());
    if (display.isValid())
        if (auto xml = display.createXml())
            preset.addChildElement (xml.release());

    // The name is the user's text: a separator, a step up or an absolute path in it must not take
    // the file out of the preset folder.
    const auto target = getPresetFile (trimmed);
    if (! isInPresetFolder (target) || ! writePresetFile (preset, target))
        return false;

    currentPresetName = trimmed;
    takeAsSaved (display);
    return true;
}

bool PresetManager::writePresetFile (const juce::XmlElement& preset, const juce::File& target) const
{
    if (! presetFolder.isDirectory() && ! presetFolder.createDirectory())
        return false;
    if (target.isDirectory())
        return false;

    // Written beside the target and moved over it only when complete: a failed save leaves the
    // old preset (or none) and no partial file.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        preset.writeTo (out, juce::XmlElement::TextFormat());
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().replaceFileIn (target);
}

//==============================================================================
bool PresetManager::loadPreset (const PresetInfo& preset)
{
    const auto root = readPresetXml (preset.file);
    if (root == nullptr)
        return false;

    const bool parametersFound = replaceParameters (*root);
    const auto merged = mergeOverDefaults (*root);

    if (applyDisplayState)
        applyDisplayState (merged);

    currentPresetName = preset.name;
    // What the views show after the apply, which clamps and drops what they cannot take: a preset
    // that was just loaded must not count as modified.
    takeAsSaved (getDisplayState ? getDisplayState() : merged);
    return parametersFound;
}

bool PresetManager::replaceParameters (const juce::XmlElement& root)
{
    const auto* xml = root.getChildByName (parameters.state.getType());
    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // Found ignoring case, but kept under the state's own type, which project saves look for.
    if (tree.getType() != parameters.state.getType())
    {
        juce::ValueTree renamed (parameters.state.getType());
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    parameters.replaceState (tree);
    ParameterRepair::restoreNonFiniteParametersToDefault (parameters);

    if (onParametersLoaded)
        onParametersLoaded();
    return true;
}

juce::ValueTree PresetManager::mergeOverDefaults (const juce::XmlElement& root)
{
    auto merged = makeDefaultDisplayState();

    const auto* xml = root.getChildByName (StateIds::display);
    const auto display = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    if (! display.isValid())
        return merged;

    // A real that is not a finite number counts as absent: the default stays, and an FFT key
    // goes like one the file lacks.
    for (int i = 0; i < display.getNumProperties(); ++i)
    {
        const auto key = display.getPropertyName (i);
        if (! DisplaySchema::isNonFiniteReal (key, display.getProperty (key)))
            merged.setProperty (key, display.getProperty (key), nullptr);
    }

    for (auto* key : fftKeys)
        if (! display.hasProperty (*key) || DisplaySchema::isNonFiniteReal (*key, display.getProperty (*key)))
            merged.removeProperty (*key, nullptr);

    return merged;
}

//==============================================================================
bool PresetManager::deletePreset (const PresetInfo& preset)
{
    const auto& file = preset.file;
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.exists())
        return false;

    // Only preset files: the entry is a plain value anyone can fill in.
    if (! isInPresetFolder (file) || ! file.deleteFile())
        return false;

    if (preset.name == currentPresetName)
    {
        currentPresetName = initName;
        lastSavedDisplay = getShownOrDefaultDisplay();
    }
    return true;
}

void PresetManager::initialisePreset()
{
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    const auto defaults = makeDefaultDisplayState();
    if (applyDisplayState)
        applyDisplayState (defaults);

    currentPresetName = initName;
    takeAsSaved (getDisplayState ? getDisplayState() : defaults);
}

void PresetManager::setCurrentPresetName (const juce::String& name)
{
    currentPresetName = name.isEmpty() ? initName : name;
    if (getDisplayState)
        lastSavedDisplay = getDisplayState();
    dirty.store (false);
}

//==============================================================================
bool PresetManager::isDirty() const
{
    if (dirty.load())
        return true;

    if (! getDisplayState || ! lastSavedDisplay.isValid())
        return false;

    const auto current = getDisplayState();
    if (current == lastSavedDisplay)
        return false;
    return ! (current.isValid() && current.isEquivalentTo (lastSavedDisplay));
}

void PresetManager::takeAsSaved (juce::ValueTree display)
{
    lastSavedDisplay = std::move (display);
    dirty.store (false);
}

juce::ValueTree PresetManager::getShownOrDefaultDisplay() const
{
    return getDisplayState ? getDisplayState() : makeDefaultDisplayState();
}
