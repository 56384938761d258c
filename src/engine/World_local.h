#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/World.h"

namespace wr {

// The inside of a world that other engine code works with: its clocks (Time reads them, physics
// compares frame counts), the cache of typed data assets (Resources) and template builds (Instantiate,
// scene loads). Not for game code.
struct WorldInternals {
    using AssetMap = std::map<std::string, std::shared_ptr<const void>, std::less<>>;

    static World::Clock& Clocks(World& world) { return world.clock; }
    static AssetMap& Assets(World& world) { return world.assets; }
    // Components added between the two calls wake when the outermost build ends.
    static void BeginBuild(World& world) { world.beginBuild(); }
    static void EndBuild(World& world) { world.endBuild(); }
    static bool Building(const World& world) { return world.building(); }
};

} // namespace wr
