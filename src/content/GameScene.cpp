#include "content/GameScene.h"

#include "content/ContentParts.h"
#include "content/TubeSegmentTemplate.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/car/CameraController.h"
#include "game/car/InputController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalCounters.h"
#include "game/flow/MenuUI.h"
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

RectTransform& uiElement(GameObject& object) {
    return object.AddComponent<RectTransform>();
}

Button& addButton(GameObject& parent, std::string name, const std::string& label, const glm::vec4& color) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    uiElement(object);
    Image& image = object.AddComponent<Image>();
    image.Sprite = "rounded";
    image.Color = color;
    image.CornerRadius = 18;
    Button& button = object.AddComponent<Button>();
    GameObject& text = GameObject::Create("Label", &object.GetTransform());
    uiElement(text).Stretch();
    text.AddComponent<Text>().SetContent(label);
    return button;
}

Text& addLabel(GameObject& parent, std::string name, const std::string& content, float size,
               TextAnchor align) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    uiElement(object);
    Text& text = object.AddComponent<Text>();
    text.SetContent(content);
    text.FontSize = size;
    text.Bold = true;
    text.Alignment = align;
    text.Wrap = false;
    return text;
}

// The in-run panel's read-outs: the score at the top centre with its factor badge, the coins at the top
// right with theirs, and the row of power-up timers at the top left (one hidden icon per power-up, each
// with a draining ring). Nothing here catches pointers: touches reach the steering controls below.
void addRunHud(GameObject& runContent) {
    GameObject& hud = GameObject::Create("Hud", &runContent.GetTransform());
    uiElement(hud).Stretch();

    Text& score = addLabel(hud, "ScoreText", "0", 56, TextAnchor::UpperCenter);
    score.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 18}, {420, 70});
    GameObject& scoreBadge = GameObject::Create("ScoreFactorGroup", &hud.GetTransform());
    uiElement(scoreBadge).Place({0.5f, 0.0f}, {0.0f, 0.0f}, {120, 26}, {90, 44});
    scoreBadge.AddComponent<CanvasGroup>().Alpha = 0;
    addLabel(scoreBadge, "ScoreFactor", "", 30, TextAnchor::MiddleLeft)
        .GetComponent<RectTransform>()
        ->Stretch();

    GameObject& coinIcon = GameObject::Create("CoinIcon", &hud.GetTransform());
    uiElement(coinIcon).Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24, 24}, {44, 44});
    Image& coinImage = coinIcon.AddComponent<Image>();
    coinImage.Sprite = "coin";
    coinImage.RaycastTarget = false;
    Text& coins = addLabel(hud, "CoinsText", "0", 40, TextAnchor::MiddleRight);
    coins.Color = {1.0f, 0.85f, 0.3f, 1.0f};
    coins.GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-80, 20}, {240, 52});
    GameObject& coinsBadge = GameObject::Create("CoinsFactorGroup", &hud.GetTransform());
    uiElement(coinsBadge).Place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24, 74}, {90, 36});
    coinsBadge.AddComponent<CanvasGroup>().Alpha = 0;
    addLabel(coinsBadge, "CoinsFactor", "", 26, TextAnchor::MiddleRight)
        .GetComponent<RectTransform>()
        ->Stretch();

    GameObject& row = GameObject::Create("PowerUpRow", &hud.GetTransform());
    uiElement(row).Place({0.0f, 0.0f}, {0.0f, 0.0f}, {24, 24}, {480, 72});
    row.AddComponent<HorizontalLayoutGroup>().Spacing = 12;
    for (const char* bonus : {"magnet", "nitro", "score2x", "shield", "coins2x"}) {
        GameObject& view = GameObject::Create(std::string("PowerUp_") + bonus, &row.GetTransform());
        uiElement(view).SizeDelta = {72, 72};
        view.AddComponent<CanvasGroup>().Alpha = 0;
        view.AddComponent<LayoutElement>().IgnoreLayout = true;
        GameObject& icon = GameObject::Create("Icon", &view.GetTransform());
        uiElement(icon).Stretch(10);
        Image& iconImage = icon.AddComponent<Image>();
        iconImage.Sprite = bonus;
        iconImage.RaycastTarget = false;
        GameObject& ring = GameObject::Create("Timer", &view.GetTransform());
        uiElement(ring).Stretch();
        Image& timer = ring.AddComponent<Image>();
        timer.Sprite = "ring";
        timer.Type = Image::ImageType::Filled;
        timer.Fill = Image::FillMethod::Radial360;
        timer.RaycastTarget = false;
    }
}

PanelUI& addPanel(GameObject& canvas, std::string name, GameObject*& content) {
    GameObject& panel = GameObject::Create(std::move(name), &canvas.GetTransform());
    uiElement(panel).Stretch();
    PanelUI& ui = panel.AddComponent<PanelUI>();
    content = &GameObject::Create("Content", &panel.GetTransform());
    uiElement(*content).Stretch();
    return ui;
}

void buildMenu() {
    GameObject& canvasObject = GameObject::Create("MenuCanvas");
    uiElement(canvasObject);
    canvasObject.AddComponent<Canvas>();
    MenuUI& menu = canvasObject.AddComponent<MenuUI>();

    GameObject* mainContent = nullptr;
    PanelUI& mainPanel = addPanel(canvasObject, "MainPanel", mainContent);
    const glm::vec4 accent{0.95f, 0.55f, 0.10f, 1.0f};
    const glm::vec4 quiet{0.15f, 0.16f, 0.20f, 0.85f};
    Button& play = addButton(*mainContent, "PlayButton", "PLAY", accent);
    play.Object().GetComponent<RectTransform>()->Place({0.5f, 0.85f}, {0.5f, 0.5f}, {0, 0}, {320, 110});
    play.Keys = {"Return", "Space"};
    play.AddListener([&menu] { menu.onClick_play(); });
    Button& left = addButton(*mainContent, "LeftCarButton", "<", quiet);
    left.Object().GetComponent<RectTransform>()->Place({0.1f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    left.Keys = {"Left"};
    left.AddListener([&menu] { menu.onClick_leftCar(); });
    Button& right = addButton(*mainContent, "RightCarButton", ">", quiet);
    right.Object().GetComponent<RectTransform>()->Place({0.9f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    right.Keys = {"Right"};
    right.AddListener([&menu] { menu.onClick_rightCar(); });

    GameObject* runContent = nullptr;
    PanelUI& inGamePanel = addPanel(canvasObject, "InGamePanel", runContent);
    // The steering controls: each half of the screen, held to steer.
    const glm::vec4 clear{1.0f, 1.0f, 1.0f, 0.06f};
    Button& steerLeft = addButton(*runContent, "SteerLeft", "", clear);
    RectTransform& leftRect = *steerLeft.Object().GetComponent<RectTransform>();
    leftRect.AnchorMin = {0.0f, 0.0f};
    leftRect.AnchorMax = {0.5f, 1.0f};
    leftRect.SetOffsets({0, 0}, {0, 0});
    steerLeft.Keys = {"Left", "A"};
    steerLeft.AddPressListener(&InputController::onPressLeft);
    steerLeft.AddReleaseListener(&InputController::onReleaseLeft);
    Button& steerRight = addButton(*runContent, "SteerRight", "", clear);
    RectTransform& rightRect = *steerRight.Object().GetComponent<RectTransform>();
    rightRect.AnchorMin = {0.5f, 0.0f};
    rightRect.AnchorMax = {1.0f, 1.0f};
    rightRect.SetOffsets({0, 0}, {0, 0});
    steerRight.Keys = {"Right", "D"};
    steerRight.AddPressListener(&InputController::onPressRight);
    steerRight.AddReleaseListener(&InputController::onReleaseRight);
    addRunHud(*runContent);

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

    GameObject& sun = GameObject::Create("Directional Light");
    Light& light = sun.AddComponent<Light>();
    light.Intensity = 1.0f;
    sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

    buildCamera();
    buildTrack();
    buildGarage();
    // Last, so that the menu reacts to each state change after the scene around it.
    buildMenu();
}

} // namespace

void RegisterGameScene() {
    SceneManager::Register(GameSceneName, buildGameScene);
}

} // namespace wr::content
