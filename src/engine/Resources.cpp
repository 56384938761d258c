/*
 * Turns short slash-separated names into assets: JSON, text and sounds read from files below one
 * root folder, and templates looked up in a registry filled by code. Each file loader checks the
 * path, reads the whole file and then parses it; a failure is logged and comes back as an empty
 * optional or null. Sounds are also kept in the current world's asset cache, so it is asked before
 * the disk. Templates never touch the root: they must be registered before they are loaded, under
 * one mutex.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/World_local.h"
#include "engine/data/DataJson.h"

namespace wr {

namespace {

std::filesystem::path defaultRoot() {
    // If the link cannot be read, FindRoot gets an empty executable path and skips the installed
    // folder.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return Resources::FindRoot(std::getenv("WALLRIDE_RESOURCES"),
                               error ? std::filesystem::path() : executable, WALLRIDE_RESOURCE_DIR);
}

std::filesystem::path& root() {
    // Worked out once, on first use; later changes to the environment variable have no effect.
    // SetRoot also passes through here, then overwrites the result.
    static std::filesystem::path path = defaultRoot();
    return path;
}

struct TemplateRegistry {
    std::mutex Mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Template, std::less<>> Templates;
};

TemplateRegistry& registry() {
    static TemplateRegistry r;
    return r;
}

// A resource path names a file below the root: relative, with no ".." segment and no NUL byte.
bool validPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
        Log::Error("Invalid resource path: " + std::string(path));
        return false;
    }
    size_t start = 0;
    // Whole segments are compared, so "a..b" passes while "a/../b" fails at its second segment.
    // With a trailing slash, start equals the size and the last segment is empty, which is
    // allowed.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..") {
            Log::Error("Invalid resource path: " + std::string(path));
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Contents of a regular file below the root; none (with "Resource not found: <path>") otherwise.
std::optional<std::string> readFile(std::string_view path, const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            // Tests the input stream, not `text`: inserting an empty file sets the fail bit on
            // `text`, yet it must come back as an empty string.
            if (in.good() || in.eof())
                return std::move(text).str();
        }
    }
    Log::Error("Resource not found: " + std::string(path));
    return std::nullopt;
}

} // namespace

std::filesystem::path Resources::FindRoot(const char* environment, const std::filesystem::path& executable,
                                          const std::filesystem::path& sourceTree) {
    // A non-empty override wins without a check that the folder exists.
    if (environment && *environment)
        return environment;
    if (!executable.empty()) {
        // For example, /usr/bin/game gives /usr/share/wallride. The folder counts only if it holds
        // a Data directory.
        const std::filesystem::path installed =
            (executable.parent_path() / ".." / "share" / "wallride").lexically_normal();
        std::error_code error;
        if (std::filesystem::is_directory(installed / "Data", error))
            return installed;
    }
    return sourceTree;
}

void Resources::SetRoot(const std::filesystem::path& newRoot) {
    root() = newRoot;
}

const std::filesystem::path& Resources::Root() {
    return root();
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(std::string_view path) {
    if (!validPath(path))
        return std::nullopt;
    auto text = readFile(path, root() / (std::string(path) + ".json"));
    if (!text)
        return std::nullopt;
    try {
        return data::ParseJson(*text);
    } catch (const data::DataError& e) {
        Log::Error("Resource " + std::string(path) + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

std::vector<std::string> Resources::AssetsIn(std::string_view folder) {
    std::vector<std::string> paths;
    if (!validPath(folder))
        return paths;
    std::error_code ec;
    // A missing folder sets `ec` and gives an empty list. Extensions are dropped, so the results
    // can go straight to LoadJson.
    for (const auto& entry : std::filesystem::directory_iterator(root() / std::string(folder), ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            paths.push_back(std::string(folder) + "/" + entry.path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::string> Resources::LoadText(std::string_view relativeFile) {
    if (!validPath(relativeFile))
        return std::nullopt;
    return readFile(relativeFile, root() / std::string(relativeFile));
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) {
    // The key includes the type, which is what makes this cast valid.
    if (auto hit = cached(path, typeid(AudioClip)))
        return std::static_pointer_cast<const AudioClip>(hit);
    if (!validPath(path))
        return nullptr;
    auto bytes = readFile(path, root() / (std::string(path) + ".wav"));
    if (!bytes)
        return nullptr;
    std::string error;
    std::shared_ptr<const AudioClip> clip = AudioClip::FromWav(std::string(path), *bytes, error);
    if (!clip) {
        Log::Error("Resource " + std::string(path) + " is not a sound: " + error);
        return nullptr;
    }
    // Only successes are stored, so a failed sound is read and logged again on each call.
    store(path, typeid(AudioClip), clip);
    return clip;
}

void Resources::RegisterTemplate(std::string path, Template::Builder builder) {
    TemplateRegistry& r = registry();
    std::lock_guard lock(r.Mutex);
    // Must copy `path` before the next line moves it into the key.
    Template entry(path, std::move(builder));
    r.Templates.insert_or_assign(std::move(path), std::move(entry));
}

std::shared_ptr<TemplateRequest> Resources::LoadTemplateAsync(std::string_view path) {
    auto request = std::make_shared<TemplateRequest>();
    // The path is copied because the caller's view may be gone when the posted function runs. A
    // template that is not found still ends with IsDone true, and Asset null.
    World::Current().Post([request, path = std::string(path)] {
        request->Asset = LoadTemplate(path);
        request->IsDone = true;
    });
    return request;
}

const Template* Resources::LoadTemplate(std::string_view path) {
    {
        TemplateRegistry& r = registry();
        std::lock_guard lock(r.Mutex);
        // Map nodes do not move, so the returned pointer survives other registrations; registering
        // the same path again assigns into the same entry.
        if (auto it = r.Templates.find(path); it != r.Templates.end())
            return &it->second;
    }
    Log::Error("Resource not found: " + std::string(path));
    return nullptr;
}

bool Resources::HasTemplate(std::string_view path) {
    TemplateRegistry& r = registry();
    std::lock_guard lock(r.Mutex);
    // Unlike LoadTemplate, a miss here logs nothing.
    return r.Templates.find(path) != r.Templates.end();
}

namespace {
std::string cacheKey(std::string_view path, const std::type_info& type) {
    // One path can hold an entry per type, as in "a/b|" followed by the type's name.
    std::string key(path);
    key += '|';
    key += type.name();
    return key;
}
} // namespace

std::shared_ptr<const void> Resources::cached(std::string_view path, const std::type_info& type) {
    World* world = World::CurrentOrNull();
    // Without a world nothing is cached: lookups miss and store does nothing, so the sound is
    // loaded on every call.
    if (!world)
        return nullptr;
    auto& cache = WorldInternals::Assets(*world);
    auto it = cache.find(cacheKey(path, type));
    return it != cache.end() ? it->second : nullptr;
}

void Resources::store(std::string_view path, const std::type_info& type, std::shared_ptr<const void> asset) {
    if (World* world = World::CurrentOrNull())
        WorldInternals::Assets(*world).insert_or_assign(cacheKey(path, type), std::move(asset));
}

} // namespace wr
