#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/profile/BonusType.h"
#include "game/state/GameState.h"

namespace wr {

class CanvasGroup;
class Image;
class LayoutElement;

// One power-up timer icon of the run HUD, in the icon row: the power-up's picture and a ring that
// drains over the power-up's time. Started by the player car's power-ups with their durations (it
// listens to the car), it runs its own clock
// in frames (driven by PowerUpViewsManager) and hides itself when the time is up; the newest icon
// stands first in the row.
class PowerUpView : public Component {
public:
    // Every icon that exists.
    static inline PerWorld<std::vector<Ref<PowerUpView>>> views{};

    // Set in the scene.
    Ref<Image> iconImage;
    // The ring, a filled image.
    Ref<Image> timerImage;
    BonusType bonusType = BonusType::Magnet;

    // The first icon of the type shows `seconds` on a full ring, first in its row. A second call
    // restarts it. No icon of the type: nothing.
    static void Activate(BonusType type, float seconds);
    // Hides the first icon of the type.
    static void Deactivate(BonusType type);

    // Advances the icon by a frame of `dt` seconds (PowerUpViewsManager calls it every frame).
    void UpdateView(float dt);
    bool IsActive() const { return isActive; }
    float Timer() const { return timer; }

    void Awake() override;
    void OnDestroy() override;

private:
    static PowerUpView* first(BonusType type);
    void show(float seconds);
    void hide();
    void onUpdateGameState(GameState state);

    Ref<CanvasGroup> cnvGroup;
    Ref<LayoutElement> layoutElement;
    bool isActive = false;
    float timer = 0;
    float startTimerValue = 0;
    EventToken stateToken;
    // The player car's power-ups.
    EventToken startedToken, endedToken;
};

} // namespace wr
