/*
 * Runs BackendService against a real SQLite file and a real PostgreSQL database, so that both
 * stores must give the same answers. The fixture owns the database, the store, the settings and a
 * clock that stands still until a test adds to it. A typical test signs in for a session ticket,
 * passes that ticket to the other calls, and then checks the result through the service or by
 * asking the store directly. Tests that need other limits change the settings and call restart(),
 * which builds a new service over the same database. The in-memory write allowances and the
 * handling of a broken store are tested apart, outside the fixture.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/TempDir.h"
#include "server/AuthCode.h"
#include "server/BackendService.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "server/WriteAllowances.h"
#include "support/PostgresCluster.h"

namespace wr::server {
namespace {

// A service over a fresh database of either store (the test's parameter) with a clock the test moves.
class BackendServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    // The order of these members matters: C++ initialises them as declared, and openStore() reads
    // both the directory and the database name, while the service needs the store and the
    // settings. Destruction runs the other way, so the service and the store go before the
    // directory that holds their file.
    test::TempDir dir;
    // Seconds, read through the function in the settings. Adding to it expires tickets and refills
    // allowances at once, so no test has to sleep.
    int64_t clock = 1'800'000'000;
    // Picks the store for the whole test: when a name is set here openStore() connects to
    // PostgreSQL, otherwise it uses the SQLite file. The name is kept so that restart() comes back
    // to the same data.
    std::string database = GetParam() == "postgresql" ? test::PostgresCluster::Shared().FreshDatabase() : "";
    std::shared_ptr<IBackendStore> store = openStore();
    // The clock function captures the fixture and reads its field at call time, so a later change
    // to the clock is seen by the running service. The secret is also used by the auth code test
    // to issue codes this service accepts.
    ServiceSettings settings = [this] {
        ServiceSettings s;
        s.AuthCodeSecret = "test-secret-for-auth-codes";
        s.TicketLifetimeSeconds = 3600;
        s.Clock = [this] { return clock; };
        return s;
    }();
    std::unique_ptr<BackendService> service = std::make_unique<BackendService>(store, settings);

    // Turns one letter into an id of 64 characters, so in a test the letter stands for the
    // account: the same letter signs in to the same account, another letter makes another one.
    static std::string customId(char fill) { return std::string(64, fill); }

    // Account creation is allowed, so the first call for a letter makes the account and later ones
    // only open another session. The check is not fatal: after a failed sign-in the test goes on
    // with whatever the reply's value holds, and later failures may only be a consequence.
    Login signIn(char fill) {
        auto reply = service->LoginWithCustomId("wallride", customId(fill), true);
        EXPECT_TRUE(reply.Ok()) << reply.Error;
        return reply.Value;
    }
    // Used for the first opening and for restart(). The SQLite path is fixed within the test's
    // directory, so a second call opens the file the first one filled.
    std::shared_ptr<IBackendStore> openStore() const {
        if (!database.empty())
            return std::make_shared<PostgresStore>(database);
        return std::make_shared<SqliteStore>(dir.Path() / "backend.db");
    }
    // Opens the same database again, as a restarted server would.
    void restart() {
        // The service is dropped before its store is replaced, so no service runs across the
        // change. Only what the database holds carries over. The settings are passed again, which
        // is how a test's changed limits come into force.
        service.reset();
        store = openStore();
        service = std::make_unique<BackendService>(store, settings);
    }
};

TEST_P(BackendServiceTest, ACustomIdMakesOneAccountAndSignsItInAgain) {
    const Login first = signIn('a');
    EXPECT_TRUE(first.NewlyCreated);
    EXPECT_EQ(first.PlayerId.size(), 16u);
    const Login again = signIn('a');
    EXPECT_FALSE(again.NewlyCreated);
    EXPECT_EQ(again.PlayerId, first.PlayerId);
    EXPECT_NE(again.SessionTicket, first.SessionTicket);
    EXPECT_NE(signIn('b').PlayerId, first.PlayerId);

    // With account creation off, an unknown id is Unauthorized rather than a bad request: its form
    // is fine, only no account answers to it. A wrong title is a bad request even for an id that
    // has an account.
    auto unknown = service->LoginWithCustomId("wallride", customId('c'), false);
    EXPECT_EQ(unknown.Code, Status::Unauthorized);
    EXPECT_EQ(service->LoginWithCustomId("other-title", customId('a'), true).Code, Status::BadRequest);
    // The ids are empty, 5 characters, 129 characters, and 65 characters with a quote, spaces and
    // semicolons. The last is close to the usual 64, so it is there for its characters rather than
    // its length.
    for (const std::string& bad : {std::string(), std::string("short"), std::string(129, 'a'),
                                   std::string(40, 'a') + "'; DROP TABLE players; --"})
        EXPECT_EQ(service->LoginWithCustomId("wallride", bad, true).Code, Status::BadRequest) << bad;
    // The refused sign-ins made nothing: the unknown id still has no account.
    EXPECT_EQ(service->LoginWithCustomId("wallride", customId('c'), false).Code, Status::Unauthorized);
}

TEST_P(BackendServiceTest, TicketsAreRandomExpireAndSurviveARestart) {
    std::set<std::string> tickets;
    std::string ticket;
    // The assignment inside the insert leaves the newest ticket in the variable after the loop.
    // That one is used below, since a player's oldest sessions are dropped once there are too
    // many.
    for (int i = 0; i < 20; ++i)
        tickets.insert(ticket = signIn('a').SessionTicket);
    // A set drops duplicates, so 20 entries after 20 sign-ins mean that no ticket came twice.
    EXPECT_EQ(tickets.size(), 20u);
    // 256 bits at 6 bits a character need 42.67 characters, so 43 without padding.
    for (const std::string& each : tickets)
        EXPECT_EQ(each.size(), 43u); // 256 bits in URL-safe base64

    restart();
    EXPECT_TRUE(service->GetTitleData(ticket).Ok());
    // The lifetime is 3600 seconds from the sign-in and its end is excluded: the ticket works at
    // 3599 and is refused at 3600. The successful call at 3599 also shows that using a ticket does
    // not prolong it.
    clock += 3599;
    EXPECT_TRUE(service->GetTitleData(ticket).Ok());
    clock += 1;
    EXPECT_EQ(service->GetTitleData(ticket).Code, Status::Unauthorized);
    // The database holds no ticket and no custom id in the clear.
    EXPECT_EQ(store->FindPlayer("custom", customId('a')), std::nullopt);
    // The time asked for is ten seconds back, when the session was still valid. An empty result
    // therefore means the plain ticket is not what the store looks sessions up by, and not merely
    // that the session has expired.
    EXPECT_EQ(store->SessionPlayer(ticket, clock - 10), std::nullopt);
}

TEST_P(BackendServiceTest, DisplayNamesOfOneTo25PrintableCharacters) {
    const Login login = signIn('a');
    struct Case {
        std::string Name;
        bool Accepted;
    };
    // The limit counts characters, not bytes: 13 + 1 + 11 letters are 25 characters in 26 bytes
    // and pass. Several literals are split because a hex escape takes every hex digit after it, so
    // "\xaa" directly followed by "Ace" would be read as one oversized escape. The name with a NUL
    // is given its length of 5, as it would otherwise end at the NUL.
    const Case cases[] = {
        {"Player", true},
        {"A", true},
        {std::string(25, 'x'), true},
        {"Гонщик Ночи", true}, // 11 characters, 21 bytes
        {"  spaced  ", true},
        {std::string(13, 'x') + "Ж" + std::string(11, 'y'), true}, // 25 characters
        {"", false},
        {std::string(26, 'x'), false},
        {"tab\there", false},
        {"line\nbreak", false},
        {std::string("nul\0x", 5), false},
        {"\x7f", false},
        {"\xc3\x28", false},        // broken UTF-8
        {"\xc0\xaf", false},        // overlong
        {"\xed\xa0\x80", false},    // a surrogate
        {"bell\xc2\x85", false},    // a C1 control
        {"Ace\xe2\x80\xae", false}, // U+202E, a right-to-left override
        {"\xe2\x80\xaa"
         "Ace",
         false}, // U+202A, a left-to-right embedding
        {"A\xe2\x81\xa6"
         "ce",
         false},                  // U+2066, a left-to-right isolate
        {"A\xe2\x81\xa9", false}, // U+2069, the end of an isolate
        {"\xe2\x80\x8b", false},  // U+200B, a zero-width space alone
        {"A\xe2\x80\x8d"
         "B",
         false},                 // U+200D, a zero-width joiner
        {"\xe2\x80\x8f", false}, // U+200F, a right-to-left mark
        {"\xef\xbb\xbf"
         "Ace",
         false},                     // U+FEFF
        {"Ace\xef\xb7\x90", false},  // U+FDD0, a non-character
        {"\xef\xbf\xbe", false},     // U+FFFE
        {"\xf0\x9f\xbf\xbf", false}, // U+1FFFF
        {"\xf4\x8f\xbf\xbf", false}, // U+10FFFF
        {"\xe2\x80\x90"
         "Ace",
         true},                 // U+2010, a hyphen, is printable
        {"\xef\xbf\xbd", true}, // U+FFFD, the replacement character
        {"\xf0\x9f\x8f\x81"
         " Flag",
         true}, // U+1F3C1, a flag
    };
    // Follows the last accepted name. The first row is accepted, so this starting text is replaced
    // at once and is not expected on the board.
    std::string stored = "none yet";
    for (const Case& c : cases) {
        auto reply = service->SetDisplayName(login.SessionTicket, c.Name);
        EXPECT_EQ(reply.Ok(), c.Accepted) << c.Name;
        if (reply.Ok()) {
            EXPECT_EQ(reply.Value, c.Name);
            stored = c.Name;
        } else {
            EXPECT_EQ(reply.Code, Status::BadRequest);
        }
        // Each call is a write, and a player's writes are limited by rate. A second per row lets
        // the allowance refill, so that a long table is judged by its names and not refused for
        // its pace.
        clock += 1;
    }
    // The stored name is read back through the leaderboard, which lists only players with a value,
    // so the player needs a score first.
    ASSERT_TRUE(service->UpdateStatistics(login.SessionTicket, {{"Score", 5}}).Ok());
    auto board = service->LeaderboardAroundPlayer(login.SessionTicket, "Score", 10);
    ASSERT_EQ(board.Value.size(), 1u);
    EXPECT_EQ(board.Value[0].DisplayName, stored); // the last accepted name; refusals changed nothing
}

TEST_P(BackendServiceTest, TitleDataAndUserDataRoundTrip) {
    const Login login = signIn('a');
    // Title data belongs to the whole title: it is set on the service without a ticket, but
    // reading it takes one.
    service->SetTitleData("MainData", R"({"GarageAdvEachNLoads":4})");
    auto title = service->GetTitleData(login.SessionTicket);
    ASSERT_TRUE(title.Ok());
    EXPECT_EQ(title.Value.at("MainData"), R"({"GarageAdvEachNLoads":4})");

    ASSERT_TRUE(
        service->SetUserData(login.SessionTicket, {{"PlayerData", R"({"version":3})"}, {"Other", "x"}}).Ok());
    // A write replaces only the keys it names. "Other" from the first write stays, which is why
    // asking with an empty list of keys, meaning all of them, gives two entries below.
    ASSERT_TRUE(service->SetUserData(login.SessionTicket, {{"PlayerData", R"({"version":4})"}}).Ok());
    auto data = service->GetUserData(login.SessionTicket, {"PlayerData", "Missing"});
    ASSERT_TRUE(data.Ok());
    // A key that is not stored is left out of the answer rather than returned with an empty value.
    EXPECT_EQ(data.Value, (std::map<std::string, std::string>{{"PlayerData", R"({"version":4})"}}));
    EXPECT_EQ(service->GetUserData(login.SessionTicket, {}).Value.size(), 2u);

    // Three different refusals: a key with a space, a write that names no key, and a value of 61
    // KiB. The last has its own status, PayloadTooLarge, apart from the TooManyRequests given when
    // a player's total is used up. A value of 60 KiB is accepted in WhatAPlayerKeepsIsBounded.
    EXPECT_EQ(service->SetUserData(login.SessionTicket, {{"bad key", "x"}}).Code, Status::BadRequest);
    EXPECT_EQ(service->SetUserData(login.SessionTicket, {}).Code, Status::BadRequest);
    EXPECT_EQ(service->SetUserData(login.SessionTicket, {{"Big", std::string(61 * 1024, 'x')}}).Code,
              Status::PayloadTooLarge);
    EXPECT_EQ(service->GetUserData(login.SessionTicket, {"PlayerData"}).Value.at("PlayerData"),
              R"({"version":4})");
}

TEST_P(BackendServiceTest, ScoreKeepsTheMaximumOtherStatisticsTheLastValue) {
    const Login login = signIn('a');
    // The series ends on a value just below its peak, so the two rules give different results: the
    // maximum is 300 and the last value 299. The service picks the rule by the statistic's name,
    // as both go in with the same call.
    for (int64_t score : {120, 80, 300, 299})
        ASSERT_TRUE(service->UpdateStatistics(login.SessionTicket, {{"Score", score}, {"Runs", score}}).Ok());
    EXPECT_EQ(store->Statistic(login.PlayerId, "Score"), 300);
    EXPECT_EQ(store->Statistic(login.PlayerId, "Runs"), 299);
    // 2^40 does not fit in 32 bits, and its low 32 bits are all zero. It must be refused as it
    // stands, not cut down to a 0 that looks valid.
    EXPECT_EQ(service->UpdateStatistics(login.SessionTicket, {{"Score", int64_t(1) << 40}}).Code,
              Status::BadRequest);
    EXPECT_EQ(store->Statistic(login.PlayerId, "Score"), 300);
}

TEST_P(BackendServiceTest, TheLeaderboardIsCentredOnThePlayer) {
    // 30 players with scores 10, 20, ..., 300; player i scores 10 * (i + 1).
    std::vector<Login> players;
    for (int i = 0; i < 30; ++i) {
        // The number at the end keeps the ids apart once the letters repeat: players 0 and 26 both
        // use 'a'. At 28 or 29 characters they also show that an id need not be 64 long.
        auto reply = service->LoginWithCustomId(
            "wallride", "player-" + std::string(20, char('a' + i % 26)) + std::to_string(i), true);
        ASSERT_TRUE(reply.Ok());
        players.push_back(reply.Value);
        ASSERT_TRUE(service->UpdateStatistics(reply.Value.SessionTicket, {{"Score", 10 * (i + 1)}}).Ok());
    }
    // Player i stands at position 29 - i, and the window starts half its size above the player,
    // then is pushed back inside the board. Player 15 is at 14, so 14 - 5 = 9. Player 0 is at 29,
    // and 29 - 5 = 24 would leave only 6 rows, so the start moves to 30 - 10 = 20. Player 29
    // cannot start above 0. A window of 1 is the player alone.
    struct Case {
        int Player;
        int Max;
        int FirstPosition;
    };
    // Player 29 is first (position 0), player 0 last (29).
    for (const Case c : {Case{15, 10, 9}, Case{29, 10, 0}, Case{0, 10, 20}, Case{0, 50, 0}, Case{20, 1, 9}}) {
        auto board =
            service->LeaderboardAroundPlayer(players[size_t(c.Player)].SessionTicket, "Score", c.Max);
        ASSERT_TRUE(board.Ok());
        // Fewer rows come back only when the board itself is smaller than the window: 50 asked of
        // 30 players gives 30.
        ASSERT_EQ(board.Value.size(), size_t(std::min(c.Max, 30)));
        EXPECT_EQ(board.Value.front().Position, c.FirstPosition) << c.Player;
        bool seen = false;
        for (size_t k = 0; k < board.Value.size(); ++k) {
            const StoredRank& row = board.Value[k];
            EXPECT_EQ(row.Position, c.FirstPosition + int(k));
            // Follows from the scores: position 9 has 10 * (30 - 9) = 210, which is player 20's
            // score.
            EXPECT_EQ(row.Value, 10 * (30 - row.Position));
            seen |= row.PlayerId == players[size_t(c.Player)].PlayerId;
        }
        EXPECT_TRUE(seen) << c.Player;
    }
    // Equal scores: who reached it first ranks first.
    clock += 10;
    // Player 0 now ties with player 29 at 300 but got there ten seconds later, so it takes
    // position 1. A window of 3 around position 1 starts at 0, so the top two rows are the tied
    // pair.
    ASSERT_TRUE(service->UpdateStatistics(players[0].SessionTicket, {{"Score", 300}}).Ok());
    auto top = service->LeaderboardAroundPlayer(players[0].SessionTicket, "Score", 3);
    ASSERT_EQ(top.Value.size(), 3u);
    EXPECT_EQ(top.Value[0].PlayerId, players[29].PlayerId);
    EXPECT_EQ(top.Value[1].PlayerId, players[0].PlayerId);
    // A player without a score sees the top of the board.
    const Login newcomer = signIn('z');
    // The newcomer is not added to the board by asking. The first row belongs to player 29, who
    // has set no name, and a missing name comes back as no value rather than as an empty text.
    auto board = service->LeaderboardAroundPlayer(newcomer.SessionTicket, "Score", 5);
    ASSERT_EQ(board.Value.size(), 5u);
    EXPECT_EQ(board.Value[0].Position, 0);
    EXPECT_EQ(board.Value[0].DisplayName, std::nullopt);
    // Sizes of 0 and 101 are refused, not adjusted. Only a permitted size larger than the board is
    // met with fewer rows.
    EXPECT_EQ(service->LeaderboardAroundPlayer(newcomer.SessionTicket, "Score", 0).Code, Status::BadRequest);
    EXPECT_EQ(service->LeaderboardAroundPlayer(newcomer.SessionTicket, "Score", 101).Code,
              Status::BadRequest);
}

// Places come from counts of players per value and per range of values: values on both sides of every
// range's edge, negative ones, moves up and down and ties must give the place a full sort gives.
TEST_P(BackendServiceTest, TheBoardsPlacesMatchAFullSortWhereverTheValuesMove) {
    // Pairs on both sides of multiples of 2^8, 2^16 and 2^24, with zero and the ends of the 32-bit
    // range. If ranges begin at multiples of 256, then 255 and 256 fall in different ones, and so
    // do -257 and -256. Rounding negative values towards zero instead of down would put -1 and 1
    // in the same range.
    const int32_t edges[] = {INT32_MIN, -16'777'217, -16'777'216, -65'537,    -65'536,  -257,
                             -256,      -1,          0,           1,          255,      256,
                             65'535,    65'536,      16'777'215,  16'777'216, INT32_MAX};
    // One row of the model that the store is compared with. Reached is the time the player got the
    // present value, which decides between equal values.
    struct Entry {
        int32_t Value;
        int64_t Reached;
        std::string Player;
    };
    // Holds only players that have been given a value, like the store's own board. Players created
    // but not yet moved have no place.
    std::map<std::string, Entry> board;
    std::vector<std::string> players;
    for (int i = 0; i < 24; ++i) {
        // The numbers all have two digits, so the ids sort the same as text and as numbers. That
        // matters for ties, which end with a comparison of ids.
        players.push_back("p" + std::to_string(10 + i));
        ASSERT_TRUE(store->CreatePlayer(players.back(), "custom", players.back(), 0));
    }
    // A fixed seed makes each run play the same moves, so a failure can be repeated. The
    // arithmetic is unsigned and wraps by definition: the first result is 7 * 1,103,515,245 +
    // 12,345 modulo 2^32, which is 3,429,651,764.
    uint32_t random = 7;
    auto next = [&] { return random = random * 1'103'515'245u + 12'345u; };
    auto check = [&](const char* when) {
        std::vector<Entry> sorted;
        for (const auto& [player, entry] : board)
            sorted.push_back(entry);
        // Only the values are swapped between the two sides, so values sort from high to low while
        // times and ids sort from low to high. Of two players at 256, the one who got there at 100
        // comes before the one at 103, and both come before any player at 255.
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
            return std::tie(b.Value, a.Reached, a.Player) < std::tie(a.Value, b.Reached, b.Player);
        });
        for (size_t place = 0; place < sorted.size(); ++place) {
            const auto rows = store->Leaderboard("Score", sorted[place].Player, 3);
            // A fatal assertion inside a lambda leaves only the lambda: the remaining places of
            // this check are skipped, but the test itself goes on.
            ASSERT_FALSE(rows.empty());
            // The start expected for a window of 3: one row above the player, kept within the
            // board. On a board of 10, place 0 gives 0, place 4 gives 3, and place 9 gives the
            // smaller of 8 and 7. Subtracting at most the place itself keeps the unsigned value
            // from going below zero.
            const size_t first = std::min(place - std::min<size_t>(place, 1), sorted.size() - rows.size());
            for (size_t k = 0; k < rows.size(); ++k) {
                EXPECT_EQ(rows[k].Position, int32_t(first + k)) << when << " around " << sorted[place].Player;
                EXPECT_EQ(rows[k].PlayerId, sorted[first + k].Player) << when;
                EXPECT_EQ(rows[k].Value, sorted[first + k].Value) << when;
            }
        }
    };
    for (int round = 0; round < 6; ++round) {
        for (int move = 0; move < 30; ++move) {
            const std::string& player = players[next() % players.size()];
            // Mostly the edges (ties among them), else anywhere.
            const int32_t value = next() % 4 ? edges[next() % std::size(edges)] : int32_t(next());
            const StatisticRule rule = next() % 2 ? StatisticRule::Maximum : StatisticRule::Last;
            // Three moves in a row share a second, for example moves 6 to 8 of round 2 all happen
            // at 202. Equal values can then also have equal times, which leaves the id to decide.
            // Later rounds start at later hundreds, so time does not run backwards.
            const int64_t now = round * 100 + move / 3;
            store->UpdateStatistic(player, "Score", value, rule, now);
            // The model repeats the store's rule: a player's first value is taken as it is, and
            // later the entry changes only when the value does. An equal value must keep its old
            // time, or a player repeating a score would fall behind others tied with it.
            auto found = board.find(player);
            if (found == board.end())
                board[player] = {value, now, player};
            else if (rule == StatisticRule::Maximum ? value > found->second.Value
                                                    : value != found->second.Value)
                found->second = {value, now, player};
        }
        check("after a round of moves");
    }

    // A SQLite file from before the counts is counted when it is opened.
    if (GetParam() == "sqlite") {
        // Opens a connection of its own to the store's file, empties the table of counts and sets
        // SQLite's user_version, a number kept in the file for the application's use, back to 0.
        // The statistics themselves stay, so the reopened store has all it needs to count again.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.Path() / "backend.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM statistic_counts; PRAGMA user_version=0", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        // Closed before the restart so that this connection is not in the way when the store opens
        // the file and writes to it.
        sqlite3_close(db);
        restart();
        // No move was made since the last check, so the same model must still match.
        check("after the counts were made again");
    }
}

TEST_P(BackendServiceTest, EventsAreKeptWithTheirBodies) {
    const Login login = signIn('a');
    ASSERT_TRUE(service->WriteEvent(login.SessionTicket, "finish", {{"Score", 10}, {"Meters", 200}}).Ok());
    // An event without a body is allowed and is stored as the JSON text null. A body that is a
    // list is refused, and so is an empty event name; neither leaves an event behind, so the count
    // below stays at 2.
    ASSERT_TRUE(service->WriteEvent(login.SessionTicket, "save_me", nullptr).Ok());
    EXPECT_EQ(service->WriteEvent(login.SessionTicket, "finish", nlohmann::json::array({1})).Code,
              Status::BadRequest);
    EXPECT_EQ(service->WriteEvent(login.SessionTicket, "", nullptr).Code, Status::BadRequest);
    const auto events = store->Events(login.PlayerId);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "finish");
    // Compared after parsing, so the order of keys and the spacing in the stored text do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(events[0].second), (nlohmann::json{{"Meters", 200}, {"Score", 10}}));
    EXPECT_EQ(events[1].second, "null");
}

// Every call with no ticket, a forged one and an expired one is refused and changes nothing; with
// another player's ticket it reads and writes that player's own data only.
TEST_P(BackendServiceTest, TheAuthorizationMatrix) {
    const Login victim = signIn('v');
    ASSERT_TRUE(service->SetUserData(victim.SessionTicket, {{"PlayerData", "victim's"}}).Ok());
    ASSERT_TRUE(service->UpdateStatistics(victim.SessionTicket, {{"Score", 50}}).Ok());
    ASSERT_TRUE(service->SetDisplayName(victim.SessionTicket, "Victim").Ok());
    const Login expired = signIn('e');
    // Exactly one ticket lifetime, so both tickets issued so far expire together. The victim's
    // first ticket is then one more expired ticket to try, and reading the victim's state needs
    // the fresh one.
    clock += 3600;
    const Login victimNow = signIn('v'); // a fresh ticket, to read the victim's state after the attempts
    const Login other = signIn('o');

    using Call = std::function<Status(const std::string& ticket)>;
    // Each entry makes one call with the given ticket and returns only its status, so the same
    // table serves for refused and for accepted tickets. The writes carry values of their own, a
    // name, a text and a score of 1, so a write that reached the wrong player would show. A new
    // call that takes a ticket belongs here.
    const std::pair<const char*, Call> calls[] = {
        {"display-name", [&](const std::string& t) { return service->SetDisplayName(t, "Mallory").Code; }},
        {"title-data", [&](const std::string& t) { return service->GetTitleData(t).Code; }},
        {"get user data", [&](const std::string& t) { return service->GetUserData(t, {"PlayerData"}).Code; }},
        {"put user data",
         [&](const std::string& t) {
             return service->SetUserData(t, {{"PlayerData", "mallory's"}}).Code;
         }},
        {"statistics",
         [&](const std::string& t) {
             return service->UpdateStatistics(t, {{"Score", 1}}).Code;
         }},
        {"leaderboard",
         [&](const std::string& t) { return service->LeaderboardAroundPlayer(t, "Score", 5).Code; }},
        {"events", [&](const std::string& t) { return service->WriteEvent(t, "finish", nullptr).Code; }},
    };
    const std::string forged = std::string(43, 'A');
    // Differs from a valid ticket in its last character alone. The choice between 'A' and 'B'
    // makes sure that it does differ, whatever the ticket ends in.
    const std::string almost =
        victimNow.SessionTicket.substr(0, 42) + (victimNow.SessionTicket[42] == 'A' ? "B" : "A");
    // Seven calls with six tickets each make 42 refusals, all with the same status, so an answer
    // does not tell whether a ticket was malformed, unknown or expired. The last ticket is 4096
    // characters long and is refused like the others.
    for (const auto& [name, call] : calls)
        for (const std::string& ticket : {std::string(), forged, almost, expired.SessionTicket,
                                          victim.SessionTicket, std::string(4096, 'x')})
            EXPECT_EQ(call(ticket), Status::Unauthorized) << name;
    EXPECT_EQ(store->Events(victim.PlayerId).size(), 0u);

    // Another player's ticket works only on that player's own data.
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(other.SessionTicket), Status::Ok) << name;
    // The calls above ran with the other player's ticket and were accepted, so these checks show
    // where their writes went: the victim's text, score and name are as they were set.
    auto victimData = service->GetUserData(victimNow.SessionTicket, {"PlayerData"});
    EXPECT_EQ(victimData.Value.at("PlayerData"), "victim's");
    EXPECT_EQ(store->Statistic(victim.PlayerId, "Score"), 50);
    EXPECT_EQ(service->GetUserData(other.SessionTicket, {"PlayerData"}).Value.at("PlayerData"), "mallory's");
    auto board = service->LeaderboardAroundPlayer(victimNow.SessionTicket, "Score", 5).Value;
    // The account made for the expired ticket has no score, so only two players are listed: the
    // victim with 50, then the other with 1.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].PlayerId, victim.PlayerId);
    EXPECT_EQ(board[0].DisplayName, "Victim");
    EXPECT_EQ(board[1].DisplayName, "Mallory");
}

TEST_P(BackendServiceTest, ServerAuthCodesAreVerifiedAndUsedOnce) {
    // Issued with the same secret and the same clock as the service, which is what makes the code
    // valid at this moment.
    const std::string code = AuthCode::Issue(settings.AuthCodeSecret, "gs-user-1", clock);
    auto login = service->LoginWithServerAuthCode("wallride", code, true);
    ASSERT_TRUE(login.Ok()) << login.Error;
    EXPECT_TRUE(login.Value.NewlyCreated);
    EXPECT_EQ(service->LoginWithServerAuthCode("wallride", code, true).Code,
              Status::Unauthorized); // replayed
    // The same user at the same second. This must be a different code from the first, since the
    // first is already used up, and it must lead to the same account.
    auto again = service->LoginWithServerAuthCode(
        "wallride", AuthCode::Issue(settings.AuthCodeSecret, "gs-user-1", clock), true);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value.PlayerId, login.Value.PlayerId);

    std::string tampered = AuthCode::Issue(settings.AuthCodeSecret, "gs-user-1", clock);
    // Replaces the 9 characters of the user after the 4 of "gs1.". The rest still belongs to
    // gs-user-1, so the code no longer matches what was signed.
    tampered.replace(4, 9, "gs-user-2");
    // User gs-user-3 has not signed in before, so none of these is refused merely as a replay. The
    // two times lie on either side of what is accepted: one second past the lifetime, and an hour
    // ahead of the service's clock.
    const std::string refused[] = {
        AuthCode::Issue("another secret", "gs-user-3", clock),
        AuthCode::Issue(settings.AuthCodeSecret, "gs-user-3", clock - AuthCode::LifetimeSeconds - 1),
        AuthCode::Issue(settings.AuthCodeSecret, "gs-user-3", clock + 3600),
        tampered,
        "gs1.user.1.nonce.0000",
        "garbage",
    };
    for (const std::string& bad : refused)
        EXPECT_EQ(service->LoginWithServerAuthCode("wallride", bad, true).Code, Status::Unauthorized) << bad;

    // A service without a secret accepts no auth code, even one issued with the very same setting.
    // The restart builds the service that has none.
    settings.AuthCodeSecret.clear();
    restart();
    EXPECT_EQ(
        service->LoginWithServerAuthCode("wallride", AuthCode::Issue("", "gs-user-1", clock), true).Code,
        Status::Unauthorized);
}

// Sign-ins are limited per client address, and the accounts they make more tightly: a refused sign-in
// makes nothing, another address has its own allowance, and the game's embedded backend (no address)
// none.
TEST_P(BackendServiceTest, SignInsAndNewAccountsAreLimitedPerAddress) {
    // Four sign-ins at once, then one a second; two new accounts at once, then one in 100 seconds.
    // The second limit is the tighter one, so each can be reached on its own.
    settings.SignInBurst = 4;
    settings.SignInsPerSecond = 1;
    settings.AccountBurst = 2;
    settings.AccountsPerSecond = 0.01;
    restart();
    const auto from = [&](char fill, const std::string& address) {
        return service->LoginWithCustomId("wallride", customId(fill), true, address);
    };
    EXPECT_TRUE(from('a', "10.0.0.1").Value.NewlyCreated);
    EXPECT_TRUE(from('b', "10.0.0.1").Value.NewlyCreated);
    // The third sign-in is within its allowance of four but would make a third account. It still
    // uses up a sign-in: that makes the next one the fourth and the one after it the fifth, which
    // is refused with the other message.
    const auto third = from('c', "10.0.0.1");
    EXPECT_EQ(third.Code, Status::TooManyRequests);
    EXPECT_EQ(third.Error, "too many new accounts from this address; try again later");
    EXPECT_TRUE(from('a', "10.0.0.1").Ok()) << "an account there signs in";
    const auto fifth = from('a', "10.0.0.1");
    EXPECT_EQ(fifth.Code, Status::TooManyRequests);
    EXPECT_EQ(fifth.Error, "too many sign-ins from this address; try again later");
    // Both ways of signing in draw on one allowance per address, so changing the method does not
    // help once it is spent.
    EXPECT_EQ(service
                  ->LoginWithServerAuthCode("wallride", AuthCode::Issue(settings.AuthCodeSecret, "u", clock),
                                            true, "10.0.0.1")
                  .Code,
              Status::TooManyRequests);

    // NewlyCreated tells more than success here: had the refused attempt made account 'c', this
    // would be an ordinary sign-in to it.
    const auto elsewhere = from('c', "10.0.0.2");
    EXPECT_TRUE(elsewhere.Ok()) << elsewhere.Error;
    EXPECT_TRUE(elsewhere.Value.NewlyCreated) << "the refused sign-in made nothing";
    EXPECT_TRUE(from('d', "").Value.NewlyCreated);
    EXPECT_TRUE(from('e', "").Value.NewlyCreated);

    // One second gives back one sign-in, which the known account uses. After the next second 'f'
    // has a sign-in again, but its account allowance has only 0.02 of the one it needs. A hundred
    // seconds later that is 1.02, and the account is made.
    clock += 1;
    EXPECT_TRUE(from('a', "10.0.0.1").Ok()) << "a sign-in a second refills";
    clock += 1;
    EXPECT_EQ(from('f', "10.0.0.1").Code, Status::TooManyRequests) << "an account a hundred seconds";
    clock += 100;
    EXPECT_TRUE(from('f', "10.0.0.1").Value.NewlyCreated);
}

// What one player keeps is bounded: the newest sessions, user-data keys and their bytes, statistics,
// events and their bytes. A write past a bound is refused 429 and changes nothing; a write within them
// (a key or statistic held already) goes on.
TEST_P(BackendServiceTest, WhatAPlayerKeepsIsBounded) {
    // Running out of writes gives the same TooManyRequests as the bounds tested here. The large
    // burst keeps the rate out of the way, and the messages are compared to tell which limit
    // answered.
    settings.WriteBurst = 1000;
    restart();
    std::vector<Login> logins;
    // Two sign-ins more than a player may keep, a second apart so that their order by age is
    // plain. The two oldest tickets stop working and all later ones still do.
    for (size_t i = 0; i < BackendService::MaxSessionsPerPlayer + 2; ++i) {
        logins.push_back(signIn('a'));
        clock += 1;
    }
    for (size_t i = 0; i < logins.size(); ++i)
        EXPECT_EQ(service->GetTitleData(logins[i].SessionTicket).Ok(), i >= 2) << "sign-in " << i;
    const std::string ticket = logins.back().SessionTicket;
    const std::string player = logins.back().PlayerId;

    // The 32 keys go in as two writes of 16, K0 to K15 and K16 to K31, which fills the player's
    // keys exactly.
    std::map<std::string, std::string> first, second;
    for (size_t i = 0; i < BackendService::MaxStoredKeys; ++i)
        (i < 16 ? first : second)["K" + std::to_string(i)] = "v";
    ASSERT_TRUE(service->SetUserData(ticket, first).Ok());
    ASSERT_TRUE(service->SetUserData(ticket, second).Ok());
    // K0 is held already but "New" would be key 33. The write is taken whole or not at all, so K0
    // must keep its old value although that part alone would be allowed.
    const auto tooMany = service->SetUserData(ticket, {{"K0", "w"}, {"New", "v"}});
    EXPECT_EQ(tooMany.Code, Status::TooManyRequests);
    EXPECT_EQ(tooMany.Error, "a player keeps at most 32 keys and 256 KiB of user data");
    EXPECT_EQ(service->GetUserData(ticket, {"K0"}).Value.at("K0"), "v")
        << "the refused write changed nothing";
    // Four values of 60 KiB make 240 KiB, within the 256; a fifth would make 300.
    const std::string big(60 * 1024, 'x');
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(service->SetUserData(ticket, {{"K" + std::to_string(i), big}}).Ok());
    EXPECT_EQ(service->SetUserData(ticket, {{"K4", big}}).Code, Status::TooManyRequests) << "over 256 KiB";
    EXPECT_EQ(service->GetUserData(ticket, {"K4"}).Value.at("K4"), "v");
    // The total is judged after the whole write: K0 gives back about 60 KiB and K4 takes as much,
    // so the player stays near 240 KiB. Adding up key by key without the part given back would
    // refuse it.
    EXPECT_TRUE(service->SetUserData(ticket, {{"K0", "small"}, {"K4", big}}).Ok()) << "freed, then taken";

    std::vector<std::pair<std::string, int64_t>> statistics;
    for (size_t i = 0; i < BackendService::MaxStatistics; ++i) {
        statistics.emplace_back("S" + std::to_string(i), 1);
        // Sent in groups of 16, and only full groups are sent. The loop fills the bound only as
        // long as MaxStatistics is a multiple of 16; with 32 it sends two groups.
        if (statistics.size() == 16) {
            ASSERT_TRUE(service->UpdateStatistics(ticket, statistics).Ok());
            statistics.clear();
        }
    }
    // As with the keys, one new name past the bound refuses the whole update, so S0 stays at 1. S0
    // alone is accepted afterwards.
    const auto newStatistic = service->UpdateStatistics(ticket, {{"S0", 5}, {"New", 1}});
    EXPECT_EQ(newStatistic.Code, Status::TooManyRequests);
    EXPECT_EQ(newStatistic.Error, "a player keeps at most 32 statistics");
    EXPECT_EQ(store->Statistic(player, "S0"), 1) << "the refused update changed nothing";
    EXPECT_TRUE(service->UpdateStatistics(ticket, {{"S0", 5}}).Ok());

    // The wrapping {"x":""} adds 8 characters to the text, so a body is 61,432 bytes, just under
    // 60 KiB. Four take 245,728 of the 262,144 bytes allowed, and a fifth would come to 307,160.
    const nlohmann::json bigBody{{"x", std::string(60 * 1024 - 16, 'x')}};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(service->WriteEvent(ticket, "finish", bigBody).Ok());
    const auto event = service->WriteEvent(ticket, "finish", bigBody);
    EXPECT_EQ(event.Code, Status::TooManyRequests);
    EXPECT_EQ(event.Error, "a player keeps at most 1000 events and 256 KiB of their bodies");
    EXPECT_EQ(store->Events(player).size(), 4u);
    // The count of events, with a small bound, on the store itself.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(store->AddEvent("counted", "e", "{}", clock, {3, 1000}));
    // Three bodies of two bytes are far below the 1000 bytes given, so it is the count of 3 that
    // refuses the fourth. The store reports this by returning false.
    EXPECT_FALSE(store->AddEvent("counted", "e", "{}", clock, {3, 1000}));
    EXPECT_EQ(store->Events("counted").size(), 3u);
}

TEST_P(BackendServiceTest, WritesPastThePlayersRateAreRefused) {
    // Three writes at once and then one a second, small enough to follow by hand through the test.
    settings.WriteBurst = 3;
    settings.WritesPerSecond = 1;
    restart();
    const Login login = signIn('a');
    const Login other = signIn('b');
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(service->WriteEvent(login.SessionTicket, "finish", nullptr).Ok());
    // The allowance is shared by all kinds of writes: three events have used it up, so storing
    // user data is refused too, and nothing of it is kept.
    EXPECT_EQ(service->SetUserData(login.SessionTicket, {{"PlayerData", "x"}}).Code, Status::TooManyRequests);
    EXPECT_TRUE(service->GetUserData(login.SessionTicket, {"PlayerData"}).Value.empty());
    EXPECT_TRUE(service->GetTitleData(login.SessionTicket).Ok());                  // reads are not limited
    EXPECT_TRUE(service->WriteEvent(other.SessionTicket, "finish", nullptr).Ok()); // per player
    clock += 1;
    EXPECT_TRUE(service->SetUserData(login.SessionTicket, {{"PlayerData", "x"}}).Ok());
    EXPECT_EQ(store->Events(login.PlayerId).size(), 3u);

    // A write counts one more for each 16 KiB it carries: a full allowance takes one of 40 KiB.
    clock += 100;
    EXPECT_TRUE(
        service->SetUserData(login.SessionTicket, {{"PlayerData", std::string(40 * 1024, 'p')}}).Ok());
    EXPECT_EQ(service->WriteEvent(login.SessionTicket, "finish", nullptr).Code, Status::TooManyRequests);
    // One second gives back one write. An event of 20 KiB costs 1 + 1 = 2 and is refused without
    // taking anything, so the plain event that follows can still use the one.
    clock += 1;
    EXPECT_EQ(
        service->WriteEvent(login.SessionTicket, "finish", {{"text", std::string(20 * 1024, 't')}}).Code,
        Status::TooManyRequests)
        << "two writes' worth";
    EXPECT_TRUE(service->WriteEvent(login.SessionTicket, "finish", nullptr).Ok());
}

// The in-memory allowances keep players who wrote lately, never a table that grows with every player
// ever seen: a million players writing over a few minutes (many in the same second, as the server's
// clock counts) stay within the bound, a player with a spent allowance is still held back, and one whose
// bucket has refilled is dropped.
TEST(WriteAllowancesTest, HoldsOnlyRecentWritersWithinItsBound) {
    WriteAllowances allowances;
    size_t largest = 0;
    for (int i = 0; i < 1000000; ++i) {
        // The division is done on integers before the conversion, so each group of 5,000 players
        // shares one whole second. The loop covers seconds 0 to 199.
        const double second = double(i / 5000); // 5,000 new players a second
        EXPECT_TRUE(allowances.Take("p" + std::to_string(i), second, 2, 30));
        // The size is checked as the table grows, since it may have been larger in the middle than
        // it is at the end.
        largest = std::max(largest, allowances.Size());
    }
    EXPECT_LE(largest, WriteAllowances::Capacity);
    // A spent allowance stays spent while its player keeps writing, whatever the others do.
    for (int i = 0; i < 30; ++i)
        allowances.Take("busy", 200, 2, 30);
    // Allowances here refill at 2 a second up to 30. The 30 writes just made at second 200 have
    // emptied this one, so the next at the same second is refused.
    EXPECT_FALSE(allowances.Take("busy", 200, 2, 30));
    for (int i = 0; i < 300000; ++i)
        allowances.Take("q" + std::to_string(i), 199, 2, 30);
    EXPECT_LE(allowances.Size(), WriteAllowances::Capacity);
    // The 300,000 others wrote once each and have 29 of 30 left, which refills in half a second,
    // while the busy player needs 15 seconds. Dropping that entry would hand out a full allowance
    // at its next write, and this call would succeed. The others also came with second 199, so the
    // times passed in need not be in order.
    EXPECT_FALSE(allowances.Take("busy", 200, 2, 30)) << "the busy player was dropped";
    // Long after, every bucket has refilled: a sweep leaves only those who write then.
    for (int i = 0; i < 60000; ++i)
        allowances.Take("r" + std::to_string(i), 1000, 2, 30);
    // Even the emptied allowance was full again by second 215. At second 1000 nothing of the
    // earlier players is worth keeping, so at most the 60,000 new ones remain.
    EXPECT_LE(allowances.Size(), 60000u);
}

// A failing store answers 503 saying only that; what failed (a table, a path, a connection) is logged.
TEST(BackendServiceStoreTest, AFailingStoreIsUnavailableAndItsDetailOnlyLogged) {
    test::TempDir dir;
    const auto path = dir.Path() / "backend.db";
    std::vector<std::string> logged;
    ServiceSettings settings;
    // The list is declared before the service, so it is still there for as long as the service may
    // write a line to it.
    settings.Log = [&](const std::string& line) { logged.push_back(line); };
    BackendService service(std::make_shared<SqliteStore>(path), settings);
    auto login = service.LoginWithCustomId("wallride", std::string(64, 'f'), true);
    ASSERT_TRUE(login.Ok()) << login.Error;
    // A second connection removes the table while the service is running. Sessions are left alone,
    // so the ticket is still good and the failure comes from reading the title data.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE title_data", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const auto reply = service.GetTitleData(login.Value.SessionTicket);
    EXPECT_EQ(reply.Code, Status::Unavailable);
    EXPECT_EQ(reply.Error, "the backend store is unavailable");
    // Exactly one line: the sign-in before it logged nothing, and the failure is reported once.
    // The table's name is in the log while the reply has only the general text.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("title_data"), std::string::npos) << logged[0];
}

// Runs each TEST_P once per store. The values double as the ends of the test names, which may hold
// only letters, digits and underscores. The fixture compares them as text and uses SQLite for
// anything but "postgresql", so a renamed value must be changed there too.
INSTANTIATE_TEST_SUITE_P(Stores, BackendServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace wr::server
