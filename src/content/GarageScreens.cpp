/*
 * Builds the garage in two passes: first the set in the world (car spot, turntable, lamp, camera
 * anchors), then the screens over it (car read-outs, purchase buttons, upgrades panel). Each
 * builder creates objects from the layout and hands references to them to a controlling component
 * such as CarsMenuManager, CarUpgradesUI, GarageUI or UpgradesItemUI. Clicks travel back the other
 * way, through subscriptions held by a component. The screens need a menu canvas that already
 * carries its MenuUI, and GameData must exist by the time the purchase buttons are built.
 */
#include "content/GarageScreens.h"

#include <string>

#include "content/ContentParts.h"
#include "content/GameScene.h"
#include "content/Meshes.h"
#include "content/UIParts.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "game/flow/MenuUI.h"
#include "game/presentation/BrokenLighting.h"
#include "game/presentation/CameraFacingBillboard.h"
#include "game/presentation/CurvedText.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/GameData.h"
#include "game/track/MaterialAsset.h"
#include "game/ui/CarSpawner.h"
#include "game/ui/CarUpgradesUI.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/GarageUI.h"
#include "game/ui/UpgradesItemUI.h"

namespace wr::content {

namespace {

// Above the menu canvas (0), below the run screens (3) and the dialogs (5).
constexpr int upgradesCanvasOrder = 1;

// The camera's anchors: the main view from behind and beside the car, the side view from its left.
constexpr glm::vec3 mainCameraAt{2.2f, -1.0f, -6.0f};
constexpr glm::vec3 sideCameraAt{-5.0f, -1.2f, 1.0f};
// With CarSpawnY at -2 this is y = -1.5, the same point the scene's camera first looks at.
// mainCameraAt likewise repeats that camera's starting position, so change both places together or
// the opening view and the main anchor will differ.
constexpr glm::vec3 viewTargetAt{0.0f, CarSpawnY + 0.5f, 0.0f};
constexpr float lampGlowSize = 1.6f; // across the failing lamp's halo

// Makes an image with no sprite yet: the caller sets one or stores the image for a component to
// fill. Pointer hits are turned off so that an icon lying on a button does not take the press
// meant for it.
Image& addIcon(GameObject& parent, std::string name, const UiLayout::Place& place) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    place.ApplyTo(AddUIElement(object));
    Image& image = object.AddComponent<Image>();
    image.RaycastTarget = false;
    return image;
}

// A purchase control of one price type: the layout's button with the currency's icon and the price
// text, inside the locked panel.
Button& addPurchaseButton(GameObject& panel, std::string name, const std::string& currency,
                          const UiLayout::GarageCarLayout& layout, CarUpgradesUI& widget, Text*& price) {
    // Each price type gets the same rectangle and the same Return key, and the click handler is
    // not told which button was pressed. Which one applies to the car on display is therefore for
    // the widget to settle.
    Button& button = AddButton(panel, std::move(name), "", layout.Purchase);
    button.Keys = {"Return"};
    addIcon(button.Object(), "Currency", layout.PurchaseIcon).Sprite = SpriteName(currency);
    // The price goes into the button's own label, left without a translation key above. The lookup
    // relies on AddButton naming that child "Label".
    price = button.Object().GetTransform().Find("Label")->Object().GetComponent<Text>();
    widget.Hold(button.OnClick.Subscribe([&widget] { widget.onClick_purchase(); }));
    return button;
}

void buildCarWidgets(GameObject& menuCanvas, GameObject& content, Button& play,
                     const UiLayout::GarageCarLayout& layout) {
    GameObject& car = GameObject::Create("CarInfo", &content.GetTransform());
    AddUIElement(car).Stretch();
    // The widget and the garage state listen on the menu's canvas, which stays active whatever the
    // panels do, so that they hear every change of the car on display.
    CarUpgradesUI& widget = menuCanvas.AddComponent<CarUpgradesUI>();
    Text& carName = AddLabel(car, "CarName", layout.Name, TextAnchor::MiddleCenter);
    widget.carName = carName.Self<Text>();
    // The name is drawn on an arch over the car: its middle where the layout puts it, the rectangle's
    // ends NameArch lower.
    CurvedText& arch = carName.Object().AddComponent<CurvedText>();
    // The curve's points are in the rectangle's own units, from its left end. A width of 400 with
    // an arch of 30 gives (0, -30), (200, 0) and (400, -30).
    const float width = layout.Name.Size.x;
    arch.curveForText = {{0, -layout.NameArch}, {width * 0.5f, 0}, {width, -layout.NameArch}};
    for (int i = 0; i < layout.BonusRows; ++i) {
        GameObject& row = GameObject::Create("BonusRow" + std::to_string(i), &car.GetTransform());
        // A copy, since the layout is shared and read-only. A start of 10 with a spacing of 50
        // puts the rows at x = 10, 60 and 110.
        UiLayout::Place place = layout.BonusRow;
        place.Position.x += layout.BonusSpacing * float(i);
        place.ApplyTo(AddUIElement(row));
        // Images and texts are appended once per row, so the same index in both lists means the
        // same row. Keep the two in step when changing the loop.
        widget.upgradesImages.push_back(addIcon(row, "Icon", layout.BonusIcon).Self<Image>());
        Text& seconds = AddLabel(row, "Seconds", layout.BonusText, TextAnchor::MiddleLeft);
        seconds.Bold = false;
        widget.upgradesNames.push_back(seconds.Self<Text>());
    }

    GameObject& locked = GameObject::Create("CarLockedPanel", &car.GetTransform());
    AddUIElement(locked).Stretch();
    TranslateText(AddLabel(locked, "LockedMark", layout.Locked, TextAnchor::MiddleCenter), "car_locked");
    const GameData& data = *GameData::Instance;
    // Reused for all three buttons: each call overwrites it, so the widget must take its price
    // field before the next button is made.
    Text* price = nullptr;
    widget.purchaseCarSoftButton =
        addPurchaseButton(locked, "PurchaseSoftButton", data.CoinIcon, layout, widget, price).Self<Button>();
    widget.softPriceField = price->Self<Text>();
    widget.purchaseCarDetailsButton =
        addPurchaseButton(locked, "PurchaseDetailsButton", data.DetailIcon, layout, widget, price)
            .Self<Button>();
    widget.detailsPriceField = price->Self<Text>();
    widget.purchaseCarKeysButton =
        addPurchaseButton(locked, "PurchaseKeysButton", data.KeyIcon, layout, widget, price).Self<Button>();
    widget.keysPriceField = price->Self<Text>();

    GameObject& go = GameObject::Create("CarGoPanel", &car.GetTransform());
    AddUIElement(go).Stretch();
    Text& ready = AddLabel(go, "ReadyMark", layout.Ready, TextAnchor::MiddleCenter);
    TranslateText(ready, "car_ready");

    // Gets both state panels and the main panel's play button. Neither panel is hidden during
    // building, so their visibility is left to this component.
    GarageUI& garage = menuCanvas.AddComponent<GarageUI>();
    garage.carLockedPanel = locked.Handle();
    garage.carGoPanel = go.Handle();
    garage.playButton = play.Self<Button>();

    // The hidden button over the car: a short nitro burst.
    GameObject& secret = GameObject::Create("CarSecretButton", &content.GetTransform());
    // Not made with addIcon, which turns pointer hits off: this image has zero alpha to stay
    // unseen but must still catch the press.
    layout.Secret.ApplyTo(AddUIElement(secret));
    secret.AddComponent<Image>().Color = {1, 1, 1, 0};
    Button& burst = secret.AddComponent<Button>();
    // MenuUI has to be on the canvas before this runs; without it the button is built but does
    // nothing. The menu holds the subscription because the handler captures its pointer.
    if (MenuUI* menu = menuCanvas.GetComponent<MenuUI>())
        menu->Hold(burst.OnClick.Subscribe([menu] { menu->onClick_carSecret(); }));
}

// Builds one row of the upgrades card. The upgrade's name serves as the object's suffix, the
// item's UpgradeName and part of the translation key, so a new name in the layout also needs an
// "upgrade_" text.
void buildUpgradeRow(GameObject& card, int index, const std::string& upgrade,
                     const UiLayout::UpgradesLayout& layout) {
    UiLayout::Box place = layout.FirstRow;
    // Rows are offset from the first by their index: with a first y of -80 and a spacing of -60,
    // index 2 lands at -200.
    place.Position.y += layout.RowSpacing * float(index);
    GameObject& box = AddBox(card, "Upgrade_" + upgrade, place);

    UpgradesItemUI& item = box.AddComponent<UpgradesItemUI>();
    item.UpgradeName = upgrade;
    Text& name = AddLabel(box, "Name", layout.Name, TextAnchor::MiddleLeft);
    TranslateText(name, "upgrade_" + upgrade);
    for (int i = 0; i < layout.Checkboxes; ++i) {
        UiLayout::Place at = layout.FirstCheckbox;
        at.Position.x += layout.CheckboxSpacing * float(i);
        // Pushed in order of position, so Levels[0] is the first checkbox and the list's length is
        // the layout's checkbox count.
        item.Levels.push_back(addIcon(box, "Level" + std::to_string(i), at).Self<Image>());
    }
    Text& price = AddLabel(box, "Price", layout.Price, TextAnchor::MiddleRight);
    Image& currency = addIcon(box, "Currency", layout.PriceIcon);
    item.PriceField = price.Self<Text>();
    item.PriceIcon = currency.Self<Image>();
    // Price and currency icon are listed together, so that the icon does not stay behind when the
    // price goes at the top level.
    item.objectToHideWhenMaxLevel = {price.Object().Handle(), currency.Object().Handle()};
    Text& max = AddLabel(box, "Max", layout.Max, TextAnchor::MiddleCenter);
    TranslateText(max, "upgrade_max");
    // Starts hidden; the item gets a handle to the label's object so that it can bring it up
    // later.
    max.Object().SetActive(false);
    item.MaxText = max.Object().Handle();
    Button& upgradeButton = AddButton(box, "UpgradeButton", "upgrade_button", layout.Upgrade);
    // Keys count from one: index 0 answers to "1", index 2 to "3".
    upgradeButton.Keys = {std::to_string(index + 1)};
    item.UpgradeButton = upgradeButton.Self<Button>();
    item.disabledSprite = "button_disabled";
    item.Hold(upgradeButton.OnClick.Subscribe([&item] { item.onClick_upgrade(); }));
}

void buildUpgradesPanel(GameObject& content, const UiLayout::UpgradesLayout& layout,
                        const UiLayout::GarageCarLayout& garage) {
    // A canvas of its own lets the panel sort above the whole menu canvas, although the button
    // that opens it stays in the menu's main content.
    GameObject& canvasObject = GameObject::Create("UpgradesCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = upgradesCanvasOrder;
    GameObject* panelContent = nullptr;
    PanelUI& panel = AddPanel(canvasObject, "UpgradesPanel", panelContent);
    panelContent->AddComponent<Modal>();
    AddVeil(*panelContent, layout.Veil);
    GameObject& card = AddBox(*panelContent, "Card", layout.Card);
    TranslateText(AddLabel(card, "Title", layout.Title, TextAnchor::MiddleCenter), "upgrades_title");
    for (size_t i = 0; i < layout.Names.size(); ++i)
        buildUpgradeRow(card, static_cast<int>(i), layout.Names[i], layout);

    // The open and close buttons hold these subscriptions, not the panel, and the open button
    // lives under another canvas. The handlers therefore capture a Ref and check it, so a click
    // after the panel is gone does nothing.
    const Ref<PanelUI> panelRef = panel.Self<PanelUI>();
    Button& close = AddButton(card, "UpgradesCloseButton", "upgrades_close", layout.Close);
    // U is also the key of the button that opens the panel, so one key serves both ways.
    close.Keys = {"Escape", "U"};
    close.Hold(close.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->hide();
    }));
    Button& open = AddButton(content, "UpgradesButton", "upgrades", garage.OpenUpgrades);
    open.Keys = {"U"};
    open.Hold(open.OnClick.Subscribe([panelRef] {
        if (PanelUI* target = panelRef.Get())
            target->show();
    }));
}

} // namespace

// Builds the world side of the garage and gives CarsMenuManager everything it works with. The car
// spot and the platform hang under the carousel, while the lamp and the camera anchors hang under
// the garage itself, so moving or turning the carousel leaves them where they are.
void BuildGarageSet(Camera& camera) {
    GameObject& garage = GameObject::Create("Garage");
    GameObject& carousel = CreateChild("Carousel", garage);
    CarsMenuManager& manager = carousel.AddComponent<CarsMenuManager>();
    GameObject& spot = CreateChild("CarSpawner", carousel, {0.0f, CarSpawnY, 0.0f});
    manager.carSpawner = spot.AddComponent<CarSpawner>().Self<CarSpawner>();
    // The platform's halves stand at its centre while closed; each one's mesh lies on its own side.
    GameObject& platform = CreateChild("Platform", carousel, {0.0f, CarSpawnY, 0.0f});
    // Loaded once and shared by both halves, so a change to this material shows on the two
    // together.
    const std::shared_ptr<Material> surface = LoadMaterial(PlatformMaterial);
    GameObject& left = CreateChild("PlatformLeft", platform);
    // The sign picks the side the half's mesh lies on: 1 here, -1 for the right one. Both objects
    // keep local position zero, so moving them apart opens the platform.
    AddRenderer(left, Meshes::TurntableHalf(1.0f), surface);
    GameObject& right = CreateChild("PlatformRight", platform);
    AddRenderer(right, Meshes::TurntableHalf(-1.0f), surface);
    manager.platformLeft = left.Handle();
    manager.platformRight = right.Handle();

    // A failing lamp over the turntable, its bulb's halo turned to the camera wherever the camera goes.
    GameObject& lamp = CreateChild("FailingLamp", garage, {0.0f, CarSpawnY + 4.0f, 1.0f});
    lamp.AddComponent<BrokenLighting>();
    lamp.AddComponent<Light>().Type = LightType::Point;
    // A child of the lamp, so it follows the lamp's position, while the billboard turns only the
    // halo and not the lamp.
    GameObject& glow = CreateChild("LampGlow", lamp);
    glow.GetTransform().SetLocalScale(glm::vec3(lampGlowSize));
    AddRenderer(glow, Meshes::Quad(), LoadMaterial(LampGlowMaterial));
    glow.AddComponent<CameraFacingBillboard>();

    manager.carMenuCamera = camera.Self<Camera>();
    manager.mainCameraPosition = CreateChild("MainCameraPosition", garage, mainCameraAt).Handle();
    manager.mainCameraViewTarget = CreateChild("MainCameraViewTarget", garage, viewTargetAt).Handle();
    manager.secondaryCameraPosition = CreateChild("SideCameraPosition", garage, sideCameraAt).Handle();
    // Both views share one target point but get separate objects, so either can be moved without
    // changing the other.
    manager.secondaryCameraViewTarget = CreateChild("SideCameraViewTarget", garage, viewTargetAt).Handle();
}

// Call after the menu canvas has its MenuUI and the play button exists: the first is looked up for
// the hidden button, the second is handed to GarageUI.
void BuildGarageScreens(GameObject& menuCanvas, GameObject& mainContent, Button& play,
                        const UiLayout& layout) {
    buildCarWidgets(menuCanvas, mainContent, play, layout.GarageCar);
    buildUpgradesPanel(mainContent, layout.Upgrades, layout.GarageCar);
}

} // namespace wr::content
