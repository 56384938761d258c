#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/GameBackend.h"

namespace wr {

// Signs the player in to the game backend once per application run (anonymously, with a custom id the
// device makes once), keeps the backend's player id and the two status flags, and owns the display name.
// Its object survives scene loads. The custom id is the account's credential: it is never logged.
class AuthController : public Component {
public:
    // Settings-store keys of the custom id and the display name.
    static constexpr const char* CustomUserIdKey = "PSGI";
    static constexpr const char* ProfileNameKey = "ProfileName";
    // Length of a new custom id.
    static constexpr int CustomUserIdLength = 64;
    // The custom id is also kept in a file of its own beside the settings store (the user's only), so
    // that a damaged store does not lose the account: the store's value wins while it has one, the file's
    // signs in when the store has none.
    static constexpr const char* CustomUserIdFileName = "account-id";

    // Skip signing in (a development switch): both flags become true, no request is made.
    bool WithoutAuth = false;

    // The backend's player id after a successful sign-in; empty before.
    static inline PerWorld<std::string> BackendPlayerId{};
    // The sign-in attempt is over (success or failure): start-up may proceed.
    static inline PerWorld<bool> ReadyToStart{false};
    // The last sign-in attempt succeeded.
    static inline PerWorld<bool> LoggedIn{false};
    // Raised after ProfileName is written, with the stored name.
    static inline Event<const std::string&> OnProfileNameUpdated;
    static inline PerWorld<Ref<AuthController>> Instance{};

    // The device's custom id ("PSGI", else the kept file's); none reads as empty.
    static std::string CustomUserId();
    static void SetCustomUserId(const std::string& id);
    // The display name shown in the game ("ProfileName", default "Player"). Setting it writes the store,
    // then raises OnProfileNameUpdated with the value read back.
    static std::string ProfileName();
    static void SetProfileName(const std::string& name);

    // `length` characters, each drawn uniformly from the 62 letters and digits.
    static std::string generateUserId(int length);

    // Sign-in through the platform games service (start-up does not call it).
    void Authenticate();
    // Asks the backend to set the display name; the stored name becomes ProfileName.
    static void UpdateName(const std::string& name);
    // The shared failure handler of both sign-in routes.
    static void OnBackendError(const BackendError& error);

    void Awake() override;
    void Start() override;

private:
    Routine signIn();
    // 64 letters and digits: a custom id this game made.
    static bool validUserId(const std::string& id);
    static void onSignedIn(const BackendLogin& login, const std::string& name);
};

} // namespace wr
