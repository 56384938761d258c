#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wr {

// The profile stored in the settings store of `dataDir`, read as the game reads it at start-up and
// written in its stored JSON form: a new player's profile when none is stored, and when the stored text
// cannot be read, the default too, with the game's log lines and the text kept aside under its recovery
// key. Nothing else is written. None, with `error`, when the store cannot be opened.
std::optional<std::string> LoadStoredProfileJson(const std::filesystem::path& dataDir, std::string& error);

} // namespace wr
