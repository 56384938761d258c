#include "content/GameScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/AdvertScreens.h"
#include "content/ContentParts.h"
#include "content/TubeSegmentTemplate.h"
#include "content/UIParts.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/car/CameraController.h"
#include "game/car/InputController.h"
#include "game/car/PowerUpView.h"
#include "game/car/PowerUpViewsManager.h"
#include "game/car/ScoreController.h"
#include "game/car/SingleUseManager.h"
#include "game/car/SingleUseShieldAlert.h"
#include "game/flow/FinishUI.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalCounters.h"
#include "game/flow/MenuUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/track/BonusesAnimation.h"
#include "game/track/CurveLevelController.h"
#include "game/track/TubeController.h"
#include "game/track/TubeLevelGenerator.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/PanelUI.h"

namespace wr::content {

namespace {

void buildCamera() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    Camera& view = camera.AddComponent<Camera>();
    view.FieldOfView = 60;
    view.FarClip = 400;
    view.Background = {0.02f, 0.02f, 0.05f, 1.0f};
    view.FogColor = {0.02f, 0.02f, 0.05f};
    // The garage view: beside and behind the car on display.
    camera.GetTransform().SetPosition({2.2f, -1.0f, -6.0f});
    camera.GetTransform().LookAt({0.0f, CarSpawnY + 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});

    GameObject& lamp = CreateChild("Spot Light", camera);
    Light& spot = lamp.AddComponent<Light>();
    spot.Type = LightType::Spot;
    spot.Color = {1.0f, 0.95f, 0.85f};
    spot.Intensity = 0;
    spot.Range = 60;
    spot.SpotAngle = 70;

    CameraController& controller = camera.AddComponent<CameraController>();
    controller.spotLight = spot.Self<Light>();
}

void buildTrack() {
    GameObject& track = GameObject::Create("Tubes");
    TubeLevelGenerator& ring = track.AddComponent<TubeLevelGenerator>();
    for (int i = 0; i < RingSegments; ++i) {
        GameObject* segment = GameObject::Instantiate(TubeSegmentPath, &track.GetTransform());
        TubeController* tube = segment ? segment->GetComponent<TubeController>() : nullptr;
        if (!tube) {
            Log::Error("Game scene: the tube segment template is missing");
            return;
        }
        ring.tubes.push_back(tube->Self<TubeController>());
    }
}

void buildGarage() {
    GameObject& garage = GameObject::Create("Garage");
    GameObject& carousel = CreateChild("Carousel", garage);
    CarsMenuManager& manager = carousel.AddComponent<CarsMenuManager>();
    GameObject& spawner = CreateChild("CarSpawner", carousel, {0.0f, CarSpawnY, 0.0f});
    manager.carSpawner = spawner.Handle();
    // The two halves of the platform the car stands on (the carousel's look comes with the garage).
    CreateChild("PlatformLeft", carousel, {-1.25f, CarSpawnY, 0.0f});
    CreateChild("PlatformRight", carousel, {1.25f, CarSpawnY, 0.0f});
}

// The new-best effect on the HUD's object: the trigger "Show" brings up the label for 2 s, fading out
// over its last half second.
void addNewBestAnimation(GameObject& hudObject, GameObject& label) {
    Animator& animator = hudObject.AddComponent<Animator>();
    const Ref<GameObject> shown = label.Handle();
    auto alpha = [shown](float value) {
        if (GameObject* object = shown.Get())
            if (auto* group = object->GetComponent<CanvasGroup>())
                group->Alpha = value;
    };
    animator.States = {
        {"Idle",
         [shown](GameObject&) {
             if (GameObject* object = shown.Get())
                 object->SetActive(false);
         },
         nullptr},
        {"Show",
         [shown, alpha](GameObject&) {
             if (GameObject* object = shown.Get())
                 object->SetActive(true);
             alpha(1);
         },
         [alpha](GameObject&, float t) { alpha(std::clamp((2.0f - t) / 0.5f, 0.0f, 1.0f)); }},
    };
    animator.Transitions = {
        {"", "Show", {{Animator::ConditionKind::Trigger, "Show"}}},
        {"Show", "Idle", {}, 2.0f},
    };
}

// One booster button: the item's picture, how many are held, and the manager that offers and uses it.
void addBoosterButton(GameObject& parent, const char* item, const char* icon, float x) {
    GameObject& object = GameObject::Create(std::string("Booster_") + item, &parent.GetTransform());
    AddUIElement(object).Place({0.5f, 1.0f}, {0.5f, 1.0f}, {x, -24}, {96, 96});
    Image& back = object.AddComponent<Image>();
    back.Sprite = "rounded";
    back.Color = {0.12f, 0.13f, 0.18f, 0.85f};
    back.CornerRadius = 18;
    Button& button = object.AddComponent<Button>();
    GameObject& picture = GameObject::Create("Icon", &object.GetTransform());
    AddUIElement(picture).Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 8}, {56, 56});
    if (*icon) {
        Image& image = picture.AddComponent<Image>();
        image.Sprite = icon;
        image.RaycastTarget = false;
    } else {
        AddLabel(picture, "Label", "?", 44, TextAnchor::MiddleCenter)
            .GetComponent<RectTransform>()
            ->Stretch();
    }
    Text& count = AddLabel(object, "Count", "", 24, TextAnchor::LowerCenter);
    count.GetComponent<RectTransform>()->Stretch(4);
    SingleUseManager& manager = object.AddComponent<SingleUseManager>();
    manager.SingleUseName = item;
    manager.count = count.Self<Text>();
    manager.Hold(button.OnClick.Subscribe([&manager] { manager.onClick_use(); }));
}

// The in-run panel's read-outs: the score at the top centre with its factor badge, the coins at the top
// right with theirs, and the row of power-up timers at the top left (one hidden icon per power-up, each
// with a draining ring), driven by the ScoreController on the panel's object. The booster buttons sit
// at the bottom centre, with the double-tap shield hint above them. Nothing but the booster buttons
// catches pointers: touches reach the steering controls below.
void addRunHud(GameObject& panel, GameObject& runContent) {
    GameObject& hud = GameObject::Create("Hud", &runContent.GetTransform());
    AddUIElement(hud).Stretch();

    Text& score = AddLabel(hud, "ScoreText", "0", 56, TextAnchor::UpperCenter);
    score.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 18}, {420, 70});
    GameObject& scoreBadge = GameObject::Create("ScoreFactorGroup", &hud.GetTransform());
    AddUIElement(scoreBadge).Place({0.5f, 0.0f}, {0.0f, 0.0f}, {120, 26}, {90, 44});
    scoreBadge.AddComponent<CanvasGroup>().Alpha = 0;
    Text& scoreFactor = AddLabel(scoreBadge, "ScoreFactor", "", 30, TextAnchor::MiddleLeft);
    scoreFactor.GetComponent<RectTransform>()->Stretch();

    GameObject& coinIcon = GameObject::Create("CoinIcon", &hud.GetTransform());
    AddUIElement(coinIcon).Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24, 24}, {44, 44});
    Image& coinImage = coinIcon.AddComponent<Image>();
    coinImage.Sprite = "coin";
    coinImage.RaycastTarget = false;
    Text& coins = AddLabel(hud, "CoinsText", "0", 40, TextAnchor::MiddleRight);
    coins.Color = {1.0f, 0.85f, 0.3f, 1.0f};
    coins.GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-80, 20}, {240, 52});
    GameObject& coinsBadge = GameObject::Create("CoinsFactorGroup", &hud.GetTransform());
    AddUIElement(coinsBadge).Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24, 74}, {90, 36});
    coinsBadge.AddComponent<CanvasGroup>().Alpha = 0;
    Text& coinsFactor = AddLabel(coinsBadge, "CoinsFactor", "", 26, TextAnchor::MiddleRight);
    coinsFactor.GetComponent<RectTransform>()->Stretch();

    ScoreController& readOuts = panel.AddComponent<ScoreController>();
    readOuts.scoreField = score.Self<Text>();
    readOuts.scoreFactor = scoreFactor.Self<Text>();
    readOuts.coinsCount = coins.Self<Text>();
    readOuts.coinsFactor = coinsFactor.Self<Text>();
    readOuts.scoreFactorGroup = scoreBadge.GetComponent<CanvasGroup>()->Self<CanvasGroup>();
    readOuts.coinsFactorGroup = coinsBadge.GetComponent<CanvasGroup>()->Self<CanvasGroup>();

    Text& best = AddLabel(hud, "NewBest", "NEW BEST!", 44, TextAnchor::MiddleCenter);
    best.Color = {1.0f, 0.85f, 0.3f, 1.0f};
    best.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 92}, {420, 56});
    best.Object().AddComponent<CanvasGroup>();
    addNewBestAnimation(panel, best.Object());

    GameObject& row = GameObject::Create("PowerUpRow", &hud.GetTransform());
    AddUIElement(row).Place({0.0f, 0.0f}, {0.0f, 0.0f}, {24, 24}, {480, 72});
    row.AddComponent<HorizontalLayoutGroup>().Spacing = 12;
    PowerUpViewsManager& timers = row.AddComponent<PowerUpViewsManager>();
    const std::pair<const char*, BonusType> powerUps[] = {{"magnet", BonusType::Magnet},
                                                          {"nitro", BonusType::Nitro},
                                                          {"score2x", BonusType::ScoreX2},
                                                          {"shield", BonusType::Shield},
                                                          {"coins2x", BonusType::CoinsX2}};
    for (const auto& [bonus, type] : powerUps) {
        GameObject& view = GameObject::Create(std::string("PowerUp_") + bonus, &row.GetTransform());
        AddUIElement(view).SizeDelta = {72, 72};
        view.AddComponent<CanvasGroup>().Alpha = 0;
        view.AddComponent<LayoutElement>().IgnoreLayout = true;
        GameObject& icon = GameObject::Create("Icon", &view.GetTransform());
        AddUIElement(icon).Stretch(10);
        Image& iconImage = icon.AddComponent<Image>();
        iconImage.Sprite = bonus;
        iconImage.RaycastTarget = false;
        GameObject& ring = GameObject::Create("Timer", &view.GetTransform());
        AddUIElement(ring).Stretch();
        Image& timer = ring.AddComponent<Image>();
        timer.Sprite = "ring";
        timer.Type = Image::ImageType::Filled;
        timer.Fill = Image::FillMethod::Radial360;
        timer.RaycastTarget = false;
        PowerUpView& powerUp = view.AddComponent<PowerUpView>();
        powerUp.bonusType = type;
        powerUp.iconImage = iconImage.Self<Image>();
        powerUp.timerImage = timer.Self<Image>();
        timers.views.push_back(powerUp.Self<PowerUpView>());
    }

    GameObject& boosters = GameObject::Create("Boosters", &hud.GetTransform());
    AddUIElement(boosters).Stretch();
    addBoosterButton(boosters, "score_multiplayer", "score2x", -168);
    addBoosterButton(boosters, "coins_multiplayer", "coins2x", -56);
    addBoosterButton(boosters, "start_nitro", "nitro", 56);
    addBoosterButton(boosters, "random", "", 168);

    Text& hint = AddLabel(hud, "ShieldHint", "", 26, TextAnchor::MiddleCenter);
    hint.Bold = false;
    hint.Color = {0.6f, 0.9f, 1.0f, 0.9f};
    hint.GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, -132}, {640, 36});
    hint.Object().AddComponent<SingleUseShieldAlert>().count = hint.Self<Text>();
}

void buildMenu() {
    GameObject& canvasObject = GameObject::Create("MenuCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>();
    MenuUI& menu = canvasObject.AddComponent<MenuUI>();

    GameObject* mainContent = nullptr;
    PanelUI& mainPanel = AddPanel(canvasObject, "MainPanel", mainContent);
    const glm::vec4 accent{0.95f, 0.55f, 0.10f, 1.0f};
    const glm::vec4 quiet{0.15f, 0.16f, 0.20f, 0.85f};
    Button& play = AddButton(*mainContent, "PlayButton", "PLAY", accent);
    play.Object().GetComponent<RectTransform>()->Place({0.5f, 0.85f}, {0.5f, 0.5f}, {0, 0}, {320, 110});
    play.Keys = {"Return", "Space"};
    menu.Hold(play.OnClick.Subscribe([&menu] { menu.onClick_play(); }));
    Button& left = AddButton(*mainContent, "LeftCarButton", "<", quiet);
    left.Object().GetComponent<RectTransform>()->Place({0.1f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    left.Keys = {"Left"};
    menu.Hold(left.OnClick.Subscribe([&menu] { menu.onClick_leftCar(); }));
    Button& right = AddButton(*mainContent, "RightCarButton", ">", quiet);
    right.Object().GetComponent<RectTransform>()->Place({0.9f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    right.Keys = {"Right"};
    menu.Hold(right.OnClick.Subscribe([&menu] { menu.onClick_rightCar(); }));

    // The in-run panel takes its PanelUI last: the controls inside wake (and subscribe) first, then the
    // panel hides them.
    GameObject& runPanel = GameObject::Create("InGamePanel", &canvasObject.GetTransform());
    AddUIElement(runPanel).Stretch();
    GameObject* runContent = &GameObject::Create("Content", &runPanel.GetTransform());
    AddUIElement(*runContent).Stretch();
    // The steering controls: each half of the screen, held to steer. Invisible (a faint veil over the
    // whole view costs a blended full-screen pass on slow GPUs) but still hit by touches.
    const glm::vec4 clear{1.0f, 1.0f, 1.0f, 0.0f};
    Button& steerLeft = AddButton(*runContent, "SteerLeft", "", clear);
    RectTransform& leftRect = *steerLeft.Object().GetComponent<RectTransform>();
    leftRect.AnchorMin = {0.0f, 0.0f};
    leftRect.AnchorMax = {0.5f, 1.0f};
    leftRect.SetOffsets({0, 0}, {0, 0});
    steerLeft.Keys = {"Left", "A"};
    steerLeft.Hold(steerLeft.OnPointerDown.Subscribe(&InputController::onPressLeft));
    steerLeft.Hold(steerLeft.OnPointerUp.Subscribe(&InputController::onReleaseLeft));
    Button& steerRight = AddButton(*runContent, "SteerRight", "", clear);
    RectTransform& rightRect = *steerRight.Object().GetComponent<RectTransform>();
    rightRect.AnchorMin = {0.5f, 0.0f};
    rightRect.AnchorMax = {1.0f, 1.0f};
    rightRect.SetOffsets({0, 0}, {0, 0});
    steerRight.Keys = {"Right", "D"};
    steerRight.Hold(steerRight.OnPointerDown.Subscribe(&InputController::onPressRight));
    steerRight.Hold(steerRight.OnPointerUp.Subscribe(&InputController::onReleaseRight));
    addRunHud(runPanel, *runContent);
    PanelUI& inGamePanel = runPanel.AddComponent<PanelUI>();

    menu.mainPanel = mainPanel.Self<PanelUI>();
    menu.inGamePanel = inGamePanel.Self<PanelUI>();
}

void buildGameScene() {
    GameObject& manager = GameObject::Create("GameManager");
    manager.AddComponent<GameManager>();
    manager.AddComponent<GlobalCounters>();
    GameObject::Create("BonusesAnimation").AddComponent<BonusesAnimation>();
    GameObject::Create("InputController").AddComponent<InputController>();
    GameObject::Create("CurveLevelController").AddComponent<CurveLevelController>();
    GameObject::Create("SaveMeUI").AddComponent<SaveMeUI>();
    GameObject::Create("FinishUI").AddComponent<FinishUI>();

    GameObject& sun = GameObject::Create("Directional Light");
    Light& light = sun.AddComponent<Light>();
    light.Intensity = 1.0f;
    sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

    buildCamera();
    buildTrack();
    buildGarage();
    BuildAdvertScreens();
    // Last, so that the menu reacts to each state change after the scene around it.
    buildMenu();
}

} // namespace

void RegisterGameScene() {
    SceneManager::Register(GameSceneName, buildGameScene);
}

} // namespace wr::content
