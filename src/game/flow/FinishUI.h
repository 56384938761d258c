#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/presentation/PanelUI.h"

namespace wr {

class Bar;
class Button;
class CanvasGroup;
class Text;

// The screen that ends a run. Opening it moves the game to Finish, credits the run's coins and reports
// its score, then counts score and coins up from zero in at most 20 steps. It offers play again, the
// garage, and once per screen the coins doubled for a rewarded advert. It marks a run that beat the stored
// best score, and shows how far the active mission pack has come.
class FinishUI : public PanelUI {
public:
    // Steps of the count-up, and the game seconds before it starts.
    static constexpr int CountUpSteps = 20;
    static constexpr double CountUpDelay = 0.5;
    // Game seconds the controls stay blocked after the doubling advert was asked for.
    static constexpr double DoubleRewardBlockSeconds = 2.0;

    static inline PerWorld<Ref<FinishUI>> Instance{};
    // The run's final score, and the coins credited for it (doubled when the advert reward came).
    static inline PerWorld<int> takenScore{0};
    static inline PerWorld<int> takenCoins{0};

    // Set in the scene: the two counters, the best score, the doubling control, and the group of every
    // control of the screen (not interactable while the advert is asked for).
    Ref<Text> scoreField;
    Ref<Text> coinsField;
    Ref<Text> BestScoreField;
    Ref<Button> doubleRewardButton;
    Ref<CanvasGroup> cnvGroup;
    // Shown only when the run beat the best score stored before it.
    Ref<GameObject> newBestMark;
    // The mission pack's level and missions done, and the bar of their mean progress.
    Ref<Text> missionsField;
    Ref<Bar> missionsBar;

    // Opens the finish screen at the end of a run; nothing while no finish screen exists, or when no run
    // is being played (the screen is open already, or the run was left).
    static void Show();

    void onClick_Play();
    void onClick_Garage();
    void onClick_DoubleReward();
    // The doubling advert was watched to the end while this screen still shows its run (the coins are
    // paid by then): the counters go on to the doubled coins.
    void onWatch();

    // The figures the count-up shows now.
    int CurrentScore() const { return currentScore; }
    int CurrentCoins() const { return currentCoins; }
    bool IsCounting() const { return scoreAnimationCor.IsRunning(); }
    // Whether the run shown beat the best score stored before it.
    bool IsNewBest() const { return newBest; }

    void Awake() override;

private:
    void open();
    Routine showResult();
    Routine unblock();
    void showFigures();
    // The doubling's reward: the run's coins credited once more, and counted by the missions.
    static void payDoubling(int coins);
    void showBestScore();
    void showMissions();

    int currentScore = 0;
    int currentCoins = 0;
    bool newBest = false;
    RoutineHandle scoreAnimationCor;
    EventToken languageToken;
};

} // namespace wr
