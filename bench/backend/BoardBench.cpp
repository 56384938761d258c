// The board around a player with a million players on the board, on each store: the call a game makes
// after every run (its place and the 20 rows around it), and a score update that keeps the rank counts.
//
//   ./build/default/bench/backend/wallride_board_bench [--benchmark_filter=Postgres]
//
// WALLRIDE_BOARD_PLAYERS sets another board size (the default: 1000000).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Seed.h"
#include "engine/TempDir.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "support/PostgresCluster.h"

namespace {

using namespace wr;

int players() {
    const char* text = std::getenv("WALLRIDE_BOARD_PLAYERS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 1'000'000;
}

// Each store seeded once, on first use.
server::IBackendStore& store(bool postgres) {
    static test::TempDir dir;
    static std::unique_ptr<test::PostgresCluster> cluster;
    static std::unique_ptr<server::IBackendStore> stores[2];
    std::unique_ptr<server::IBackendStore>& made = stores[postgres ? 1 : 0];
    if (!made) {
        std::fprintf(stderr, "seeding %d players on %s\n", players(), postgres ? "PostgreSQL" : "SQLite");
        if (postgres) {
            cluster = std::make_unique<test::PostgresCluster>(true);
            const std::string database = cluster->FreshDatabase();
            bench::SeedPostgres(database, players());
            made = std::make_unique<server::PostgresStore>(database, 1);
        } else {
            bench::SeedSqlite(dir.Path() / "board.db", players());
            made = std::make_unique<server::SqliteStore>(dir.Path() / "board.db");
        }
    }
    return *made;
}

std::string seededPlayer(uint32_t& random) {
    random = random * 1'103'515'245u + 12'345u;
    char id[32];
    std::snprintf(id, sizeof id, "seed%010d", int(1 + random % uint32_t(players())));
    return id;
}

void BM_BoardAroundPlayer(benchmark::State& state, bool postgres) {
    server::IBackendStore& board = store(postgres);
    uint32_t random = 1;
    for (auto _ : state) {
        auto rows = board.Leaderboard("Score", seededPlayer(random), 20);
        if (rows.size() != 20)
            state.SkipWithError("the window is not 20 rows");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK_CAPTURE(BM_BoardAroundPlayer, Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardAroundPlayer, Postgres, true)->Unit(benchmark::kMillisecond);

void BM_ScoreUpdate(benchmark::State& state, bool postgres) {
    server::IBackendStore& board = store(postgres);
    uint32_t random = 2;
    int64_t now = 2'000'000'000;
    for (auto _ : state) {
        const std::string player = seededPlayer(random);
        board.UpdateStatistic(player, "Score", int32_t(random % 1'000'003), server::StatisticRule::Last,
                              ++now);
    }
}
BENCHMARK_CAPTURE(BM_ScoreUpdate, Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScoreUpdate, Postgres, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
