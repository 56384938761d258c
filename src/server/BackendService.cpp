/*
 * Carries out the game's backend calls against an IBackendStore, checking input and limits before
 * anything is written. Both kinds of sign-in end in signIn, which finds or creates the account and
 * hands out a session ticket. Calls made for a player pass that ticket to signedIn, which turns it
 * into a player id and runs the call inside guarded, where store failures become an Unavailable
 * reply. Player writes validate first, then pay for the write through allowWrite, then store, so
 * input refused by validation costs the player nothing.
 */
#include "server/BackendService.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "server/AuthCode.h"
#include "server/Crypto.h"
#include "server/SqliteStore.h"

namespace wr::server {

namespace {

// The kind is hashed together with the credential in signIn, so the same text used as a custom id
// and as a games user id leads to two separate accounts. Changing either word would cut existing
// players off from their accounts.
constexpr const char* CustomIdKind = "custom";
constexpr const char* GamesServiceKind = "games";
constexpr int64_t PurgeEverySeconds = 60;
// Tickets carry 256 random bits.
constexpr size_t TicketBytes = 32;
constexpr const char* TooManySignIns = "too many sign-ins from this address; try again later";
constexpr const char* TooManyWrites = "too many writes; try again later";

// Both length limits are inclusive and count bytes, which equal characters here because only ASCII
// passes.
bool isNameText(const std::string& text, size_t minLength, size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Decodes UTF-8 and counts code points; none for invalid UTF-8, a control character, an invisible
// format character (zero-width spaces and joiners, direction marks, overrides and isolates, U+FEFF)
// or a non-character.
std::optional<size_t> printableCharacters(const std::string& text) {
    size_t count = 0;
    // Each pass decodes one code point: the lead byte gives the length and the top bits, and each
    // following byte adds six more. For the bytes C3 A9, the lead gives 3, then 3 << 6 | 0x29
    // makes 0xE9, counted as one character.
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
        } else {
            // A continuation byte with no lead (0x80 to 0xBF) or a lead of 0xF8 and above ends
            // here.
            return std::nullopt;
        }
        // A sequence cut off by the end of the text must be caught before the loop below reads its
        // missing bytes.
        if (i + length > text.size())
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. C0 AF
        // decodes to 0x2F in two bytes, which is under 0x80, so this second spelling of '/' is
        // refused.
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt; // overlong, out of range or a surrogate
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029)
            return std::nullopt; // control characters and line separators
        if ((code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
            (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF)
            return std::nullopt; // invisible characters and direction marks, overrides and isolates
        // The mask ignores the plane and the lowest bit, so it matches the last two code points of
        // each plane: 0x1FFFE and 0x1FFFF both give 0xFFFE.
        if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return std::nullopt; // non-characters
        i += length;
        ++count;
    }
    return count;
}

// The id is the first 16 hex digits of a hash, 64 bits in upper case. Uniqueness is not checked
// here; signIn handles the case where CreatePlayer refuses the id.
std::string newPlayerId() {
    std::string id = Sha256Hex(RandomToken(16)).substr(0, 16);
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return char(std::toupper(c)); });
    return id;
}

} // namespace

// The service works through the reference `store`, which points into the object held by
// storeOwner. The pointer must therefore not be null, and storeOwner must be declared before store
// so that it is initialized first.
BackendService::BackendService(std::shared_ptr<IBackendStore> store, ServiceSettings settings)
    : storeOwner(std::move(store)), store(*storeOwner), settings(std::move(settings)) {}

// A Clock in the settings replaces the system time, which lets expiry and rate limits run on a
// controlled clock. Either way the unit is seconds.
int64_t BackendService::now() const {
    if (settings.Clock)
        return settings.Clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void BackendService::log(const std::string& line) const {
    if (settings.Log)
        settings.Log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// "Score" is the one name with the Maximum rule; other statistics get Last. The match is
// case-sensitive, so "score" gets Last.
StatisticRule BackendService::RuleOf(const std::string& statistic) {
    return statistic == "Score" ? StatisticRule::Maximum : StatisticRule::Last;
}

// The limit is on code points, not bytes: 25 characters of four bytes each make a valid name of
// 100 bytes. Invalid UTF-8 gives no count and fails as well.
bool BackendService::IsValidDisplayName(const std::string& name) {
    const auto count = printableCharacters(name);
    return count && *count >= 1 && *count <= MaxDisplayNameCharacters;
}

// The exception's text goes to the log alone; the caller gets a fixed message, so store details
// don't leave the service. A refusal returned by the call itself passes through unchanged.
template <class T, class F>
Reply<T> BackendService::guarded(F&& call) {
    try {
        return call();
    } catch (const StoreError& e) {
        log(std::string("the backend store failed: ") + e.what());
    } catch (const std::runtime_error& e) {
        log(std::string("the backend failed: ") + e.what());
    }
    return refuse<T>(Status::Unavailable, StoreUnavailable);
}

// The store knows sessions by the hash of their ticket, as signIn saved them, so the ticket is
// hashed the same way before the lookup. The length check keeps oversized input from being hashed.
std::optional<std::string> BackendService::playerOf(const std::string& ticket) {
    if (ticket.empty() || ticket.size() > 128)
        return std::nullopt;
    return store.SessionPlayer(Sha256Hex(ticket), now());
}

// Takes the price of a write from the player's allowance, which the store keeps. The division
// drops the remainder: less than WriteBytesPerWrite costs one write, exactly twice that costs
// three, if the burst allows as much.
bool BackendService::allowWrite(const std::string& playerId, size_t bytes) {
    // Never more than a whole burst, which would refuse the write for good; never less than one write.
    const double cost = std::max(1.0, std::min(settings.WriteBurst, double(1 + bytes / WriteBytesPerWrite)));
    return store.TakeWrite(playerId, double(now()), settings.WritesPerSecond, settings.WriteBurst, cost);
}

// The common end of both sign-ins; the credential must have been checked by then. `client`
// identifies the caller for the limit on new accounts, and an empty one is not limited.
Reply<Login> BackendService::signIn(const std::string& titleId, const std::string& kind,
                                    const std::string& credential, bool createAccount,
                                    const std::string& client) {
    if (titleId != settings.TitleId)
        return refuse<Login>(Status::BadRequest, "unknown titleId");
    return guarded<Login>([&]() -> Reply<Login> {
        // One reading of the clock serves the purge, the account's creation and the ticket's
        // expiry, so they agree within a sign-in.
        const int64_t time = now();
        // Concurrent sign-ins: the one that moves the mark purges.
        int64_t last = lastPurge.load();
        if (time - last >= PurgeEverySeconds && lastPurge.compare_exchange_strong(last, time))
            store.PurgeExpired(time);
        // The store receives only this hash, never the credential itself. The lookup and the
        // creation below must use the same form.
        const std::string credentialHash = Sha256Hex(kind + ":" + credential);
        Login login;
        // The order of the branches matters: a returning player is found first and never draws on
        // the new-account allowance, and a sign-in that may not create an account is refused
        // before that allowance is touched.
        if (auto player = store.FindPlayer(kind, credentialHash)) {
            login.PlayerId = *player;
        } else if (!createAccount) {
            return refuse<Login>(Status::Unauthorized, "no account signs in with these credentials");
        } else if (!client.empty() &&
                   !accounts.Take(client, double(time), settings.AccountsPerSecond, settings.AccountBurst)) {
            return refuse<Login>(Status::TooManyRequests,
                                 "too many new accounts from this address; try again later");
        } else {
            const std::string playerId = newPlayerId();
            // CreatePlayer can refuse because a concurrent sign-in with the same credential got
            // there first. Looking the credential up again then gives both sign-ins the same
            // account, and NewlyCreated stays false for this one.
            if (store.CreatePlayer(playerId, kind, credentialHash, time)) {
                login.PlayerId = playerId;
                login.NewlyCreated = true;
            } else if (auto made = store.FindPlayer(kind, credentialHash)) {
                login.PlayerId = *made; // another sign-in made it first
            } else {
                return refuse<Login>(Status::Unavailable, "the account could not be made");
            }
        }
        // The plain ticket exists only in the reply; the store gets its hash, so a ticket can't be
        // read back from there.
        login.SessionTicket = RandomToken(TicketBytes);
        store.AddSession(Sha256Hex(login.SessionTicket), login.PlayerId,
                         time + settings.TicketLifetimeSeconds, MaxSessionsPerPlayer);
        return Reply<Login>{Status::Ok, {}, std::move(login)};
    });
}

// This overload and the next serve the IBackendApi interface, which has no caller address. The
// empty client they pass skips the per-address limits.
Reply<Login> BackendService::LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                               bool createAccount) {
    return LoginWithCustomId(titleId, customId, createAccount, {});
}

Reply<Login> BackendService::LoginWithServerAuthCode(const std::string& titleId,
                                                     const std::string& serverAuthCode, bool createAccount) {
    return LoginWithServerAuthCode(titleId, serverAuthCode, createAccount, {});
}

bool BackendService::allowSignIn(const std::string& client) {
    return client.empty() ||
           signIns.Take(client, double(now()), settings.SignInsPerSecond, settings.SignInBurst);
}

Reply<Login> BackendService::LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                               bool createAccount, const std::string& client) {
    // The allowance is taken before the input is looked at, so malformed attempts count against
    // the address too.
    if (!allowSignIn(client))
        return refuse<Login>(Status::TooManyRequests, TooManySignIns);
    // The custom id is the account's only credential: a short one would be guessed.
    if (!isNameText(customId, 16, 128))
        return refuse<Login>(Status::BadRequest,
                             "customId must be 16 to 128 letters, digits, '-', '_' or '.'");
    return signIn(titleId, CustomIdKind, customId, createAccount, client);
}

Reply<Login> BackendService::LoginWithServerAuthCode(const std::string& titleId,
                                                     const std::string& serverAuthCode, bool createAccount,
                                                     const std::string& client) {
    if (!allowSignIn(client))
        return refuse<Login>(Status::TooManyRequests, TooManySignIns);
    if (serverAuthCode.empty() || serverAuthCode.size() > 512)
        return refuse<Login>(Status::BadRequest, "serverAuthCode must be 1 to 512 characters");
    if (settings.AuthCodeSecret.empty())
        return refuse<Login>(Status::Unauthorized, "server auth codes are not accepted by this backend");
    const int64_t time = now();
    const auto userId = AuthCode::Verify(settings.AuthCodeSecret, serverAuthCode, time);
    if (!userId)
        return refuse<Login>(Status::Unauthorized, "the server auth code is not valid");
    // signIn checks the title again, but it must also be checked here, before the code is marked
    // as used: a wrong titleId would otherwise spend a valid code.
    if (titleId != settings.TitleId)
        return refuse<Login>(Status::BadRequest, "unknown titleId");
    // The mark must outlast the code. Verify tolerates a minute of clock skew, so at time 1000 a
    // code stamped 1060 passes and stays acceptable until 1360, which is 1000 + 300 + 60.
    auto fresh = guarded<bool>([&] {
        return Reply<bool>{
            Status::Ok,
            {},
            store.UseCodeOnce(Sha256Hex(serverAuthCode), time + AuthCode::LifetimeSeconds + 60)};
    });
    if (!fresh.Ok())
        return refuse<Login>(fresh.Code, fresh.Error);
    if (!fresh.Value)
        return refuse<Login>(Status::Unauthorized, "the server auth code was used already");
    // The code is spent by now, even if signIn refuses, for instance because no account exists and
    // createAccount is false. Another attempt needs a fresh code.
    return signIn(titleId, GamesServiceKind, *userId, createAccount, client);
}

// The ticket is resolved inside guarded, so a store failure during the lookup is reported as
// Unavailable and not mistaken for a bad ticket. The call receives the player id and can rely on a
// valid session.
template <class T, class F>
Reply<T> BackendService::signedIn(const std::string& ticket, F&& call) {
    return guarded<T>([&]() -> Reply<T> {
        const std::optional<std::string> player = playerOf(ticket);
        if (!player)
            return refuse<T>(Status::Unauthorized, "a valid session ticket is required");
        return call(*player);
    });
}

Reply<std::string> BackendService::SetDisplayName(const std::string& ticket, const std::string& displayName) {
    return signedIn<std::string>(ticket, [&](const std::string& player) -> Reply<std::string> {
        if (!IsValidDisplayName(displayName))
            return refuse<std::string>(Status::BadRequest,
                                       "displayName must be 1 to 25 printable characters");
        if (!allowWrite(player))
            return refuse<std::string>(Status::TooManyRequests, TooManyWrites);
        store.SetDisplayName(player, displayName);
        return Reply<std::string>{Status::Ok, {}, displayName};
    });
}

Reply<std::map<std::string, std::string>> BackendService::GetTitleData(const std::string& ticket) {
    using Map = std::map<std::string, std::string>;
    // The title data is the same for each player, so the id goes unused, but a valid ticket is
    // still required.
    return signedIn<Map>(ticket, [&](const std::string& /*player*/) -> Reply<Map> {
        return Reply<Map>{Status::Ok, {}, store.TitleData()};
    });
}

Reply<std::map<std::string, std::string>> BackendService::GetUserData(const std::string& ticket,
                                                                      const std::vector<std::string>& keys) {
    using Map = std::map<std::string, std::string>;
    return signedIn<Map>(ticket, [&](const std::string& player) -> Reply<Map> {
        // An empty list passes these checks and asks for all of the player's keys.
        if (keys.size() > MaxUserDataKeys)
            return refuse<Map>(Status::BadRequest, "too many keys");
        for (const std::string& key : keys)
            if (!isNameText(key, 1, MaxKeyLength))
                return refuse<Map>(Status::BadRequest,
                                   "keys must be 1 to 64 letters, digits, '-', '_' or '.'");
        return Reply<Map>{Status::Ok, {}, store.UserData(player, keys)};
    });
}

Reply<Nothing> BackendService::SetUserData(const std::string& ticket,
                                           const std::map<std::string, std::string>& data) {
    return signedIn<Nothing>(ticket, [&](const std::string& player) -> Reply<Nothing> {
        if (data.empty() || data.size() > MaxUserDataKeys)
            return refuse<Nothing>(Status::BadRequest, "data must hold 1 to 16 keys");
        // The whole map is checked before anything is stored, so one bad key or value refuses the
        // request without a partial write.
        for (const auto& [key, value] : data) {
            if (!isNameText(key, 1, MaxKeyLength))
                return refuse<Nothing>(Status::BadRequest,
                                       "keys must be 1 to 64 letters, digits, '-', '_' or '.'");
            if (value.size() > MaxValueBytes)
                return refuse<Nothing>(Status::PayloadTooLarge, "a value is over 60 KiB");
        }
        size_t bytes = 0;
        for (const auto& [key, value] : data)
            bytes += key.size() + value.size();
        if (!allowWrite(player, bytes))
            return refuse<Nothing>(Status::TooManyRequests, TooManyWrites);
        // The store checks the totals a player may keep, since they depend on what is already
        // there. The write has been paid for by this point, so a refusal here still uses up
        // allowance.
        if (!store.SetUserData(player, data, now(), {MaxStoredKeys, MaxStoredUserDataBytes}))
            return refuse<Nothing>(Status::TooManyRequests,
                                   "a player keeps at most 32 keys and 256 KiB of user data");
        return Reply<Nothing>{};
    });
}

Reply<Nothing>
BackendService::UpdateStatistics(const std::string& ticket,
                                 const std::vector<std::pair<std::string, int64_t>>& statistics) {
    return signedIn<Nothing>(ticket, [&](const std::string& player) -> Reply<Nothing> {
        if (statistics.empty() || statistics.size() > MaxUserDataKeys)
            return refuse<Nothing>(Status::BadRequest, "statistics must hold 1 to 16 entries");
        for (const auto& [name, value] : statistics) {
            if (!isNameText(name, 1, MaxKeyLength))
                return refuse<Nothing>(Status::BadRequest,
                                       "statistic names must be 1 to 64 letters, digits, '-', '_' or '.'");
            // Values arrive as 64-bit integers so that one out of range, such as 2147483648, can
            // be refused instead of wrapping. The cast to int32_t below relies on this check.
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                return refuse<Nothing>(Status::BadRequest, "statistic values must be 32-bit integers");
        }
        // Only names the player doesn't have yet count toward the limit of 32. With 31 stored, two
        // new names make 33 and are refused, while a player with 32 can still update those.
        size_t added = 0;
        for (const auto& [name, value] : statistics)
            if (!store.Statistic(player, name))
                ++added;
        if (added > 0 && store.StatisticCount(player) + added > MaxStatistics)
            return refuse<Nothing>(Status::TooManyRequests, "a player keeps at most 32 statistics");
        if (!allowWrite(player))
            return refuse<Nothing>(Status::TooManyRequests, TooManyWrites);
        const int64_t time = now();
        // Entries are applied in the order given and share one timestamp.
        for (const auto& [name, value] : statistics)
            store.UpdateStatistic(player, name, int32_t(value), RuleOf(name), time);
        return Reply<Nothing>{};
    });
}

Reply<std::vector<StoredRank>> BackendService::LeaderboardAroundPlayer(const std::string& ticket,
                                                                       const std::string& statistic,
                                                                       int maxResults) {
    using Rows = std::vector<StoredRank>;
    // Reading a leaderboard costs no write allowance; the bound on maxResults is what limits the
    // work of one call.
    return signedIn<Rows>(ticket, [&](const std::string& player) -> Reply<Rows> {
        if (!isNameText(statistic, 1, MaxKeyLength))
            return refuse<Rows>(Status::BadRequest,
                                "statistic must be 1 to 64 letters, digits, '-', '_' or '.'");
        if (maxResults < 1 || maxResults > MaxLeaderboardRows)
            return refuse<Rows>(Status::BadRequest, "max must be 1 to 100");
        return Reply<Rows>{Status::Ok, {}, store.Leaderboard(statistic, player, maxResults)};
    });
}

Reply<Nothing> BackendService::WriteEvent(const std::string& ticket, const std::string& eventName,
                                          const nlohmann::json& body) {
    return signedIn<Nothing>(ticket, [&](const std::string& player) -> Reply<Nothing> {
        if (!isNameText(eventName, 1, MaxKeyLength))
            return refuse<Nothing>(Status::BadRequest,
                                   "eventName must be 1 to 64 letters, digits, '-', '_' or '.'");
        if (!body.is_null() && !body.is_object())
            return refuse<Nothing>(Status::BadRequest, "body must be an object or null");
        // The serialized text is what gets measured, paid for and stored. A null body becomes the
        // four characters "null".
        const std::string text = body.dump();
        if (text.size() > MaxValueBytes)
            return refuse<Nothing>(Status::PayloadTooLarge, "the body is over 60 KiB");
        if (!allowWrite(player, text.size()))
            return refuse<Nothing>(Status::TooManyRequests, TooManyWrites);
        if (!store.AddEvent(player, eventName, text, now(), {MaxStoredEvents, MaxStoredEventBytes}))
            return refuse<Nothing>(Status::TooManyRequests,
                                   "a player keeps at most 1000 events and 256 KiB of their bodies");
        return Reply<Nothing>{};
    });
}

// Needs no ticket, so it can be asked before anyone signs in. A failing store shows as Unavailable
// through guarded.
Reply<Nothing> BackendService::Health() {
    return guarded<Nothing>([&] {
        store.Check();
        return Reply<Nothing>{};
    });
}

// Takes no ticket and doesn't go through guarded, so an exception from the store reaches the
// caller directly.
void BackendService::SetTitleData(const std::string& key, const std::string& value) {
    store.SetTitleData(key, value);
}

} // namespace wr::server
