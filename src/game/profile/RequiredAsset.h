#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Resources.h"
#include "engine/data/DataJson.h"
#include "game/profile/ConfigError.h"

namespace wr {

// A data asset the game cannot run without (tuning, layouts, presets, materials), read by resource path
// with `from_json(const data::Json&, T&)`. A missing file, malformed JSON or a member that does not fit
// logs and throws ConfigError naming the file and the member:
// "Data/CarTuning: turnSpeed: must be a number, not string".
template <class T>
T ReadRequiredAsset(std::string_view path);

// The same, read once per engine world and shared.
template <class T>
std::shared_ptr<const T> RequireAsset(std::string_view path);

namespace detail {
[[noreturn]] inline void FailAsset(std::string_view path, const std::string& what) {
    const std::string message = std::string(path) + ": " + what;
    Log::Error("Broken data asset " + message);
    throw ConfigError(message);
}
} // namespace detail

template <class T>
T ReadRequiredAsset(std::string_view path) {
    const auto text = Resources::LoadText(std::string(path) + ".json");
    if (!text)
        detail::FailAsset(path, "the file " + std::string(path) + ".json is missing");
    data::Json json;
    try {
        json = data::ParseJson(*text);
    } catch (const data::DataError& e) {
        detail::FailAsset(path, std::string("not valid JSON: ") + e.what());
    }
    T asset{};
    try {
        from_json(json, asset);
    } catch (const std::exception& e) {
        detail::FailAsset(path, e.what());
    }
    return asset;
}

template <class T>
std::shared_ptr<const T> RequireAsset(std::string_view path) {
    static PerWorld<std::map<std::string, std::shared_ptr<const T>, std::less<>>> loaded;
    if (auto it = loaded->find(path); it != loaded->end())
        return it->second;
    auto asset = std::make_shared<const T>(ReadRequiredAsset<T>(path));
    loaded->emplace(std::string(path), asset);
    return asset;
}

} // namespace wr
