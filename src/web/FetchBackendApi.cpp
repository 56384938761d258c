/*
 * Tells a page from node, and answers a request to connect by leaving the game offline.
 */
#include "web/FetchBackendApi.h"

#include <emscripten.h>

#include "engine/Log.h"
#include "platform/GameBackend.h"

namespace wr::web {

bool InBrowser() {
    return EM_ASM_INT({ return typeof window == 'object' && typeof document == 'object' ? 1 : 0; }) != 0;
}

// Playing offline counts as success, so the error text stays untouched.
bool ConnectOrigin(const OnlineOptions&, std::string&) {
    GameBackend::Instance = nullptr;
    Log::Info("Game backend: offline (the page's origin serves no API)");
    return true;
}

} // namespace wr::web
