// A material record and a post-processing profile as the start reads them: the first byte picks which.
#include <string>

#include "FuzzInput.h"
#include "engine/Rendering.h"
#include "game/presentation/PostProcessProfileAsset.h"
#include "game/profile/ConfigError.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/MaterialAsset.h"

// Overwrites one asset in the private resource copy, reads it back through the required-asset
// reader and restores it; a ConfigError is an accepted outcome, and any other exception escapes to
// the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    wr::fuzz::ResourceCopy& resources = wr::fuzz::ResourceCopy::Get();
    // An even byte picks the material, so 4 reads the brick and 7 the profile; a one-byte input
    // writes an empty file.
    const bool material = data[0] % 2 == 0;
    const std::string path = material ? "Materials/Track/brick" : "PostProcessing/Profile-1";
    resources.Write(path, wr::fuzz::Text(data + 1, size - 1));
    try {
        if (material)
            wr::ReadRequiredAsset<wr::Material>(path);
        else
            wr::ReadRequiredAsset<wr::PostProcessProfile>(path);
    } catch (const wr::ConfigError&) {
    }
    // Also reached after a ConfigError, so the next input starts from the shipped text.
    resources.Restore(path);
    wr::Log::Clear();
    return 0;
}
