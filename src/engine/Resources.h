#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace wr {

class GameObject;
class Transform;
struct AudioClip;

// An object template ("prefab"): a builder that makes a fresh object hierarchy. Built by content code
// and registered under a resource path; Instantiate() runs the builder and wakes the new objects.
class Template {
public:
    using Builder = std::function<GameObject&()>;
    Template(std::string path, Builder build) : path(std::move(path)), build(std::move(build)) {}
    const std::string& Path() const { return path; }
    GameObject& Build() const { return build(); }

private:
    std::string path;
    Builder build;
};

// A template loading in the background (Resources::LoadTemplateAsync): IsDone turns true at the start of
// a later frame, with Asset the template or null (error logged) when none has the path.
struct TemplateRequest {
    bool IsDone = false;
    const Template* Asset = nullptr;
};

// Resources by path. Data assets are JSON files under the resource root: "Data/GameData" is
// <root>/Data/GameData.json. Templates are registered in code under their resource paths.
// A missing or malformed resource logs an error naming the path and yields none; nothing throws.
class Resources {
public:
    // The folder holding the resource files; defaults to FindRoot's answer for this process.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // The default root: `environment` ($WALLRIDE_RESOURCES) when it is set and not empty; else, for an
    // installed program (<prefix>/bin/wallride), <prefix>/share/wallride when it holds a Data folder;
    // else `sourceTree`, the resources/ of the tree it was built from (a program run from its build folder).
    static std::filesystem::path FindRoot(const char* environment, const std::filesystem::path& executable,
                                          const std::filesystem::path& sourceTree);

    // Parsed JSON of a data asset, read from disk on every call; none (with an error logged) when the
    // file is missing or does not parse (data::ParseJson: nested beyond data::MaxJsonDepth, a number
    // beyond a double and a byte that is not UTF-8 do not parse either).
    static std::optional<nlohmann::ordered_json> LoadJson(std::string_view path);
    // The paths of the data assets directly in a folder ("Materials" gives "Materials/tube_steel", ...),
    // sorted by name: the order in which the folder's assets load. Empty when the folder is missing.
    static std::vector<std::string> AssetsIn(std::string_view folder);
    // Raw text of a resource file (path relative to the root, extension included).
    static std::optional<std::string> LoadText(std::string_view relativeFile);

    // A typed data asset, parsed once per engine world by `from_json(const ordered_json&, T&)` and cached.
    // Null (with an error naming the path) when missing or when the JSON does not fit T.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path);

    // A sound clip: "Sounds/coin_1" is <root>/Sounds/coin_1.wav (16-bit PCM), read once per engine world
    // and cached. Null (with an error naming the path) when the file is missing or is not such a sound.
    static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);

    static void RegisterTemplate(std::string path, Template::Builder builder);
    // The template registered under the path; null with an error "Resource not found: <path>" logged.
    static const Template* LoadTemplate(std::string_view path);
    static bool HasTemplate(std::string_view path);
    // Looks the template up in the background: the request is done at the start of the next frame. Wait
    // for it in a routine (WaitUntil on IsDone).
    static std::shared_ptr<TemplateRequest> LoadTemplateAsync(std::string_view path);

private:
    // The cache is keyed by path and type, so one path read as two types gives two entries.
    static std::shared_ptr<const void> cached(std::string_view path, const std::type_info& type);
    static void store(std::string_view path, const std::type_info& type, std::shared_ptr<const void> asset);
};

template <class T>
std::shared_ptr<const T> Resources::Load(std::string_view path) {
    if (auto hit = cached(path, typeid(T)))
        return std::static_pointer_cast<const T>(hit);
    auto json = LoadJson(path);
    if (!json)
        return nullptr;
    try {
        auto asset = std::make_shared<T>();
        from_json(*json, *asset);
        store(path, typeid(T), asset);
        return asset;
    } catch (const std::exception& e) {
        Log::Error("Resource " + std::string(path) + " does not fit its type: " + e.what());
        return nullptr;
    }
}

} // namespace wr
