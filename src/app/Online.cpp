/*
 * Chooses the game's backend and installs it, together with a matching games service, in the
 * global Instance pointers. ConnectOnline settles the title id and then takes one of three ways: a
 * backend embedded in the process, none at all, or a server reached by URL. The embedded backend
 * and its games service are given the same secret, because one has to accept the codes the other
 * signs.
 */
#include "app/Online.h"

#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/BackendClient.h"
#include "platform/GameBackend.h"
#include "platform/GamesService.h"
#include "server/BackendService.h"
#include "server/Crypto.h"
#include "server/HttpBackendApi.h"
#include "server/SqliteStore.h"

namespace wr {

namespace {

// The embedded backend keeps the secret it shares with the local games service in its own database.
constexpr const char* AuthCodeSecretConfig = "auth_code_secret";

// getenv gives null for an unset variable, from which a std::string must not be built. Unset and
// empty variables both come back as "".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Returns true on each path: a missing data folder or a failing database is logged and does not
// stop the game from starting.
bool connectEmbedded(const BackendClientSettings& settings) {
    SettingsStore* settingsStore = Settings::Store();
    if (!settingsStore) {
        Log::Error("The embedded game backend has no data folder: the game plays offline");
        return true;
    }
    const std::filesystem::path file = settingsStore->Directory() / EmbeddedBackendFile;
    try {
        auto store = std::make_shared<server::SqliteStore>(file);
        // The environment's secret wins and is not written to the database. Otherwise the stored
        // one is used, and the first start without either creates one and saves it, so later
        // starts find the same secret.
        std::string secret = environment("WALLRIDE_AUTH_CODE_SECRET");
        if (secret.empty()) {
            secret = store->Config(AuthCodeSecretConfig).value_or("");
            if (secret.empty()) {
                secret = server::RandomToken(32);
                store->SetConfig(AuthCodeSecretConfig, secret);
            }
        }
        server::ServiceSettings service;
        service.TitleId = settings.TitleId;
        service.AuthCodeSecret = secret;
        GameBackend::Instance = std::make_shared<BackendClient>(
            std::make_shared<server::BackendService>(store, service), settings);
        GamesService::Instance = std::make_shared<LocalGamesService>(secret);
        Log::Info("Game backend: embedded, " + file.string());
    } catch (const std::exception& e) {
        Log::Error(std::string("The embedded game backend cannot start (") + e.what() +
                   "): the game plays offline");
    }
    return true;
}

} // namespace

bool ConnectOnline(const OnlineOptions& options, std::string& error) {
    BackendClientSettings settings;
    // The caller's title id comes first, then the environment's, then the default that
    // BackendClientSettings starts with.
    settings.TitleId = !options.TitleId.empty()                    ? options.TitleId
                       : !environment("WALLRIDE_TITLE_ID").empty() ? environment("WALLRIDE_TITLE_ID")
                                                                   : settings.TitleId;
    if (options.Backend.empty())
        return connectEmbedded(settings);
    if (options.Backend == "offline") {
        GameBackend::Instance = nullptr;
        Log::Info("Game backend: offline");
        return true;
    }
    server::HttpClientSettings http;
    http.CaFile = options.BackendCa;
    auto api = server::HttpBackendApi::Connect(options.Backend, error, http);
    // Connect has filled in the error. Returning here leaves both Instance pointers as they were.
    if (!api)
        return false;
    GameBackend::Instance = std::make_shared<BackendClient>(std::move(api), settings);
    // The games service signs its codes with the secret it shares with that server, when one is set.
    GamesService::Instance =
        std::make_shared<LocalGamesService>(environment("WALLRIDE_GAMES_SERVICE_SECRET"));
    Log::Info("Game backend: " + options.Backend);
    return true;
}

} // namespace wr
