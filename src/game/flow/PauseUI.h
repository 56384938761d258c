#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"

namespace wr {

class Button;
class PanelUI;
class Text;

// The pause screen. Opening it freezes the run (it holds a stop of the game clock) under the death
// effect; continue closes it and resumes after a short count-down in real time, while the game clock
// still stands; restart and garage leave the run through the menu.
class PauseUI : public Component {
public:
    // Real seconds of the count-down before the run resumes.
    static constexpr double CountDownSeconds = 1.4;

    static inline PerWorld<Ref<PauseUI>> Instance{};

    // Set in the scene: the count-down panel with the text that counts down on it, and the in-run pause
    // control.
    Ref<PanelUI> backCounter;
    Ref<Text> CounterText;
    Ref<Button> PauseButton;

    // Bound to the pause control.
    void Show();
    void onClick_Coninue();
    void onClick_Restart();
    void onClick_Garage();

    // The pause screen is open.
    static bool IsShowing();
    // The count-down toward resuming runs.
    bool IsCountingDown() const { return countDown.IsRunning(); }

    void Awake() override;
    void Update() override;
    // The application going to the background pauses a run that could be paused.
    void OnApplicationPause(bool paused) override;

private:
    PanelUI* panel() const { return panelRef.Get(); }
    Routine backCounterRoutine();
    // The count-down's digit (3, 2, 1) for the real time left.
    void showDigit();
    // The pause control is usable while a run can be paused: playing, the car not crashed, neither this
    // screen nor the continue offer open (a pause during the count-down stops it).
    void refreshControl();
    // The clock given back, the pause screen and the count-down closed.
    void leave();

    // The panel on this object, fetched when the component is created.
    Ref<PanelUI> panelRef;
    RoutineHandle countDown;
    double countDownEnd = 0;
    // Held from Show until the run resumes or is left.
    TimeStop frozen;
};

} // namespace wr
