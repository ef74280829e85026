/*
 * Constructs one shared object that opens the three libraries with dlopen and looks up each listed
 * function by name; a single missing symbol leaves `loaded` false.
 */
#include "ui/reference/FfmpegLibrary.h"

#include <dlfcn.h>

#include <string>

namespace
{
    // Stem "avutil" with major version 7 gives "libavutil.so.7"; null when it cannot be opened.
    void* openLibrary (const char* stem, int majorVersion)
    {
        const auto name = std::string ("lib") + stem + ".so." + std::to_string (majorVersion);
        return dlopen (name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
}

const FfmpegLibrary& FfmpegLibrary::get()
{
    static const FfmpegLibrary library;
    return library;
}

FfmpegLibrary::FfmpegLibrary()
{
    void* const handles[] = { openLibrary ("avformat", LIBAVFORMAT_VERSION_MAJOR),
                              openLibrary ("avcodec", LIBAVCODEC_VERSION_MAJOR),
                              openLibrary ("avutil", LIBAVUTIL_VERSION_MAJOR) };

    const auto find = [&handles] (const char* name) -> void*
    {
        // Null handles are skipped because glibc's dlsym takes null as RTLD_DEFAULT and would
        // search the whole process instead.
        for (auto* handle : handles)
            if (handle != nullptr)
                if (auto* symbol = dlsym (handle, name))
                    return symbol;
        return nullptr;
    };

    loaded = true;
#define ORVANTIS_FFMPEG_RESOLVE(name)                                      \
    name = reinterpret_cast<decltype (&::name)> (find (#name));            \
    loaded = loaded && name != nullptr;
    ORVANTIS_FFMPEG_FUNCTIONS (ORVANTIS_FFMPEG_RESOLVE)
#undef ORVANTIS_FFMPEG_RESOLVE
}
