// The web build's backend connection: no embedded backend and no native HTTP client in the browser. Under
// node (the headless autopilot) the game plays offline; in the page it signs in to the origin's API
// (FetchBackendApi) unless "offline" is asked for.
#include "app/Online.h"

#include <memory>

#include "engine/Log.h"
#include "platform/GameBackend.h"
#include "web/FetchBackendApi.h"

namespace wr {

bool ConnectOnline(const OnlineOptions& options, std::string& error) {
    if (options.Backend == "offline" || !web::InBrowser()) {
        GameBackend::Instance = nullptr;
        Log::Info("Game backend: offline");
        return true;
    }
    return web::ConnectOrigin(options, error);
}

} // namespace wr
