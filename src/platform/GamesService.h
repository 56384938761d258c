#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ServiceInstance.h"

namespace wr {

// The platform games service: the local user's account on the device's games platform.
class IGamesService {
public:
    virtual ~IGamesService() = default;

    // Authenticates the local user; the answer (success or not) comes on the main thread on a later frame.
    virtual void Authenticate(std::function<void(bool success)> onDone) = 0;
    // The authenticated user's id and name; empty before authentication.
    virtual std::string LocalUserId() const = 0;
    virtual std::string LocalUserName() const = 0;
    // A fresh one-time code with which the backend signs the user in; empty when there is none. A
    // credential: pass it on, never log it.
    virtual std::string ServerAuthCode() = 0;
};

// The games service of the running world; a local one (see LocalGamesService) until one is set.
class GamesService {
public:
    // The current world's service; assigning null returns to a LocalGamesService without a secret.
    static ServiceInstance<IGamesService> Instance;
};

// The games service of this machine: the local user is an id made once and kept in the settings store,
// named after the system's user. Its server auth codes are signed with the secret it shares with the
// backend (a setting; with none, authentication fails).
class LocalGamesService final : public IGamesService {
public:
    // Settings-store key of the local user's id.
    static constexpr const char* UserIdKey = "GamesServiceUserId";

    explicit LocalGamesService(std::string secret);

    void Authenticate(std::function<void(bool success)> onDone) override;
    std::string LocalUserId() const override { return authenticated ? userId : std::string(); }
    std::string LocalUserName() const override { return authenticated ? userName : std::string(); }
    std::string ServerAuthCode() override;

private:
    std::string secret;
    std::string userId;
    std::string userName;
    bool authenticated = false;
};

} // namespace wr
