/*
 * Reports the application's start and each resume to the app-events service; when the service is
 * not initialised yet, the report waits for the callback of its initialisation.
 */
#include "game/online/AppEventsManager.h"

#include "engine/World.h"
#include "platform/AppEvents.h"

namespace wr {

void AppEventsManager::Awake() {
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    activate();
}

void AppEventsManager::OnApplicationPause(bool paused) {
    if (!paused)
        activate();
}

void AppEventsManager::activate() {
    IAppEvents& service = *AppEvents::Instance;
    if (service.IsInitialized())
        service.ActivateApp();
    else
        service.Initialize([] { AppEvents::Instance->ActivateApp(); });
}

} // namespace wr
