#include <string>

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ProfileManager.h"

namespace wr {
namespace {

// A player's profile with `entries` detail counts under distinct keys, in a scattered order: about 22
// bytes per entry, so 450,000 entries make a stored text of about 10 MB.
ProfileData profileWithDetails(int64_t entries) {
    ProfileData profile = ProfileData::CreateDefault(1);
    profile.DetailsNumber.reserve(size_t(entries));
    for (int64_t i = 0; i < entries; ++i)
        profile.DetailsNumber[DetailsKey(int32_t((i * 7919) % 10000019))] = int32_t(i % 1000000);
    return profile;
}

// Loading at start-up: the stored text read from the settings store, parsed and checked
// (ProfileManager::LoadFromLocal), over the shipped configuration assets.
void BM_ProfileLoad(benchmark::State& state) {
    Log::SetEcho(false);
    World world{WorldOptions{}};
    const std::string text = profileWithDetails(state.range(0)).ToJson();
    Settings::SetString(ProfileManager::SettingsKey, text);
    for (auto _ : state) {
        ProfileData profile = ProfileManager::LoadFromLocal();
        benchmark::DoNotOptimize(profile.DetailsNumber.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["MB"] = double(text.size()) / 1e6;
}

// One save: the profile written in its stored form and committed to the settings store.
void BM_ProfileSave(benchmark::State& state) {
    Log::SetEcho(false);
    World world{WorldOptions{}};
    Settings::SetString(ProfileManager::SettingsKey, profileWithDetails(state.range(0)).ToJson());
    ProfileManager::Load();
    size_t bytes = 0;
    for (auto _ : state) {
        ProfileManager::Save(true);
        bytes = ProfileManager::Data()->ToJson().size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

// Parsing and writing alone, without the store.
void BM_ProfileFromJson(benchmark::State& state) {
    const std::string text = profileWithDetails(state.range(0)).ToJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileData::FromJson(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
void BM_ProfileToJson(benchmark::State& state) {
    const ProfileData profile = profileWithDetails(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.ToJson());
}

BENCHMARK(BM_ProfileLoad)->Arg(1000)->Arg(100000)->Arg(450000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileSave)->Arg(1000)->Arg(100000)->Arg(450000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileFromJson)->Arg(100000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileToJson)->Arg(100000)->Arg(450000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wr
