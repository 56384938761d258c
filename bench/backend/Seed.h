#pragma once

#include <filesystem>
#include <string>

namespace wr::bench {

// Fills a new backend database with `players` players, each with a display name, a "Score" (spread over
// 0 to 1,000,000, every value reached at its own time) and a profile-sized "PlayerData", in one
// transaction of bulk statements, and fills the board's rank counts from them. The store makes the schema
// first, as a server would.
void SeedSqlite(const std::filesystem::path& file, int players);
// The same on PostgreSQL: `connection` is a libpq connection string or URI.
void SeedPostgres(const std::string& connection, int players);

} // namespace wr::bench
