/*
 * Acts as the games platform on this machine: Authenticate settles the user's id and name, and
 * ServerAuthCode then signs that id into a code the backend checks with the same secret. Until
 * Authenticate has succeeded, the code is empty.
 */
#include "platform/GamesService.h"

#include <chrono>
#include <cstdlib>

#include "engine/PerWorld.h"
#include "engine/Settings.h"
#include "platform/GameBackend.h"
#include "server/AuthCode.h"
#include "server/Crypto.h"

namespace wr {

namespace {

int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ServiceInstance<IGamesService> GamesService::Instance{
    []() -> std::shared_ptr<IGamesService> { return std::make_shared<LocalGamesService>(std::string()); }};

LocalGamesService::LocalGamesService(std::string sharedSecret) : secret(std::move(sharedSecret)) {}

void LocalGamesService::Authenticate(std::function<void(bool success)> onDone) {
    if (!secret.empty()) {
        userId = Settings::GetString(UserIdKey);
        // The id is made only when the settings hold none; a different id would sign in to a
        // different backend account.
        if (userId.empty()) {
            userId = "local-" + server::RandomToken(12);
            Settings::SetString(UserIdKey, userId);
        }
        const char* user = std::getenv("USER");
        userName = user && *user ? user : "Player";
        authenticated = true;
    }
    // The result is captured now but delivered a frame later, so onDone never runs inside this
    // call.
    PostAfterFrames(1, [onDone = std::move(onDone), success = authenticated] {
        if (onDone)
            onDone(success);
    });
}

std::string LocalGamesService::ServerAuthCode() {
    if (!authenticated)
        return {};
    return server::AuthCode::Issue(secret, userId, unixSeconds());
}

} // namespace wr
