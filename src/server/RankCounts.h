#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace wr::server {

// A statistic's board keeps, beside its rows, how many players hold each value, each 256 values, each
// 65,536 values and each 16,777,216 values ("rank counts": level L counts the bucket value >> 8L). The
// players ahead of a value are then a sum of at most 256 counts a level (the buckets above its own inside
// the same bucket of the next level, and every bucket above at the top), plus the players on the same
// value who reached it first: a few hundred rows wherever the player stands, where counting the board's
// rows ahead of a player deep in a million takes tens of milliseconds. The counts change in the same
// transaction as the value.
constexpr int RankLevels = 4;

inline int32_t RankBucket(int32_t value, int level) {
    return value >> (8 * level);
}

// One change of a count.
struct RankDelta {
    int Level = 0;
    int32_t Bucket = 0;
    int Players = 0;
};

// The count changes of a player's value moving from `old` (none: the player joins the board) to `value`,
// ordered by level and bucket: writers that lock the counts in one order cannot deadlock each other.
inline std::vector<RankDelta> RankDeltas(std::optional<int32_t> old, int32_t value) {
    std::vector<RankDelta> deltas;
    for (int level = 0; level < RankLevels; ++level) {
        const int32_t to = RankBucket(value, level);
        if (!old) {
            deltas.push_back({level, to, +1});
            continue;
        }
        const int32_t from = RankBucket(*old, level);
        if (from == to)
            continue;
        deltas.push_back({level, from, -1});
        deltas.push_back({level, to, +1});
    }
    std::sort(deltas.begin(), deltas.end(), [](const RankDelta& a, const RankDelta& b) {
        return std::tie(a.Level, a.Bucket) < std::tie(b.Level, b.Bucket);
    });
    return deltas;
}

// The buckets of one level whose players stand above a value: After < bucket <= Through.
struct RankRange {
    int Level = 0;
    int32_t After = 0;
    int32_t Through = 0;
};

// The ranges whose counts add up to the players with a higher value than `value`.
inline std::array<RankRange, RankLevels> RanksAbove(int32_t value) {
    std::array<RankRange, RankLevels> ranges;
    for (int level = 0; level < RankLevels; ++level) {
        const int32_t bucket = RankBucket(value, level);
        // Inside the bucket of the next level up: its last bucket here is this one with the low 8 bits set.
        ranges[size_t(level)] = {level, bucket, level + 1 < RankLevels ? bucket | 255 : INT32_MAX};
    }
    return ranges;
}

// Fills an empty statistic_counts table from the statistics table (SQL that both stores speak: ">>" is an
// arithmetic shift in each).
constexpr const char* RankCountsFromStatistics = R"sql(
INSERT INTO statistic_counts(name, level, bucket, players)
    SELECT name, 0, value, COUNT(*) FROM statistics GROUP BY name, value;
INSERT INTO statistic_counts(name, level, bucket, players)
    SELECT name, 1, value >> 8, COUNT(*) FROM statistics GROUP BY name, value >> 8;
INSERT INTO statistic_counts(name, level, bucket, players)
    SELECT name, 2, value >> 16, COUNT(*) FROM statistics GROUP BY name, value >> 16;
INSERT INTO statistic_counts(name, level, bucket, players)
    SELECT name, 3, value >> 24, COUNT(*) FROM statistics GROUP BY name, value >> 24;
)sql";

} // namespace wr::server
