// Feeds bytes to the processor as a host would hand back a project's state. A block that is
// accepted must save a block that is accepted again (a state that cannot be reloaded is lost).

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "processor/OrvantisAudioProcessor.h"

// The processor reads the settings store: give it a home of its own.
extern "C" int LLVMFuzzerInitialize (int*, char***);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::string home = "/tmp/orvantis-fuzz-home-XXXXXX";
    if (::mkdtemp (home.data()) != nullptr)
    {
        ::setenv ("HOME", home.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static auto* processor = new OrvantisAudioProcessor();

    if (size > (size_t) 1 << 24)
        return 0;

    const int before = processor->stateCounter.load();
    processor->setStateInformation (data, (int) size);

    if (processor->stateCounter.load() != before)
    {
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);

        const int accepted = processor->stateCounter.load();
        processor->setStateInformation (saved.getData(), (int) saved.getSize());

        if (processor->stateCounter.load() == accepted)
            std::abort();
    }

    return 0;
}
