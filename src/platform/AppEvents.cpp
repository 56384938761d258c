/*
 * Supplies an app-events service that counts activations once its posted initialisation has run.
 */
#include "platform/AppEvents.h"

#include "engine/PerWorld.h"
#include "platform/GameBackend.h"

namespace wr {

ServiceInstance<IAppEvents> AppEvents::Instance{
    []() -> std::shared_ptr<IAppEvents> { return std::make_shared<LocalAppEvents>(); }};

void LocalAppEvents::Initialize(std::function<void()> onDone) {
    // The weak handle lets a discarded service go without calling onDone; the flag is set first,
    // so an activation reported from onDone counts.
    PostAfterFrames(1, [self = weak_from_this(), onDone = std::move(onDone)] {
        auto service = self.lock();
        if (!service)
            return;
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
