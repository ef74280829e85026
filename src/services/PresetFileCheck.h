#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** What a preset file may hold before JUCE's XML parser sees it. That parser trusts its input (it
    loops for ever on a processing instruction followed by text inside an element, recurses once
    per nesting level and reads past a cut-off UTF-8 sequence or character reference), while a
    preset is only ever a small tree of elements with attributes. So a file passes only when it is
    exactly that: strict UTF-8 without NUL, an optional XML declaration, one root element nested
    at most a few levels deep, names of ASCII letters, digits and "_.:-", quoted attribute values
    without "<", no repeated attribute, only the predefined and numeric character references, and
    no comment, CDATA section, document type or processing instruction. Any thread (pure). */
namespace PresetFileCheck
{
    /** Larger files are no presets of this program (one is about 2 kB). */
    inline constexpr size_t maxFileBytes = (size_t) 1 << 20;
    inline constexpr int maxDepth = 16;

    /** Whether the bytes are a document of the form above. */
    bool isPlainElementDocument (const void* data, size_t sizeInBytes);

    /** Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing beyond
        U+10FFFF, no sequence cut short. */
    bool isValidUtf8 (const void* data, size_t sizeInBytes) noexcept;

    /** The file parsed by JUCE when it is small enough and passes the check; null otherwise. */
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);
}
