#pragma once

#include "engine/Object.h"

namespace wr {

// Reports each activation of the application (its start and every resume from pause) to the social
// app-events service, initialising the service first when needed. Its object survives scene loads.
class AppEventsManager : public Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    static void activate();
};

} // namespace wr
