// The stored profile as the game reads it at start: parsed, checked, written back.
#include <string>

#include "FuzzInput.h"
#include "engine/data/DataJson.h"
#include "game/profile/ProfileData.h"
#include "game/profile/ProfileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wr::Log::SetEcho(false);
    const std::string text(wr::fuzz::Text(data, size));
    std::string error;
    if (auto profile = wr::ProfileData::FromJson(text, &error)) {
        wr::ProfileManager::CheckStored(*profile);
        const std::string written = profile->ToJson();
        // What the game writes it reads again.
        if (!wr::ProfileData::FromJson(written, &error))
            __builtin_trap();
    }
    wr::Log::Clear();
    return 0;
}
