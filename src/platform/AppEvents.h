#pragma once

#include <functional>
#include <memory>

#include "platform/ServiceInstance.h"

namespace wr {

// The social app-events service, told of every activation of the application.
class IAppEvents {
public:
    virtual ~IAppEvents() = default;
    virtual bool IsInitialized() const = 0;
    // Initialises the service; onDone runs on the main thread on a later frame.
    virtual void Initialize(std::function<void()> onDone) = 0;
    // Reports that the application was activated (started or resumed).
    virtual void ActivateApp() = 0;
};

// The app-events service of the running world; a local one until one is set.
class AppEvents {
public:
    // The current world's service; assigning null returns to a fresh LocalAppEvents.
    static ServiceInstance<IAppEvents> Instance;
};

// The app-events service of this machine: it keeps the activations it was told of. Make it with
// std::make_shared.
class LocalAppEvents final : public IAppEvents, public std::enable_shared_from_this<LocalAppEvents> {
public:
    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> onDone) override;
    void ActivateApp() override;

    // Activations reported since the service was made; those before initialisation are not counted.
    int Activations() const { return activations; }

private:
    bool initialized = false;
    int activations = 0;
};

} // namespace wr
