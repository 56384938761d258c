/*
 * Provides each world's app-events service, made on first use, and a local one that counts
 * activations once its delayed initialisation is done.
 */
#include "platform/AppEvents.h"

#include "engine/PerWorld.h"
#include "platform/GameBackend.h"

namespace wr {

namespace {
PerWorld<std::shared_ptr<IAppEvents>> current{nullptr};
} // namespace

IAppEvents& AppEvents::Instance() {
    std::shared_ptr<IAppEvents>& service = current.Get();
    if (!service)
        service = std::make_shared<LocalAppEvents>();
    return *service;
}

void AppEvents::SetInstance(std::shared_ptr<IAppEvents> service) {
    current = std::move(service);
}

void LocalAppEvents::Initialize(std::function<void()> onDone) {
    // The weak pointer lets the service be replaced in the meantime; onDone is then not called.
    PostAfterFrames(1, [self = weak_from_this(), onDone = std::move(onDone)] {
        auto service = self.lock();
        if (!service)
            return;
        // Set before onDone, so an activation reported from inside that callback is counted.
        service->initialized = true;
        if (onDone)
            onDone();
    });
}

void LocalAppEvents::ActivateApp() {
    if (initialized)
        ++activations;
}

} // namespace wr
