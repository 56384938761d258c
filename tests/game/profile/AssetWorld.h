#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TempDir.h"
#include "engine/World.h"

namespace wr::test {

// A fresh program start over a resource root of its own: write the data files, then Start() the world.
// The previous resource root comes back afterwards.
class AssetWorld {
public:
    AssetWorld() : previousRoot(Resources::Root()) {}
    ~AssetWorld() {
        world.reset();
        Resources::SetRoot(previousRoot);
    }

    // Writes a resource file, path relative to the root ("Data/GameData.json").
    void Write(const std::filesystem::path& relative, std::string_view text) const {
        dir.Write(relative, text);
    }

    // Copies a whole resource tree (the shipped one, say) under the root, to change a file or two of it.
    void CopyFrom(const std::filesystem::path& root) const {
        std::filesystem::copy(root, dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void Remove(const std::filesystem::path& relative) const {
        std::filesystem::remove(dir.Path() / relative);
    }

    World& Start(uint64_t seed = 7) { return StartAt(dir.Path(), seed); }
    // The same over another root, e.g. the shipped resources.
    World& StartAt(const std::filesystem::path& root, uint64_t seed = 7) {
        world.reset();
        WorldOptions options;
        options.ResourceRoot = root;
        options.Seed = seed;
        world = std::make_unique<World>(std::move(options));
        Log::Clear();
        return *world;
    }

private:
    TempDir dir;
    std::filesystem::path previousRoot;
    std::unique_ptr<World> world;
};

// The shipped resource tree copied under a root of its own, for a world that is already running:
// change a file or two with Write, then Use() the copy before the world loads those assets. The previous
// resource root comes back afterwards.
class ResourceCopy {
public:
    ResourceCopy() : previousRoot(Resources::Root()) {
        std::filesystem::copy(previousRoot, dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    ~ResourceCopy() { Resources::SetRoot(previousRoot); }
    ResourceCopy(const ResourceCopy&) = delete;
    ResourceCopy& operator=(const ResourceCopy&) = delete;

    // Writes a resource file, path relative to the root ("Data/GameData.json").
    void Write(const std::filesystem::path& relative, std::string_view text) const {
        dir.Write(relative, text);
    }
    void Use() const { Resources::SetRoot(dir.Path()); }

private:
    std::filesystem::path previousRoot;
    TempDir dir;
};

} // namespace wr::test
