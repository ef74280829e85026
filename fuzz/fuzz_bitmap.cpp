// Feeds bytes to the background picture's bitmap decoder (PNG, JPEG, GIF by content).

#include <cstdint>
#include <cstdlib>

#include "ui/look/BitmapDecoder.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto image = BitmapDecoder::decode (data, size);

    if (image.isValid() && (image.getWidth() <= 0 || image.getHeight() <= 0))
        std::abort();

    return 0;
}
