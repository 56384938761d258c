#pragma once

#include <memory>
#include <utility>

#include "engine/PerWorld.h"

namespace wr {

// The per-world handle through which the game reaches a platform service, held as the service's static
// `Instance` (`GameBackend::Instance->SignIn(...)`). Every world starts with the service's local stand-in,
// made on first access; assigning a service makes it the current world's one, and assigning null
// returns to a fresh stand-in.
template <class Interface>
class ServiceInstance {
public:
    using Maker = std::shared_ptr<Interface> (*)();
    explicit ServiceInstance(Maker makeLocal) : makeLocal(makeLocal) {}
    ServiceInstance(const ServiceInstance&) = delete;
    ServiceInstance& operator=(const ServiceInstance&) = delete;

    Interface& Get() {
        std::shared_ptr<Interface>& service = current.Get();
        if (!service)
            service = makeLocal();
        return *service;
    }
    Interface& operator*() { return Get(); }
    Interface* operator->() { return &Get(); }
    ServiceInstance& operator=(std::shared_ptr<Interface> service) {
        current = std::move(service);
        return *this;
    }

private:
    Maker makeLocal;
    PerWorld<std::shared_ptr<Interface>> current{nullptr};
};

} // namespace wr
