#pragma once

#include <cstddef>
#include <string_view>

#include "server/BackendApi.h"
#include "server/BackendService.h"

namespace wr::server {

// The backend's HTTP + JSON API as both ends speak it: the server (HttpApi) and the game's client
// (HttpBackendApi) name every route, field, header and limit through this header alone, and the API
// section of docs/backend.md lists them in this order. Every body, sent or answered, is a JSON object.
namespace HttpContract {

// The HTTP methods the API uses.
inline constexpr std::string_view Get = "GET";
inline constexpr std::string_view Put = "PUT";
inline constexpr std::string_view Post = "POST";

// A call of the API: its method and path (a query, for the calls that take one, follows the path).
struct Route {
    std::string_view Method;
    std::string_view Path;
    // Whether the call carries the session ticket (AuthorizationHeader); only the sign-ins do not.
    bool TakesTicket = true;
};

// Signs a custom id in, making its account when asked: {TitleId, CustomId, CreateAccount} answered
// {PlayerId, SessionTicket, NewlyCreated}.
inline constexpr Route LoginWithCustomId{Post, "/v1/login/custom-id", false};
// Signs a games-service user in by a server auth code: {TitleId, ServerAuthCode, CreateAccount} answered
// {PlayerId, SessionTicket, NewlyCreated}.
inline constexpr Route LoginWithServerAuthCode{Post, "/v1/login/server-auth-code", false};
// Sets the player's name: {DisplayName} answered {DisplayName}, the name stored.
inline constexpr Route SetDisplayName{Post, "/v1/player/display-name", true};
// The title data (the operator's settings): answered {Data}, every key with its text.
inline constexpr Route GetTitleData{Get, "/v1/title-data", true};
// The player's data: query Query::Keys (none: every key) answered {Data}, keys without a value left out.
inline constexpr Route GetUserData{Get, "/v1/player/data", true};
// Stores the player's data: {Data}, an object of texts, answered {}.
inline constexpr Route SetUserData{Put, "/v1/player/data", true};
// Updates the player's statistics: {Statistics: [{Name, Value}]} answered {}.
inline constexpr Route UpdateStatistics{Post, "/v1/player/statistics", true};
// The board of a statistic around the player: query Query::Statistic and Query::Max answered
// {Entries: [{PlayerId, DisplayName, Position, Value}]}.
inline constexpr Route LeaderboardAroundPlayer{Get, "/v1/leaderboard/around-player", true};
// Records a gameplay event of the player: {EventName, Body} answered {}.
inline constexpr Route WriteEvent{Post, "/v1/player/events", true};

// Whether the server can answer, for a load balancer: answered {} when its database answers, else
// 503 Unavailable. Takes no ticket.
inline constexpr Route Health{Get, "/v1/health", false};

// Every route, in the order above.
inline constexpr Route Routes[] = {
    LoginWithCustomId, LoginWithServerAuthCode, SetDisplayName,          GetTitleData, GetUserData,
    SetUserData,       UpdateStatistics,        LeaderboardAroundPlayer, WriteEvent,   Health};

// The members of the request and answer bodies.
namespace Field {
// The game's title id; a sign-in for another title is refused.
inline constexpr std::string_view TitleId = "titleId";
// A device's own id, the account's only credential.
inline constexpr std::string_view CustomId = "customId";
// A games-service proof that its user is signed in on the device.
inline constexpr std::string_view ServerAuthCode = "serverAuthCode";
// Whether a sign-in of an unknown credential makes its account (else it is refused).
inline constexpr std::string_view CreateAccount = "createAccount";
// The id of a player: the signed-in one, or a leaderboard row's.
inline constexpr std::string_view PlayerId = "playerId";
// The session ticket a sign-in answers, for the Authorization header of every later call.
inline constexpr std::string_view SessionTicket = "sessionTicket";
// Whether the sign-in made the account.
inline constexpr std::string_view NewlyCreated = "newlyCreated";
// A player's name: the one to set, the one stored, or a leaderboard row's (null: never set).
inline constexpr std::string_view DisplayName = "displayName";
// An object of keys to texts: title data or user data.
inline constexpr std::string_view Data = "data";
// A list of statistics, each {Name, Value}.
inline constexpr std::string_view Statistics = "statistics";
// A statistic's name.
inline constexpr std::string_view Name = "name";
// A statistic's value, a 32-bit integer: the one to update, or a leaderboard row's.
inline constexpr std::string_view Value = "value";
// The rows of a leaderboard, best first.
inline constexpr std::string_view Entries = "entries";
// A leaderboard row's place, zero-based.
inline constexpr std::string_view Position = "position";
// An event's name.
inline constexpr std::string_view EventName = "eventName";
// An event's body: an object, or null (also when left out).
inline constexpr std::string_view Body = "body";
// The answer of a refused call: {Error: {Code, Message}}.
inline constexpr std::string_view Error = "error";
// The refused call's status, the same as the answer's.
inline constexpr std::string_view Code = "code";
// What was wrong, for the caller's log.
inline constexpr std::string_view Message = "message";
} // namespace Field

// The query parameters of the calls that take one.
namespace Query {
// GetUserData: the keys to read, separated by KeySeparator.
inline constexpr std::string_view Keys = "keys";
inline constexpr char KeySeparator = ',';
// LeaderboardAroundPlayer: the statistic of the board.
inline constexpr std::string_view Statistic = "statistic";
// LeaderboardAroundPlayer: the rows to answer, 1 to MaxLeaderboardRows (DefaultLeaderboardRows when
// left out).
inline constexpr std::string_view Max = "max";
} // namespace Query

// The header that carries the session ticket, as BearerPrefix + the ticket.
inline constexpr std::string_view AuthorizationHeader = "Authorization";
inline constexpr std::string_view BearerPrefix = "Bearer ";
// The content type of every body, sent or answered.
inline constexpr std::string_view JsonContentType = "application/json";

// The statuses answered (Status, in HTTP's numbers):
//   200 Ok               the call was done; the answer is the route's.
//   400 BadRequest       a malformed request line or header line; malformed JSON, a missing field or one of
//   the wrong type, a value out of
//                        range, another title id; a body framed ambiguously (Content-Length twice,
//                        with Transfer-Encoding, or not a plain number; a Transfer-Encoding other than
//                        chunked; chunks to a call that takes no body), answered with the
//                        connection closed.
//   401 Unauthorized     a missing, expired or forged ticket; credentials that sign nobody in; an
//                        invalid or used auth code.
//   404 NotFound         an unknown route (or method).
//   413 PayloadTooLarge  a body over MaxBodyBytes, or a user-data value or event body over MaxValueBytes.
//   429 TooManyRequests  past the player's write rate (display name, user data, statistics and events
//                        are writes), past the client address's sign-in or account rate, or a write
//                        past what a player keeps (MaxStoredKeys ... MaxStoredEventBytes).
//   431 HeadersTooLarge  more than MaxHeaderCount headers, or more than MaxHeaderBytes of them.
//   503 Unavailable      the database failed; to the client also: the server cannot be reached, or
//                        its answer is malformed.
// Every answer but 200 is an error body ({Field::Error: ...}) and changes nothing.
using wr::server::Status;

// Bytes of a request body at most (64 KiB), however it is framed.
inline constexpr size_t MaxBodyBytes = 64 * 1024;
// Headers of a request at most, and bytes of them (names and values) at most (answered 431).
inline constexpr size_t MaxHeaderCount = 64;
inline constexpr size_t MaxHeaderBytes = 16 * 1024;
// Arrays and objects a request body may nest at most (answered 400).
inline constexpr size_t MaxJsonDepth = 512;
// LeaderboardAroundPlayer's rows when the call names no Query::Max.
inline constexpr int DefaultLeaderboardRows = 20;
// What a call may carry, checked by the service.
// Characters of a display name at most (printable UTF-8, at least one).
inline constexpr size_t MaxDisplayNameCharacters = BackendService::MaxDisplayNameCharacters;
// Characters of a user-data key, a statistic's or an event's name at most.
inline constexpr size_t MaxKeyLength = BackendService::MaxKeyLength;
// Keys of a user-data read or write, and statistics of an update, at most.
inline constexpr size_t MaxUserDataKeys = BackendService::MaxUserDataKeys;
// Bytes of a user-data value or an event's body at most (60 KiB).
inline constexpr size_t MaxValueBytes = BackendService::MaxValueBytes;
// Leaderboard rows a call may ask for at most.
inline constexpr int MaxLeaderboardRows = BackendService::MaxLeaderboardRows;
// What one player keeps at most: live sessions (a sign-in past them ends the oldest), user-data keys and
// bytes of their values, statistics, stored events and bytes of their bodies (a write past them is
// answered TooManyRequests).
inline constexpr size_t MaxSessionsPerPlayer = BackendService::MaxSessionsPerPlayer;
inline constexpr size_t MaxStoredKeys = BackendService::MaxStoredKeys;
inline constexpr size_t MaxStoredUserDataBytes = BackendService::MaxStoredUserDataBytes;
inline constexpr size_t MaxStatistics = BackendService::MaxStatistics;
inline constexpr size_t MaxStoredEvents = BackendService::MaxStoredEvents;
inline constexpr size_t MaxStoredEventBytes = BackendService::MaxStoredEventBytes;

} // namespace HttpContract

} // namespace wr::server
