#include "content/GameScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "content/AdvertScreens.h"
#include "content/ContentParts.h"
#include "content/DebugOverlay.h"
#include "content/Dialogs.h"
#include "content/GarageScreens.h"
#include "content/LeaderboardPanel.h"
#include "content/LoadingScreens.h"
#include "content/MissionPanels.h"
#include "content/RunScreens.h"
#include "content/SettingsPanel.h"
#include "content/ShopScreens.h"
#include "content/TubeSegmentTemplate.h"
#include "content/UIParts.h"
#include "content/UiLayout.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/car/BotsManager.h"
#include "game/car/CameraController.h"
#include "game/car/InputController.h"
#include "game/car/ScoreController.h"
#include "game/car/SingleUseManager.h"
#include "game/car/SingleUseShieldAlert.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PauseUI.h"
#include "game/presentation/PanelUI.h"
#include "game/presentation/UIAudio.h"
#include "game/profile/RequiredAsset.h"
#include "game/state/GameManager.h"
#include "game/track/BonusesAnimation.h"
#include "game/track/CurveLevelController.h"
#include "game/track/GlobalCounters.h"
#include "game/track/MaterialAsset.h"
#include "game/track/TubeController.h"
#include "game/track/TubeLevelGenerator.h"
#include "game/ui/PowerUpView.h"
#include "game/ui/PowerUpViewsManager.h"
#include "game/ui/SteerHint.h"
#include "game/ui/TranslateByKey.h"

namespace wr::content {

namespace {

Camera& buildCamera() {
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
    // The picture's post-processing: the quality manager gives it the profile of the chosen level.
    camera.AddComponent<PostProcessVolume>();

    GameObject& lamp = CreateChild("Spot Light", camera);
    Light& spot = lamp.AddComponent<Light>();
    spot.Type = LightType::Spot;
    spot.Color = {1.0f, 0.95f, 0.85f};
    spot.Intensity = 0;
    spot.Range = 60;
    spot.SpotAngle = 70;

    CameraController& controller = camera.AddComponent<CameraController>();
    controller.spotLight = spot.Self<Light>();
    return view;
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

// The new-best effect on the HUD's object: the trigger "Show" brings up the label for `seconds`, fading
// out over the last `fade` of them.
void addNewBestAnimation(GameObject& hudObject, GameObject& label, float seconds, float fade) {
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
         [alpha, seconds, fade](GameObject&, float t) {
             alpha(std::clamp((seconds - t) / fade, 0.0f, 1.0f));
         }},
    };
    animator.Transitions = {
        {"", "Show", {{Animator::ConditionKind::Trigger, "Show"}}},
        {"Show", "Idle", {}, seconds},
    };
}

// One booster button: the item's picture, how many are held, and the manager that offers and uses it.
void addBoosterButton(GameObject& parent, const UiLayout::BoosterRow& row, const UiLayout::Booster& booster) {
    GameObject& object = GameObject::Create("Booster_" + booster.Item, &parent.GetTransform());
    AddUIElement(object).Place(row.Anchor, row.Pivot, {booster.X, row.Y}, row.Size);
    Image& back = object.AddComponent<Image>();
    back.Sprite = "rounded";
    back.Color = row.Color;
    back.CornerRadius = row.CornerRadius;
    Button& button = object.AddComponent<Button>();
    object.SetTag(UIAudio::ClickTag);
    GameObject& picture = GameObject::Create("Icon", &object.GetTransform());
    row.Icon.ApplyTo(AddUIElement(picture));
    if (!booster.Icon.empty()) {
        Image& image = picture.AddComponent<Image>();
        image.Sprite = booster.Icon;
        image.RaycastTarget = false;
    } else {
        Text& label = AddLabel(picture, "Label", row.NoIconFontSize, TextAnchor::MiddleCenter);
        label.GetComponent<RectTransform>()->Stretch();
        TranslateText(label, "random_booster");
    }
    Text& count = AddLabel(object, "Count", row.CountFontSize, TextAnchor::LowerCenter);
    count.GetComponent<RectTransform>()->Stretch(row.CountInset);
    SingleUseManager& manager = object.AddComponent<SingleUseManager>();
    manager.SingleUseName = booster.Item;
    manager.count = count.Self<Text>();
    manager.Hold(button.OnClick.Subscribe([&manager] { manager.onClick_use(); }));
}

// A factor badge: a canvas group (hidden until a factor of 2 or more) holding the factor's text.
Text& addFactorBadge(GameObject& hud, std::string name, const UiLayout::Label& layout, TextAnchor align) {
    GameObject& badge = GameObject::Create(name + "Group", &hud.GetTransform());
    layout.ApplyTo(AddUIElement(badge));
    badge.AddComponent<CanvasGroup>().Alpha = 0;
    Text& factor = AddLabel(badge, std::move(name), layout.FontSize, align);
    factor.Color = layout.Color;
    factor.GetComponent<RectTransform>()->Stretch();
    return factor;
}

// The in-run panel's read-outs: the score at the top centre with its factor badge, the coins at the top
// right with theirs, and the row of power-up timers at the top left (one hidden icon per power-up, each
// with a draining ring), driven by the ScoreController on the panel's object. The booster buttons sit
// at the bottom centre, with the double-tap shield hint above them. Nothing but the booster buttons
// catches pointers: touches reach the steering controls below. Where each sits is the layout's.
void addRunHud(GameObject& panel, GameObject& runContent, const UiLayout::HudLayout& layout) {
    GameObject& hud = GameObject::Create("Hud", &runContent.GetTransform());
    AddUIElement(hud).Stretch();

    Text& score = AddLabel(hud, "ScoreText", layout.Score, TextAnchor::UpperCenter);
    score.SetContent("0");
    Text& scoreFactor = addFactorBadge(hud, "ScoreFactor", layout.ScoreFactor, TextAnchor::MiddleLeft);

    GameObject& coinIcon = GameObject::Create("CoinIcon", &hud.GetTransform());
    layout.CoinIcon.ApplyTo(AddUIElement(coinIcon));
    Image& coinImage = coinIcon.AddComponent<Image>();
    coinImage.Sprite = "coin";
    coinImage.RaycastTarget = false;
    Text& coins = AddLabel(hud, "CoinsText", layout.Coins, TextAnchor::MiddleRight);
    coins.SetContent("0");
    Text& coinsFactor = addFactorBadge(hud, "CoinsFactor", layout.CoinsFactor, TextAnchor::MiddleRight);

    ScoreController& readOuts = panel.AddComponent<ScoreController>();
    readOuts.scoreField = score.Self<Text>();
    readOuts.scoreFactor = scoreFactor.Self<Text>();
    readOuts.coinsCount = coins.Self<Text>();
    readOuts.coinsFactor = coinsFactor.Self<Text>();
    readOuts.scoreFactorGroup =
        scoreFactor.GetTransform().Parent()->Object().GetComponent<CanvasGroup>()->Self<CanvasGroup>();
    readOuts.coinsFactorGroup =
        coinsFactor.GetTransform().Parent()->Object().GetComponent<CanvasGroup>()->Self<CanvasGroup>();

    Text& best = AddLabel(hud, "NewBest", layout.NewBest, TextAnchor::MiddleCenter);
    TranslateText(best, "new_best");
    best.Object().AddComponent<CanvasGroup>();
    addNewBestAnimation(panel, best.Object(), layout.NewBestSeconds, layout.NewBestFade);

    const UiLayout::PowerUpRow& powerUps = layout.PowerUps;
    GameObject& row = GameObject::Create("PowerUpRow", &hud.GetTransform());
    powerUps.ApplyTo(AddUIElement(row));
    row.AddComponent<HorizontalLayoutGroup>().Spacing = powerUps.Spacing;
    PowerUpViewsManager& timers = row.AddComponent<PowerUpViewsManager>();
    for (const UiLayout::PowerUpIcon& entry : powerUps.Icons) {
        GameObject& view = GameObject::Create("PowerUp_" + entry.Icon, &row.GetTransform());
        AddUIElement(view).SizeDelta = {powerUps.IconSize, powerUps.IconSize};
        view.AddComponent<CanvasGroup>().Alpha = 0;
        view.AddComponent<LayoutElement>().IgnoreLayout = true;
        GameObject& icon = GameObject::Create("Icon", &view.GetTransform());
        AddUIElement(icon).Stretch(powerUps.IconInset);
        Image& iconImage = icon.AddComponent<Image>();
        iconImage.Sprite = entry.Icon;
        iconImage.RaycastTarget = false;
        GameObject& ring = GameObject::Create("Timer", &view.GetTransform());
        AddUIElement(ring).Stretch();
        Image& timer = ring.AddComponent<Image>();
        timer.Sprite = "ring";
        timer.Type = Image::ImageType::Filled;
        timer.Fill = Image::FillMethod::Radial360;
        timer.RaycastTarget = false;
        PowerUpView& powerUp = view.AddComponent<PowerUpView>();
        powerUp.bonusType = entry.bonusType;
        powerUp.iconImage = iconImage.Self<Image>();
        powerUp.timerImage = timer.Self<Image>();
        timers.views.push_back(powerUp.Self<PowerUpView>());
    }

    GameObject& boosters = GameObject::Create("Boosters", &hud.GetTransform());
    AddUIElement(boosters).Stretch();
    for (const UiLayout::Booster& booster : layout.Boosters.Items)
        addBoosterButton(boosters, layout.Boosters, booster);

    // The steering hint of a first run, shown and hidden by a watch on the run panel's object, which
    // stays active between runs (the HUD does not).
    Text& steer = AddLabel(hud, "SteerHint", layout.SteerHint, TextAnchor::MiddleCenter);
    TranslateText(steer, "hint_steer");
    steer.Wrap = true;
    steer.Object().SetActive(false);
    panel.AddComponent<SteerHint>().hint = steer.Object().Handle();

    Text& hint = AddLabel(hud, "ShieldHint", layout.ShieldHint, TextAnchor::MiddleCenter);
    hint.Bold = false;
    hint.Object().AddComponent<SingleUseShieldAlert>().count = hint.Self<Text>();
}

void buildMenu(const UiLayout& layout, PauseUI& pause) {
    GameObject& canvasObject = GameObject::Create("MenuCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>();
    MenuUI& menu = canvasObject.AddComponent<MenuUI>();

    GameObject* mainContent = nullptr;
    PanelUI& mainPanel = AddPanel(canvasObject, "MainPanel", mainContent);
    TranslateText(AddLabel(*mainContent, "GameTitle", layout.Garage.Title, TextAnchor::MiddleLeft),
                  "game_title");
    Button& play = AddButton(*mainContent, "PlayButton", "play", layout.Garage.Play);
    play.Keys = {"Return", "Space"};
    menu.Hold(play.OnClick.Subscribe([&menu] { menu.onClick_play(); }));
    Button& left = AddButton(*mainContent, "LeftCarButton", "previous_car", layout.Garage.PreviousCar);
    left.Keys = {"Left"};
    menu.Hold(left.OnClick.Subscribe([&menu] { menu.onClick_leftCar(); }));
    Button& right = AddButton(*mainContent, "RightCarButton", "next_car", layout.Garage.NextCar);
    right.Keys = {"Right"};
    menu.Hold(right.OnClick.Subscribe([&menu] { menu.onClick_rightCar(); }));
    BuildGarageScreens(canvasObject, *mainContent, play, layout);
    BuildLeaderboardPanel(canvasObject, *mainContent, layout.Leaderboard);
    BuildProfileHeader(*mainContent, layout.ProfileHeader);
    BuildGarageMissions(*mainContent);
    BuildSettingsPanel(*mainContent, layout.Settings);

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
    // Steering halves are held, not clicked: no click sound.
    steerLeft.Object().SetTag("Untagged");
    steerLeft.Keys = {"Left", "A"};
    steerLeft.Hold(steerLeft.OnPointerDown.Subscribe(&InputController::onPressLeft));
    steerLeft.Hold(steerLeft.OnPointerUp.Subscribe(&InputController::onReleaseLeft));
    Button& steerRight = AddButton(*runContent, "SteerRight", "", clear);
    RectTransform& rightRect = *steerRight.Object().GetComponent<RectTransform>();
    rightRect.AnchorMin = {0.5f, 0.0f};
    rightRect.AnchorMax = {1.0f, 1.0f};
    rightRect.SetOffsets({0, 0}, {0, 0});
    steerRight.Object().SetTag("Untagged");
    steerRight.Keys = {"Right", "D"};
    steerRight.Hold(steerRight.OnPointerDown.Subscribe(&InputController::onPressRight));
    steerRight.Hold(steerRight.OnPointerUp.Subscribe(&InputController::onReleaseRight));
    addRunHud(runPanel, *runContent, layout.Hud);
    // The pause control, at the top right under the coins; Esc presses it during a run.
    Button& pauseControl = AddButton(*runContent, "PauseButton", "pause", layout.Hud.Pause);
    pauseControl.Keys = {"Escape"};
    pause.PauseButton = pauseControl.Self<Button>();
    pause.Hold(pauseControl.OnClick.Subscribe([&pause] { pause.Show(); }));
    PanelUI& inGamePanel = AddPanelUI(runPanel);

    menu.mainPanel = mainPanel.Self<PanelUI>();
    menu.inGamePanel = inGamePanel.Self<PanelUI>();
}

void buildGameScene(const UiLayout& layout) {
    GameObject& manager = GameObject::Create("GameManager");
    manager.AddComponent<GameManager>();
    manager.AddComponent<GlobalCounters>();
    GameObject::Create("BonusesAnimation").AddComponent<BonusesAnimation>();
    GameObject::Create("InputController").AddComponent<InputController>();
    GameObject::Create("CurveLevelController").AddComponent<CurveLevelController>();
    // How far the bend carries the picture: a bend of 6 draws the tube 50 units beyond the pivot 15 units
    // aside, so that a full bend curves the far end of the tube out of sight.
    WorldBend::Strength() = 0.001f;
    GameObject::Create("BotsManager").AddComponent<BotsManager>();

    GameObject& sun = GameObject::Create("Directional Light");
    Light& light = sun.AddComponent<Light>();
    light.Intensity = 1.0f;
    sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

    Camera& camera = buildCamera();
    buildTrack();
    BuildGarageSet(camera);
    BuildDialogs(layout);
    BuildShopScreens(layout);
    PauseUI& pause = BuildRunScreens(layout);
    BuildMissionPopup();
    BuildAdvertScreens(layout);
    // Last, so that the menu reacts to each state change after the scene around it.
    buildMenu(layout, pause);
    BuildFadePanel(layout.Loading, true);
    BuildDebugOverlay();
}

} // namespace

void RegisterGameScene() {
    // Read now, so that a broken layout stops the start instead of the scene load.
    const std::shared_ptr<const UiLayout> layout = RequireAsset<UiLayout>(UiLayout::Path);
    RegisterChestModelTemplate(layout->ChestPopup);
    RequireAsset<MissionPanelsLayout>(UiLayout::Path);
    LoadMaterial(PlatformMaterial);
    LoadMaterial(LampGlowMaterial);
    SceneManager::Register(GameSceneName, [layout] { buildGameScene(*layout); });
}

} // namespace wr::content
