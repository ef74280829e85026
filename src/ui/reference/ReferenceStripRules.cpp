/*
 * Decides the strip's rules without keeping state: which paths may load, how a loop fits a file,
 * what gain matches two loudness values, and how names and levels read. The file checks also ask
 * the disk; the two yes/no functions at the end share checkFile with the panel's load, so their
 * answers agree.
 */
#include "ui/reference/ReferenceStripRules.h"

#include <cmath>

#include "io/RegularFileInputStream.h"
#include "services/SettingsStore.h"

namespace ReferenceStrip
{
namespace
{
bool hasSupportedExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension.isEmpty() || extension == ".")
        return false;

    // The separator stops partial matches: .wa gives "*.wa;", which "*.wav;" does not contain. The
    // last pattern has no separator, hence endsWith. The extension is lowered, so the filter must
    // be lower case.
    const auto pattern = "*" + extension;
    return fileFilter.contains (pattern + ";") || fileFilter.endsWith (pattern);
}
} // namespace

FileCheck checkFile (const juce::String& path)
{
    if (path.isEmpty())
        return FileCheck::emptyPath;

    if (! juce::File::isAbsolutePath (path))
        return FileCheck::notFound;

    const juce::File file (path);
    if (! file.exists() || file.isDirectory())
        return FileCheck::notFound;

    if (! isRegularFile (file) || ! hasSupportedExtension (file))
        return FileCheck::unsupported;

    return FileCheck::loadable;
}

// A loop under the minimum, reversed ones included, becomes 20 s or the whole file if shorter. For
// a 60 s file, 50 to 50.5 gets length 20 and start min(60 - 20, 50) = 40, giving 40 to 60.
LoopRange fitLoopToFile (double start, double end, double duration)
{
    if (! std::isfinite (duration) || duration <= 0.0)
        return { 0.0, 0.0 };

    if (! std::isfinite (start))
        start = 0.0;
    if (! std::isfinite (end))
        end = start;

    const double minLength = std::min (duration, 1.0);
    const double maxLength = std::min (duration, 60.0);
    const double length = end - start;
    const double newLength = length < minLength ? std::min (maxLength, 20.0) : std::min (maxLength, length);
    const double newStart = start < 0.0 ? 0.0 : std::min (duration - newLength, start);
    return { newStart, newStart + newLength };
}

// At -9 LUFS against a mix at -14 the offset is -14 - (-9) = -5 dB before clamping. Values of -100
// or less count as no measurement.
std::optional<float> computeMatchOffset (float referenceLufs, float mixLufs)
{
    if (! std::isfinite (referenceLufs) || ! std::isfinite (mixLufs) || referenceLufs <= -100.0f || mixLufs <= -100.0f)
        return std::nullopt;

    return juce::jlimit (-maxMatchOffsetDb, maxMatchOffsetDb, mixLufs - referenceLufs);
}

juce::String fileNameOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
}

juce::String makeFileNameLabel (const juce::String& path)
{
    if (path.isEmpty())
        return noFileLabel;

    const auto name = fileNameOf (path);
    // 23 characters or more become 19 plus three dots; 22 still fit whole.
    return name.length() >= 23 ? name.substring (0, 19) + "..." : name;
}

juce::StringArray withRecentFile (juce::StringArray list, const juce::String& path)
{
    // Removed before inserting, so a reopened file moves to the front instead of appearing twice.
    list.removeString (path, false);
    list.insert (0, path);
    while (list.size() > SettingsKeys::maxRecentReferenceFiles)
        list.remove (list.size() - 1);
    return list;
}

juce::String formatTrimDb (float dB)
{
    return juce::String (dB, 1) + " dB";
}
} // namespace ReferenceStrip

bool isSupportedAudioFile (const juce::String& path)
{
    return ReferenceStrip::checkFile (path) == ReferenceStrip::FileCheck::loadable;
}

bool containsSupportedAudioFile (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isSupportedAudioFile (path))
            return true;
    return false;
}
