#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/data/DataJson.h"

namespace wr {

// A configuration asset the game cannot run with: its resource path, the member as it is written in
// the file ("UpgradesInfo[2].LevelsInfo[3].Count"; empty for the file as a whole) and what is wrong.
struct ConfigProblem {
    std::string File;
    std::string Member;
    std::string Message;

    // "Data/ContentData: UpgradesInfo[2].LevelsInfo[3].Count is missing".
    std::string ToString() const;
};

// Reads every configuration asset from the resource folder ("Data/CarsData", "Data/GameData",
// "Data/ContentData", "Data/Tubes") and checks what the game relies on: each file exists and is JSON;
// the members the game reads are present with the right kinds; names and ids that other records use
// exist (every upgrade has a table with a price for each level, StartCarId and every car named by a price,
// a reward or the carousel is in the catalogue, layouts use known obstacle and bonus ids, icons exist for
// the names missions show). Returns the first problem found, none when every asset is sound. Logs
// nothing and keeps nothing: the game loads the assets through their shared instances afterwards.
std::optional<ConfigProblem> CheckConfiguration();

// Helpers of the checks. A check throws data::DataError with the member path of the first problem.
namespace config {

using data::Json;

enum class Kind { Integer, Number, String, Boolean, Array, Object, Enum };

// "path.name", or "name" at the top.
std::string MemberPath(const std::string& path, const char* name);
// "path[i]".
std::string IndexPath(const std::string& path, size_t index);
[[noreturn]] void Fail(const std::string& path, const std::string& message);

// Member `name` of `object`, which sits at `path`; throws when it is absent, null or not of `kind`.
// An Integer is a whole number that fits 32 bits; an Enum is a whole number or a name.
const Json& Require(const Json& object, const std::string& path, const char* name, Kind kind);
// The same for a member that may be left out: null when absent or null.
const Json* Optional(const Json& object, const std::string& path, const char* name, Kind kind);
// Throws unless `value` (at `path`) is of `kind`.
void RequireKind(const Json& value, const std::string& path, Kind kind);

// Reads a JSON record into T with its own from_json, throwing the reader's error with its path placed
// under `path`.
template <class T>
T ReadAs(const Json& value, const std::string& path) {
    T out{};
    try {
        from_json(value, out);
    } catch (const data::DataError& e) {
        if (path.empty())
            throw;
        throw e.Under(path);
    } catch (const std::exception& e) {
        throw data::DataError(path, e.what());
    }
    return out;
}

} // namespace config

} // namespace wr
