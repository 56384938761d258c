// A sound file as the game decodes it, and a decoded clip written and decoded again.
#include <string>

#include "FuzzInput.h"
#include "engine/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto clip = wr::AudioClip::FromWav("fuzz", wr::fuzz::Text(data, size), error)) {
        const std::string written = clip->ToWav();
        if (!wr::AudioClip::FromWav("again", written, error))
            __builtin_trap();
    }
    return 0;
}
