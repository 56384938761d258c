/*
 * Signs the player in to the game backend and keeps the sign-in id and the profile name. After a
 * short delay signIn uses the stored custom id, making one when there is none, while Authenticate
 * goes through the games service; both lead to onSignedIn on success and to OnBackendError when
 * the backend refuses. ReadyToStart also becomes true after a failure, so it tells that the
 * attempt is over, and LoggedIn tells how it ended.
 */
#include "game/online/AuthController.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string_view>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ProfileManager.h"
#include "platform/GamesService.h"

namespace wr {

namespace {
// Used both to make ids and to check a kept one, so removing a character would make existing ids
// that contain it invalid.
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
constexpr float SignInDelaySeconds = 0.25f;
} // namespace

// The id lives in the settings store and in a private file. A stored id wins and is copied over a
// missing or different file; a valid id found only in the file is put back into the store. With
// neither the result is empty, and signIn then makes a new id.
std::string AuthController::CustomUserId() {
    const std::string stored = Settings::GetString(CustomUserIdKey);
    const std::optional<std::string> kept = Settings::ReadPrivateFile(CustomUserIdFileName);
    if (stored.empty() && kept && validUserId(*kept)) {
        // The settings store lost it (a damaged store starts afresh): the account goes on.
        Log::Warning("Sign-in: the settings store holds no sign-in id; the one kept in " +
                     std::string(CustomUserIdFileName) + " signs in");
        Settings::SetString(CustomUserIdKey, *kept);
        return *kept;
    }
    // An absent file compares unequal to any text, so this also writes the first copy.
    if (!stored.empty() && kept != stored)
        Settings::WritePrivateFile(CustomUserIdFileName, stored);
    return stored;
}

void AuthController::SetCustomUserId(const std::string& id) {
    Settings::SetString(CustomUserIdKey, id);
    Settings::WritePrivateFile(CustomUserIdFileName, id);
}

// Accepts the length and characters that signIn has generateUserId produce, so a file cut short is
// not taken for an id.
bool AuthController::validUserId(const std::string& id) {
    return id.size() == size_t(CustomUserIdLength) && id.find_first_not_of(Alphabet) == std::string::npos;
}

std::string AuthController::ProfileName() {
    return Settings::GetString(ProfileNameKey, "Player");
}

void AuthController::SetProfileName(const std::string& name) {
    Settings::SetString(ProfileNameKey, name);
    OnProfileNameUpdated.Raise(ProfileName());
}

std::string AuthController::generateUserId(int length) {
    // A fresh generator, seeded from the clock and the system's entropy source.
    std::random_device device;
    std::seed_seq seed{static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
                       device(), device(), device(), device()};
    std::mt19937_64 generator(seed);
    // A negative length is treated as 0 and gives an empty id.
    std::string id(size_t(std::max(length, 0)), 'A');
    for (char& c : id)
        c = Alphabet[UniformBelow(generator, Alphabet.size())];
    return id;
}

void AuthController::Awake() {
    Instance = Self<AuthController>();
    ReadyToStart = false;
    LoggedIn = false;
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
}

void AuthController::Start() {
    StartRoutine(signIn());
}

Routine AuthController::signIn() {
    co_await WaitForSeconds(SignInDelaySeconds);
    // Nothing is contacted in this mode; the flags are set as after a successful sign-in so that
    // whatever waits for them goes on.
    if (WithoutAuth) {
        ReadyToStart = true;
        LoggedIn = true;
        co_return;
    }
    // The new id is stored before the request goes out, so an attempt that fails is repeated with
    // the same id instead of another new one.
    if (CustomUserId().empty())
        SetCustomUserId(generateUserId(CustomUserIdLength));
    GameBackend::Instance->SignInWithCustomId(
        CustomUserId(), true, [](const BackendLogin& login) { onSignedIn(login, ProfileName()); },
        OnBackendError);
}

void AuthController::onSignedIn(const BackendLogin& login, const std::string& name) {
    Log::Info("Signed In as " + login.PlayerId);
    BackendPlayerId = login.PlayerId;
    // Set before the name and the best score are sent, so the start waits for neither.
    ReadyToStart = true;
    LoggedIn = true;
    UpdateName(name);
    ProfileManager::ReportBestScore();
}

void AuthController::Authenticate() {
    Log::Info("Authentication starts");
    GamesService::Instance->Authenticate([](bool success) {
        if (!success) {
            ReadyToStart = true;
            LoggedIn = false;
            Log::Info("Failed to Authroize your login");
            return;
        }
        IGamesService& games = *GamesService::Instance;
        Log::Info("Authentification success=True. User id=" + games.LocalUserId());
        // Captured by value below, since the login callback may run after this handler has
        // returned.
        const std::string userName = games.LocalUserName();
        GameBackend::Instance->SignInWithServerAuthCode(
            games.ServerAuthCode(), true,
            [userName](const BackendLogin& login) { onSignedIn(login, userName); }, OnBackendError);
    });
}

// The local name changes only when the backend accepts, and to the name it returns, which may
// differ from the one sent. After an error the old name stays.
void AuthController::UpdateName(const std::string& name) {
    GameBackend::Instance->UpdateDisplayName(
        name,
        [](const std::string& stored) {
            SetProfileName(stored);
            Log::Info("Update name to " + stored);
        },
        [](const BackendError& error) { Log::Error("Update name error: " + error.Report); });
}

void AuthController::OnBackendError(const BackendError& error) {
    ReadyToStart = true;
    LoggedIn = false;
    Log::Error("Backend sign-in error: " + error.Report);
}

} // namespace wr
