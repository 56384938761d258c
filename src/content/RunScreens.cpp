/*
 * Builds the continue offer, the finish screen and the pause screen under one canvas. A builder
 * makes a panel, fills its content from the layout, then gives the screen's controller a Ref or
 * handle to the widgets it will change and subscribes the button clicks to the controller's
 * methods. Labels with a text key are translated on creation; labels without one are left for the
 * controller that receives them. Only the pause controller goes back to the caller, because
 * something outside this canvas has to reach it.
 */
#include "content/RunScreens.h"

#include <string>
#include <utility>

#include "content/MissionPanels.h"
#include "content/UIParts.h"
#include "engine/UI.h"
#include "game/flow/FinishUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/presentation/Bar.h"
#include "game/presentation/PanelUI.h"

namespace wr::content {

namespace {

// Above the menu canvas (0), below the dialogs (5) and the advert screens (10).
constexpr int runScreensCanvasOrder = 3;

// A full-screen veil over what lies below (it also keeps pointers from it), and the dialog's card.
void addCard(GameObject& content, const glm::vec4& veilColor, const UiLayout::Box& card) {
    AddVeil(content, veilColor);
    AddBox(content, "Card", card);
}

// Returns the label so that a caller can keep it, as buildFinish does with the new-best mark; most
// callers ignore the result, since a caption does not change after this.
Text& addTranslated(GameObject& parent, std::string name, const UiLayout::Label& layout, TextAnchor align,
                    std::string key) {
    Text& text = AddLabel(parent, std::move(name), layout, align);
    TranslateText(text, std::move(key));
    return text;
}

// The offer's controller is a separate component on a plain panel, unlike the finish screen, where
// the controller is the panel itself.
void buildSaveMe(GameObject& canvas, const UiLayout::SaveMeLayout& layout) {
    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "SaveMePanel", content);
    content->AddComponent<Modal>();
    // The layout places the card's parts from the screen's centre.
    addCard(*content, layout.Veil, layout.Card);
    addTranslated(*content, "Title", layout.Title, TextAnchor::MiddleCenter, "save_me_title");
    addTranslated(*content, "PriceCaption", layout.PriceCaption, TextAnchor::MiddleRight, "save_me_price");
    Text& price = AddLabel(*content, "Price", layout.Price, TextAnchor::MiddleLeft);
    addTranslated(*content, "KeysCaption", layout.KeysCaption, TextAnchor::MiddleRight, "save_me_keys");
    Text& keys = AddLabel(*content, "Keys", layout.Keys, TextAnchor::MiddleLeft);
    Button& save = AddButton(*content, "SaveButton", "save_me_pay", layout.Save);
    save.Keys = {"Return"};
    // The advert button sits in a container of its own, and the offer receives the container, not
    // the button. Stretching it over the content keeps the button's place measured from the same
    // rectangle as its neighbours'.
    GameObject& free = GameObject::Create("SaveAdvContainer", &content->GetTransform());
    AddUIElement(free).Stretch();
    Button& saveAdv = AddButton(free, "SaveAdvButton", "save_me_free", layout.SaveAdv);
    saveAdv.Keys = {"F"};
    Button& skip = AddButton(*content, "SkipButton", "save_me_skip", layout.Skip);
    skip.Keys = {"Escape"};

    SaveMeUI& offer = panel.Object().AddComponent<SaveMeUI>();
    offer.price = price.Self<Text>();
    offer.keysNumberField = keys.Self<Text>();
    offer.saveAdvContainer = free.Handle();
    // The handlers capture the offer by reference, so they must not run once it is gone; that is
    // why the offer, and not the button, holds the subscriptions. The other screens here follow
    // the same rule.
    offer.Hold(save.OnClick.Subscribe([&offer] { offer.onClick_Save(); }));
    offer.Hold(saveAdv.OnClick.Subscribe([&offer] { offer.onClick_SaveAdv(); }));
    offer.Hold(skip.OnClick.Subscribe([&offer] { offer.onClick_Skip(); }));
}

// AddPanel is asked for a FinishUI, so the returned panel is also the controller that takes the
// fields and the clicks at the end.
void buildFinish(GameObject& canvas, const UiLayout::FinishLayout& layout) {
    GameObject* content = nullptr;
    FinishUI& finish = AddPanel<FinishUI>(canvas, "FinishPanel", content);
    content->AddComponent<Modal>();
    addCard(*content, layout.Veil, layout.Card);
    addTranslated(*content, "Title", layout.Title, TextAnchor::MiddleCenter, "finish_title");
    addTranslated(*content, "ScoreCaption", layout.ScoreCaption, TextAnchor::MiddleRight, "finish_score");
    Text& score = AddLabel(*content, "Score", layout.Score, TextAnchor::MiddleLeft);
    addTranslated(*content, "CoinsCaption", layout.CoinsCaption, TextAnchor::MiddleRight, "finish_coins");
    Text& coins = AddLabel(*content, "Coins", layout.Coins, TextAnchor::MiddleLeft);
    Text& best = AddLabel(*content, "Best", layout.Best, TextAnchor::MiddleCenter);
    best.Bold = false;
    Text& newBest =
        addTranslated(*content, "NewBest", layout.NewBest, TextAnchor::MiddleCenter, "finish_new_best");
    // The mark starts hidden. The controller is given the handle of the whole object rather than
    // the Text, so that it can switch the mark on.
    newBest.Object().SetActive(false);
    Text& missions = AddLabel(*content, "Missions", layout.Missions, TextAnchor::MiddleCenter);
    missions.Bold = false;
    AddBox(*content, "MissionsTrack", layout.MissionsTrack);
    Bar& missionsBar = AddBar(*content, "MissionsBar", layout.MissionsBar);
    // Every control of the screen, blocked together while the doubling advert is asked for.
    GameObject& controls = GameObject::Create("Controls", &content->GetTransform());
    // Stretched over the content, so that putting the buttons one level deeper does not move them.
    // A button added to the content instead would escape the group's blocking.
    AddUIElement(controls).Stretch();
    CanvasGroup& group = controls.AddComponent<CanvasGroup>();
    Button& doubleReward = AddButton(controls, "DoubleRewardButton", "finish_double", layout.DoubleReward);
    doubleReward.Keys = {"X"};
    Button& play = AddButton(controls, "PlayButton", "finish_play", layout.Play);
    play.Keys = {"Return", "Space"};
    Button& garage = AddButton(controls, "GarageButton", "finish_garage", layout.Garage);
    garage.Keys = {"Escape"};

    finish.scoreField = score.Self<Text>();
    finish.coinsField = coins.Self<Text>();
    finish.BestScoreField = best.Self<Text>();
    finish.newBestMark = newBest.Object().Handle();
    finish.missionsField = missions.Self<Text>();
    finish.missionsBar = missionsBar.Self<Bar>();
    finish.doubleRewardButton = doubleReward.Self<Button>();
    // The group covers just the three buttons under Controls; the labels and the bar are children
    // of the content and stay outside it.
    finish.cnvGroup = group.Self<CanvasGroup>();
    finish.Hold(doubleReward.OnClick.Subscribe([&finish] { finish.onClick_DoubleReward(); }));
    finish.Hold(play.OnClick.Subscribe([&finish] { finish.onClick_Play(); }));
    finish.Hold(garage.OnClick.Subscribe([&finish] { finish.onClick_Garage(); }));
}

// Makes two sibling panels, the count-down and the pause dialog, so that one can be shown without
// the other. Only the dialog gets a Modal and a veil. PauseUI sits on the dialog's panel and
// reaches the count-down through backCounter and CounterText.
PauseUI& buildPause(GameObject& canvas, const UiLayout::PauseLayout& layout) {
    GameObject* counterContent = nullptr;
    PanelUI& backCounter = AddPanel(canvas, "CountDownPanel", counterContent);
    Text& counter = AddLabel(*counterContent, "CountDown", layout.CountDown, TextAnchor::MiddleCenter);

    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "PausePanel", content);
    content->AddComponent<Modal>();
    addCard(*content, layout.Veil, layout.Card);
    addTranslated(*content, "Title", layout.Title, TextAnchor::MiddleCenter, "pause_title");
    Button& resume = AddButton(*content, "ContinueButton", "pause_continue", layout.Continue);
    // Esc backs out of the pause, as Enter takes its default.
    resume.Keys = {"Return", "Escape"};
    Button& restart = AddButton(*content, "RestartButton", "pause_restart", layout.Restart);
    restart.Keys = {"R"};
    Button& garage = AddButton(*content, "GarageButton", "pause_garage", layout.Garage);
    garage.Keys = {"G"};
    BuildPauseMissions(*content);

    PauseUI& pause = panel.Object().AddComponent<PauseUI>();
    pause.backCounter = backCounter.Self<PanelUI>();
    pause.CounterText = counter.Self<Text>();
    pause.Hold(resume.OnClick.Subscribe([&pause] { pause.onClick_Coninue(); }));
    pause.Hold(restart.OnClick.Subscribe([&pause] { pause.onClick_Restart(); }));
    pause.Hold(garage.OnClick.Subscribe([&pause] { pause.onClick_Garage(); }));
    return pause;
}

} // namespace

// Creates a fresh canvas and a fresh set of screens on every call, so it is meant to run once per
// scene. The returned reference belongs to the pause panel's object and is valid only while that
// object lives.
PauseUI& BuildRunScreens(const UiLayout& layout) {
    GameObject& canvasObject = GameObject::Create("RunScreensCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = runScreensCanvasOrder;
    buildSaveMe(canvasObject, layout.SaveMe);
    buildFinish(canvasObject, layout.Finish);
    return buildPause(canvasObject, layout.Pause);
}

} // namespace wr::content
