#pragma once

/** One of the program's embedded byte blocks (fonts, theme pictures, the logo), found by name. */
struct EmbeddedResource
{
    const char* data = nullptr;
    int size = 0;

    /** A null pointer or a size of 0 or less counts as absent. */
    bool isPresent() const noexcept { return data != nullptr && size > 0; }
};

/** The resource of that name through BinaryData::getNamedResource: only the hash of the name
    decides; a null, empty or unknown name gives an absent resource. Any thread. */
EmbeddedResource findEmbeddedResource (const char* name) noexcept;
