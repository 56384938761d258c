#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "platform/Advertising.h"
#include "support/FakeGameBackend.h"

namespace wr::test {

// The game scene in the garage, signed in (the screens' events go out only then), with the advert
// controller of the start-up scene: adverts are ready at once and run 1 s of game time.
class ShopFixture : public GameFixture {
protected:
    void SetUp() override {
        FakeGameBackend::InstallSignedIn();
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 1000);
        GameObject::Create("Services").AddComponent<AdvController>();
        LoadGame();
        Run(0.1);
    }

    // The "Type" of every event of that name sent so far.
    static std::vector<std::string> EventTypes(std::string_view name, const char* parameter = "Type") {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsController::SentEvents())
            if (e.Name == name)
                out.push_back(e.Data[parameter].get<std::string>());
        return out;
    }

    // The live object of that name; null when none is active.
    static GameObject* Active(std::string_view name) {
        for (const auto& o : World::Current().Objects())
            if (o->Name() == name && o->ActiveInHierarchy())
                return o.get();
        return nullptr;
    }
};

} // namespace wr::test
