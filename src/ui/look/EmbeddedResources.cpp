/*
 * Looks up embedded bytes by name and turns any unusable result into the default one.
 */
#include "ui/look/EmbeddedResources.h"

#include <BinaryData.h>

EmbeddedResource findEmbeddedResource (const char* name) noexcept
{
    EmbeddedResource resource;
    resource.data = BinaryData::getNamedResource (name, resource.size);

    if (! resource.isPresent())
        return {};

    return resource;
}
