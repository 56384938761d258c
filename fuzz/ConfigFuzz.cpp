// Each data asset of resources/Data as the start reads it: the first byte picks the asset, the rest is its
// file. The configuration assets go through the start's whole check; the tuning and layout files through
// their readers, which check every member and range.
#include <functional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/AutopilotTuning.h"
#include "content/CarPaints.h"
#include "content/ParticlePresets.h"
#include "content/Sounds.h"
#include "content/UiLayout.h"
#include "game/presentation/MaterialsContainer.h"
#include "game/profile/CarTuning.h"
#include "game/profile/CarsData.h"
#include "game/profile/ConfigError.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/ConfigCheck.h"
#include "game/track/TubesData.h"

namespace {

struct Asset {
    const char* Path;
    std::function<void()> Read;
};

template <class T>
Asset readerOf(const char* path) {
    return {path, [path] { wr::ReadRequiredAsset<T>(path); }};
}

const std::vector<Asset>& assets() {
    static const std::vector<Asset> all = {
        {wr::GameData::Path, [] { wr::CheckConfiguration(); }},
        {wr::CarsData::Path, [] { wr::CheckConfiguration(); }},
        {wr::ContentData::Path, [] { wr::CheckConfiguration(); }},
        {wr::TubesData::Path, [] { wr::CheckConfiguration(); }},
        readerOf<wr::CarTuning>(wr::CarTuning::Path),
        readerOf<wr::content::UiLayout>(wr::content::UiLayout::Path),
        readerOf<wr::content::ParticlePresets>(wr::content::ParticlePresets::Path),
        readerOf<wr::content::CarPaints>(wr::content::CarPaints::Path),
        readerOf<wr::AutopilotTuning>(wr::AutopilotTuning::Path),
        readerOf<wr::content::SoundsData>(wr::content::SoundsData::Path),
        readerOf<wr::MaterialsContainer>(wr::MaterialsContainer::Path),
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    wr::fuzz::ResourceCopy& resources = wr::fuzz::ResourceCopy::Get();
    const Asset& asset = assets()[data[0] % assets().size()];
    resources.Write(asset.Path, wr::fuzz::Text(data + 1, size - 1));
    try {
        asset.Read();
    } catch (const wr::ConfigError&) {
        // A broken asset stops the start: the expected outcome for most inputs.
    }
    resources.Restore(asset.Path);
    wr::Log::Clear();
    return 0;
}
