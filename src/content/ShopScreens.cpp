/*
 * Builds the shop, the chest popup, the not-enough-money dialog, the garage's profile header and
 * the template of the 3D chest. The builders take positions from the layout and prices, names and
 * icons from GameData::Instance, which must be set before the shop or the header is built. Widgets
 * are handed to their controllers as Refs, and clicks are routed to controller methods. The chest
 * has two separate animators, one for the popup's controls and one for the model, both driven by
 * "ToDefault" and "Open" triggers, so their timings have to be kept in step by hand.
 */
#include "content/ShopScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "content/TrackContent.h"
#include "content/UIParts.h"
#include "engine/Animation.h"
#include "engine/Resources.h"
#include "game/profile/GameData.h"
#include "game/track/MaterialAsset.h"
#include "game/ui/BankUI.h"
#include "game/ui/ChestModelController.h"
#include "game/ui/ChestRewardUI.h"
#include "game/ui/ChestsItemUI.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ProfileHeaderRow.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/ShopUI.h"
#include "game/ui/SingleUseItemUI.h"

namespace wr::content {

namespace {

// Above the dialogs (5), below the advert screens (10): an offer's advert plays over the shop. The
// popups that open from the shop (the chest popup, the not-enough-money dialog) sit one above it.
constexpr int shopCanvasOrder = 6;
constexpr int popupsCanvasOrder = 7;

// A picture by sprite name where the place puts it; it lets pointers through.
Image& addIcon(GameObject& parent, std::string name, const UiLayout::Place& place, std::string sprite) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    place.ApplyTo(AddUIElement(object));
    Image& image = object.AddComponent<Image>();
    image.Sprite = std::move(sprite);
    image.RaycastTarget = false;
    return image;
}

// A square icon of `size` at the left of the parent, vertically centred, inset by `inset`.
Image& addLeftIcon(GameObject& parent, std::string sprite, float size, float inset) {
    // Anchor and pivot are both the middle of the left edge, so the inset is the gap between the
    // two left edges. With an inset of 8 and a size of 32, the icon covers 8 to 40 from the
    // parent's left.
    UiLayout::Place place;
    place.Anchor = {0, 0.5f};
    place.Pivot = {0, 0.5f};
    place.Position = {inset, 0};
    place.Size = {size, size};
    return addIcon(parent, "Icon", place, std::move(sprite));
}

// The text of a button (its label), right of an icon at the left.
Text& valueLabel(Button& button, float iconSpace) {
    // The pointer is used unchecked, so the button must already have a Text below it, as those
    // from AddButton here do.
    Text& label = *button.Object().GetComponentInChildren<Text>();
    RectTransform& rect = *label.GetComponent<RectTransform>();
    rect.Stretch();
    // After stretching, the text runs from iconSpace at the left to 8 short of the right edge.
    // With an iconSpace of 48 in a button 160 wide, that leaves 104 for the text, from 48 to 152.
    rect.SetOffsets({iconSpace, 0}, {-8, 0});
    label.Bold = true;
    label.Wrap = false;
    return label;
}

// Any type other than Keys or Details gets the coin icon. The result refers to a string inside
// GameData, so it is not to be kept longer than that object.
const std::string& currencyIcon(MoneyType type) {
    const GameData& data = *GameData::Instance;
    return type == MoneyType::Keys      ? data.KeyIcon
           : type == MoneyType::Details ? data.DetailIcon
                                        : data.CoinIcon;
}

// A full-size panel object under the canvas and its "Content" child, without the panel component: the
// caller builds the content, then adds the panel (AddPanelUI) last, so that the components inside wake
// (and register) before the panel hides them.
GameObject& addPanelObject(GameObject& canvas, std::string name, GameObject*& content) {
    // `content` is an output: it is set here, and the caller's pointer is of no use before this
    // call. Both objects are stretched, so places in the content are measured from the whole
    // canvas.
    GameObject& panel = GameObject::Create(std::move(name), &canvas.GetTransform());
    AddUIElement(panel).Stretch();
    content = &GameObject::Create("Content", &panel.GetTransform());
    AddUIElement(*content).Stretch();
    return panel;
}

// One shop widget of a row: the frame, icon, caption, price with its currency and the buy button.
struct ShopWidget {
    // Plain pointers, meant for use while the row is being built. What has to last is stored in
    // the item's component as a Ref.
    GameObject* Frame = nullptr;
    Text* Caption = nullptr;
    Text* Price = nullptr;
    Button* Buy = nullptr;
};

// Builds the look of one product and leaves the meaning to the caller: the caption and price have
// no text yet, and the buy button has no handler. Packs and single-use items share it with
// different rows of the layout.
ShopWidget addShopWidget(GameObject& tab, const UiLayout::ShopRowLayout& row, int index, int count,
                         const std::string& name, const std::string& iconSprite, MoneyType currency) {
    ShopWidget widget;
    UiLayout::Box frame;
    frame.Anchor = {0.5f, 0.5f};
    frame.Pivot = {0.5f, 0.5f};
    // Centres the row on the parent whatever its length. With a width of 200 and a spacing of 20,
    // three widgets stand at -220, 0 and 220, and four at -330, -110, 110 and 330.
    frame.Position = {(static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) *
                          (row.Size.x + row.Spacing),
                      row.Y};
    frame.Size = row.Size;
    frame.Color = row.Color;
    frame.CornerRadius = row.CornerRadius;
    widget.Frame = &AddBox(tab, name, frame);
    addIcon(*widget.Frame, "Icon", row.Icon, iconSprite);
    widget.Caption = &AddLabel(*widget.Frame, "Caption", row.Caption, TextAnchor::MiddleCenter);
    widget.Caption->Wrap = true;
    widget.Price = &AddLabel(*widget.Frame, "Price", row.Price, TextAnchor::MiddleCenter);
    UiLayout::Place coin;
    // Anchored to the price's left edge and pivoted on its own right edge, the icon lies just
    // outside the price label. It therefore takes no room from the amount.
    coin.Anchor = {0, 0.5f};
    coin.Pivot = {1, 0.5f};
    coin.Position = {0, 0};
    coin.Size = {row.PriceIconSize, row.PriceIconSize};
    addIcon(widget.Price->Object(), "Currency", coin, SpriteName(currencyIcon(currency)));
    widget.Buy = &AddButton(*widget.Frame, name + "BuyButton", "shop_buy", row.Buy);
    return widget;
}

// Puts the two tabs in one card as sibling panels, with ShopUI on the content rather than on the
// panel object. The panel component does not exist until the end, so what needs it is wired after
// it.
void buildShop(GameObject& canvas, const UiLayout::ShopLayout& layout) {
    GameObject* content = nullptr;
    GameObject& panelObject = addPanelObject(canvas, "ShopPanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    GameObject& card = AddBox(*content, "Card", layout.Card);
    TranslateText(AddLabel(card, "Title", layout.Title, TextAnchor::MiddleCenter), "shop_title");
    ShopUI& shop = content->AddComponent<ShopUI>();

    Button& storeTab = AddButton(card, "StoreTabButton", "shop_store", layout.StoreTab);
    shop.Hold(storeTab.OnClick.Subscribe([&shop] { shop.onClick_store(); }));
    Button& itemsTab = AddButton(card, "ItemsTabButton", "shop_items", layout.ItemsTab);
    shop.Hold(itemsTab.OnClick.Subscribe([&shop] { shop.onClick_items(); }));
    shop.StoreButton = storeTab.Self<Button>();
    shop.ItemsButton = itemsTab.Self<Button>();

    const GameData& data = *GameData::Instance;
    GameObject& store = GameObject::Create("StorePanel", &card.GetTransform());
    AddUIElement(store).Stretch();
    const int packs = static_cast<int>(data.ChestsPacks.size());
    for (int i = 0; i < packs; ++i) {
        const ShopItem& pack = data.ChestsPacks[i];
        // The widget is named after the pack's id and not its index, and the same id goes to the
        // item below, so reordering the packs moves the widgets without changing what they sell.
        ShopWidget widget = addShopWidget(store, layout.Packs, i, packs, "Pack" + std::to_string(pack.id),
                                          SpriteName(data.GetBonusIcon("chest")), pack.price.Type);
        ChestsItemUI& item = widget.Frame->AddComponent<ChestsItemUI>();
        item.shopItemId = pack.id;
        item.priceField = widget.Price->Self<Text>();
        // A pack's caption is left to ChestsItemUI, whereas a single-use item's caption is
        // translated right here from its product name.
        item.CaptionField = widget.Caption->Self<Text>();
        item.Hold(widget.Buy->OnClick.Subscribe([&item] { item.onClick_purchase(); }));
    }

    GameObject& items = GameObject::Create("ItemsPanel", &card.GetTransform());
    AddUIElement(items).Stretch();
    const int products = static_cast<int>(data.SingleUseProducts.size());
    for (int i = 0; i < products; ++i) {
        const SingleUseProduct& product = data.SingleUseProducts[i];
        ShopWidget widget =
            addShopWidget(items, layout.Items, i, products, "Item_" + product.Name,
                          SpriteName(data.GetSingleUseIcon(product.Name)), product.Prices.Type);
        // The text key is built from the product's name, so a product called "Shield" would need a
        // text under "item_Shield".
        TranslateText(*widget.Caption, "item_" + product.Name);
        SingleUseItemUI& item = widget.Frame->AddComponent<SingleUseItemUI>();
        item.ItemName = product.Name;
        item.PriceField = widget.Price->Self<Text>();
        item.Hold(widget.Buy->OnClick.Subscribe([&item] { item.onClick_purchase(); }));
    }
    // The store is the tab that starts visible. The items panel is switched off only after its
    // widgets have been added to it.
    items.SetActive(false);
    shop.StorePanel = store.Handle();
    shop.ItemsPanel = items.Handle();

    Button& close = AddButton(card, "ShopCloseButton", "shop_close", layout.Close);
    close.Keys = {"Escape"};
    // Has to come after the tabs and their items, and before the close handler, which captures the
    // panel by reference.
    PanelUI& panel = AddPanelUI(panelObject);
    shop.Hold(close.OnClick.Subscribe([&panel] { panel.hide(); }));
}

// The popup's own animation: "ToDefault" shows the open control alone; "Open" hides it and, once the
// chest has had time to open, brings up the reward and the take controls.
void addPopupAnimation(Animator& animator, GameObject& open, GameObject& reward, GameObject& take,
                       GameObject& take2x) {
    // The state functions run long after this call, so they hold Refs copied by value instead of
    // references to the parameters.
    const Ref<GameObject> openRef = open.Handle(), rewardRef = reward.Handle(), takeRef = take.Handle(),
                          take2xRef = take2x.Handle();
    // A control that no longer exists is skipped, so a popup being torn down does not trip over
    // its own animation.
    auto setActive = [](const Ref<GameObject>& object, bool value) {
        if (GameObject* o = object.Get())
            o->SetActive(value);
    };
    // Runs on unscaled time, so that slowing or stopping the game's clock does not hold up the
    // popup.
    animator.UnscaledTime = true;
    // A state has a function run on entering and one run while it lasts, which is given the time
    // t. Closed does everything on entering; Open hides its button at once and decides the rest
    // from t.
    animator.States = {
        {"Closed",
         [=](GameObject&) {
             setActive(openRef, true);
             setActive(rewardRef, false);
             setActive(takeRef, false);
             setActive(take2xRef, false);
         },
         nullptr},
        {"Open", [=](GameObject&) { setActive(openRef, false); },
         [=](GameObject&, float t) {
             // Set in both directions on every update: at t = 0.5 the reward and take controls are
             // off, from 0.6 they are on. The lid in addChestAnimation needs 0.45 to open, so with
             // both started together the reward follows 0.15 later. A slower lid needs a later
             // reveal.
             const bool revealed = t >= 0.6f;
             setActive(rewardRef, revealed);
             setActive(takeRef, revealed);
             setActive(take2xRef, revealed);
         }},
    };
    // "Open" counts only from Closed, so a second trigger while the chest is open does not restart
    // the reveal. "ToDefault" is the way back to Closed, and has to come before the next chest can
    // be opened.
    animator.Transitions = {
        {"", "Closed", {{Animator::ConditionKind::Trigger, "ToDefault"}}},
        {"Closed", "Open", {{Animator::ConditionKind::Trigger, "Open"}}},
    };
}

// Needs both parts in place before the animation is set up, since addPopupAnimation takes the
// buttons and the reward slot as arguments. The popup controller sits on the content and is told
// of its panel at the very end.
void buildChestPopup(GameObject& canvas, const UiLayout::ChestPopupLayout& layout) {
    GameObject* content = nullptr;
    GameObject& panelObject = addPanelObject(canvas, "ChestPanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    TranslateText(AddLabel(*content, "Title", layout.Title, TextAnchor::MiddleCenter), "chest_title");

    GameObject& reward = GameObject::Create("Reward", &content->GetTransform());
    layout.Reward.ApplyTo(AddUIElement(reward));
    // One slot shows one reward: two icons and a count. The popup keeps its slots in a list, and
    // this is the single entry put into it.
    ChestRewardUI& slot = reward.AddComponent<ChestRewardUI>();
    slot.icon = addIcon(reward, "RewardIcon", layout.RewardIcon, "coin").Self<Image>();
    slot.icon2 = addIcon(reward, "RewardIcon2", layout.RewardIcon2, "").Self<Image>();
    slot.count = AddLabel(reward, "RewardCount", layout.RewardCount, TextAnchor::MiddleLeft).Self<Text>();

    OpenChestUI& popup = content->AddComponent<OpenChestUI>();
    popup.rewardsUI.push_back(slot.Self<ChestRewardUI>());
    Button& open = AddButton(*content, "OpenChestButton", "chest_open", layout.Open);
    open.Keys = {"Return", "Space"};
    popup.Hold(open.OnClick.Subscribe([&popup] { popup.onClick_open(); }));
    Button& take = AddButton(*content, "TakeButton", "chest_take", layout.Take);
    // Return and Space also belong to the open button. The animation keeps them apart: Closed
    // hides the take button, and Open hides the open button before the take button appears.
    take.Keys = {"Return", "Space", "Escape"};
    popup.Hold(take.OnClick.Subscribe([&popup] { popup.onClick_take(); }));
    Button& take2x = AddButton(*content, "Take2xButton", "chest_take2x", layout.Take2x);
    take2x.Keys = {"X"};
    popup.Hold(take2x.OnClick.Subscribe([&popup] { popup.onClick_take2x(); }));

    Animator& animator = content->AddComponent<Animator>();
    addPopupAnimation(animator, open.Object(), reward, take.Object(), take2x.Object());
    popup.popupAnimator = animator.Self<Animator>();
    // The popup can be given its panel only now, because the panel is added after the rest of the
    // content.
    popup.panel = AddPanelUI(panelObject).Self<PanelUI>();
}

// The dialog is itself the panel, so closing it is a direct call to its hide. The message has no
// text key here; its label goes to the dialog instead.
void buildNoMoney(GameObject& canvas, const UiLayout::NoMoneyLayout& layout) {
    GameObject* content = nullptr;
    NoMoneyUI& dialog = AddPanel<NoMoneyUI>(canvas, "NoMoneyPanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    GameObject& card = AddBox(*content, "Card", layout.Card);
    Text& message = AddLabel(card, "Message", layout.Message, TextAnchor::MiddleCenter);
    message.Wrap = true;
    dialog.message = message.Self<Text>();

    Button& coins = AddButton(card, "AdvCoinsButton", "no_money_adv_coins", layout.AdvCoins);
    dialog.Hold(coins.OnClick.Subscribe([&dialog] { dialog.onClick_WatchVideoCoins(); }));
    // The dialog holds a Ref to each of its four offers, so it can show those that suit the
    // currency that ran out. The close button needs none.
    dialog.advCoinsBtn = coins.Self<Button>();
    Button& chest = AddButton(card, "AdvChestButton", "no_money_adv_chest", layout.AdvChest);
    dialog.Hold(chest.OnClick.Subscribe([&dialog] { dialog.onClick_WatchVideoChest(); }));
    dialog.advChestBtn = chest.Self<Button>();
    Button& bank = AddButton(card, "OpenBankButton", "no_money_shop", layout.OpenBank);
    dialog.Hold(bank.OnClick.Subscribe([&dialog] { dialog.onClick_OpenBank(); }));
    dialog.openBankBtn = bank.Self<Button>();
    Button& items = AddButton(card, "OpenBankItemsButton", "no_money_shop_items", layout.OpenBankItems);
    dialog.Hold(items.OnClick.Subscribe([&dialog] { dialog.onClick_OpenBankItems(); }));
    dialog.openBankItemsBtn = items.Self<Button>();
    // A dialog for coins until a price says otherwise.
    chest.Object().SetActive(false);
    // The advert for coins and the plain shop button stay visible, which makes the coins pair the
    // starting state.
    items.Object().SetActive(false);

    Button& close = AddButton(card, "NoMoneyCloseButton", "no_money_close", layout.Close);
    close.Keys = {"Escape"};
    dialog.Hold(close.OnClick.Subscribe([&dialog] { dialog.hide(); }));
}

// The model's animation: "ToDefault" closes the lid and lets the chest sway; "Open" swings the lid open.
void addChestAnimation(Animator& animator, GameObject& model, GameObject& lid) {
    // Held as Refs because the states outlive this call and may run when the model is already
    // gone.
    const Ref<GameObject> modelRef = model.Handle(), lidRef = lid.Handle();
    // Sets the lid's whole local rotation, so a rotation given to the lid object elsewhere would
    // be lost.
    auto lidAngle = [lidRef](float degrees) {
        if (GameObject* o = lidRef.Get())
            o->GetTransform().SetLocalEulerAngles({degrees, 0, 0});
    };
    animator.UnscaledTime = true;
    // Default resets the lid once on entering. Open has no entering step because its angle follows
    // t from zero: 0 at the start, -40 at 0.225, and -80 from 0.45 on, where std::min holds it.
    // Open does not touch the model, which stays at the angle the sway had reached.
    animator.States = {
        {"Default", [lidAngle](GameObject&) { lidAngle(0); },
         [modelRef](GameObject&, float t) {
             // Sways up to 12 degrees to either side about the vertical axis. A full swing takes
             // 2π / 1.5, about 4.2 seconds of t, and starts from 0.
             if (GameObject* o = modelRef.Get())
                 o->GetTransform().SetLocalEulerAngles({0, 12.0f * std::sin(t * 1.5f), 0});
         }},
        {"Open", nullptr, [lidAngle](GameObject&, float t) { lidAngle(-80.0f * std::min(t / 0.45f, 1.0f)); }},
    };
    // Mirrors the popup's transitions with Default in place of Closed, so the same pair of
    // triggers suits both animators.
    animator.Transitions = {
        {"", "Default", {{Animator::ConditionKind::Trigger, "ToDefault"}}},
        {"Default", "Open", {{Animator::ConditionKind::Trigger, "Open"}}},
    };
}

} // namespace

// The shop gets a canvas of its own, and the two popups share the one above it. Every call creates
// new canvases and screens.
void BuildShopScreens(const UiLayout& layout) {
    auto canvas = [](const char* name, int order) -> GameObject& {
        GameObject& object = GameObject::Create(name);
        AddUIElement(object);
        object.AddComponent<Canvas>().SortingOrder = order;
        return object;
    };
    buildShop(canvas("ShopCanvas", shopCanvasOrder), layout.Shop);
    GameObject& popups = canvas("ShopPopupsCanvas", popupsCanvasOrder);
    buildChestPopup(popups, layout.ChestPopup);
    buildNoMoney(popups, layout.NoMoney);
}

// Builds the header in two passes: first the controls, each handed to ProfileInfo, which fills in
// their values, then the ProfileHeaderRow, which lays the same controls out by their text. A new
// control has to be added to the row's Pills as well, or the row will not know of it.
void BuildProfileHeader(GameObject& garageContent, const UiLayout::ProfileHeaderLayout& layout) {
    UiLayout::Box stripBox;
    // Copies only the placing part of the box, since layout.Strip is a Place without colour or
    // corners; those two are set separately below.
    static_cast<UiLayout::Place&>(stripBox) = layout.Strip;
    stripBox.Color = layout.Color;
    stripBox.CornerRadius = layout.CornerRadius;
    GameObject& strip = AddBox(garageContent, "ProfileHeader", stripBox);
    ProfileInfo& info = strip.AddComponent<ProfileInfo>();
    info.header = strip.GetComponent<RectTransform>()->Self<RectTransform>();
    const GameData& data = *GameData::Instance;

    Text& name = AddLabel(strip, "PlayerName", layout.Name, TextAnchor::MiddleLeft);
    info.playerNameField = name.Self<Text>();
    // Caption and value share a container so that they can be hidden together. It is stretched
    // over the strip, so their places are still measured from the strip.
    GameObject& best = GameObject::Create("HighScore", &strip.GetTransform());
    AddUIElement(best).Stretch();
    Text& bestCaption = AddLabel(best, "BestCaption", layout.BestCaption, TextAnchor::MiddleLeft);
    TranslateText(bestCaption, "header_best");
    Text& bestValue = AddLabel(best, "BestScore", layout.Best, TextAnchor::MiddleLeft);
    info.highScoreFields = {bestCaption.Self<Text>(), bestValue.Self<Text>()};
    info.highScoreContainer = best.Handle();

    const float inset = 8;
    // The icon with an inset on both sides: an icon of 32 gives 8 + 32 + 8 = 48, which is where
    // the text beside it starts.
    const float iconSpace = layout.IconSize + 2 * inset;
    // The coins open the bank, as the bank's control in the scene does.
    Button& coins = AddButton(strip, "CoinsButton", "", layout.Coins);
    addLeftIcon(coins.Object(), SpriteName(data.CoinIcon), layout.IconSize, inset);
    // valueLabel stretches the button's existing label past the icon; the alignment set next moves
    // the amount to the right edge.
    info.softMoneyField = valueLabel(coins, iconSpace).Self<Text>();
    info.softMoneyField->Alignment = TextAnchor::MiddleRight;
    coins.Keys = {"B"};
    info.Hold(coins.OnClick.Subscribe([] { BankUI::Show(); }));

    GameObject& keys = AddBox(strip, "Keys", layout.Keys);
    addLeftIcon(keys, SpriteName(data.KeyIcon), layout.IconSize, inset);
    // Takes only the font size, from the coins button, so that the two amounts match; its
    // rectangle is set by hand in the next two lines.
    Text& keysCount = AddLabel(keys, "KeysCount", layout.Coins.FontSize, TextAnchor::MiddleRight);
    keysCount.GetComponent<RectTransform>()->Stretch();
    // The same margins as valueLabel gives the coins: past the icon on the left, one inset on the
    // right.
    keysCount.GetComponent<RectTransform>()->SetOffsets({iconSpace, 0}, {-inset, 0});
    info.keysField = keysCount.Self<Text>();

    const std::string chestIcon = SpriteName(data.GetBonusIcon("chest"));
    Button& open = AddButton(strip, "OpenChestHeaderButton", "", layout.OpenChest);
    addLeftIcon(open.Object(), chestIcon, layout.IconSize, inset);
    Text& chests = AddLabel(open.Object(), "ChestsCount", layout.ChestsCount, TextAnchor::MiddleRight);
    chests.GetComponent<RectTransform>()->Stretch();
    chests.GetComponent<RectTransform>()->SetOffsets({iconSpace, 0}, {-inset, 0});
    chests.Wrap = false;
    info.chestsField = chests.Self<Text>();
    open.Keys = {"C"};
    info.Hold(open.OnClick.Subscribe([&info] { info.onClick_openChest(); }));
    info.openChest = open.Self<Button>();

    Button& free = AddButton(strip, "FreeChestButton", "header_free_chest", layout.FreeChest);
    addLeftIcon(free.Object(), chestIcon, layout.IconSize, inset);
    valueLabel(free, iconSpace);
    // The same key as the button that opens an owned chest. ProfileInfo has a Ref to both buttons,
    // so a change of key or visibility has to consider the pair.
    free.Keys = {"C"};
    info.Hold(free.OnClick.Subscribe([&info] { info.onClick_getFreeChest(); }));
    info.getFreeChest = free.Self<Button>();

    Button& shop = AddButton(strip, "ShopButton", "header_shop", layout.Shop);
    shop.Keys = {"S"};
    info.Hold(shop.OnClick.Subscribe([] { ShopUI::Show(ShopUI::ShopTab::Store); }));

    // The row grows each control with its text: amounts whole beside their icons, the name cut to fit.
    ProfileHeaderRow& row = strip.AddComponent<ProfileHeaderRow>();
    // The row works on the same objects as ProfileInfo, so a text changed there is the text
    // measured here.
    row.Strip = info.header;
    row.PlayerName = info.playerNameField;
    row.BestCaption = bestCaption.Self<Text>();
    row.BestValue = bestValue.Self<Text>();
    // besideText is the width a control needs in addition to its text, minWidth is the width from
    // the layout, and amount tells numbers from captions.
    auto pill = [](GameObject& control, const Ref<Text>& text, float besideText, float minWidth,
                   bool amount) {
        return ProfileHeaderRow::Pill{control.GetComponent<RectTransform>()->Self<RectTransform>(), text,
                                      besideText, minWidth, amount};
    };
    // With an inset of 8 and an icon of 32, a control with an icon needs 48 + 8 = 56 beside its
    // text, and the shop button, which has no icon, needs 16. A text 60 wide therefore asks for
    // 116 or 76. These sums must follow the offsets given to the labels above.
    row.Pills = {
        pill(coins.Object(), info.softMoneyField, iconSpace + inset, layout.Coins.Size.x, true),
        pill(keys, info.keysField, iconSpace + inset, layout.Keys.Size.x, true),
        pill(open.Object(), info.chestsField, iconSpace + inset, layout.OpenChest.Size.x, true),
        pill(free.Object(), free.Object().GetComponentInChildren<Text>()->Self<Text>(), iconSpace + inset,
             layout.FreeChest.Size.x, false),
        pill(shop.Object(), shop.Object().GetComponentInChildren<Text>()->Self<Text>(), 2 * inset,
             layout.Shop.Size.x, false),
    };
    row.Padding = layout.Row.Padding;
    row.Gap = layout.Row.Gap;
    row.Margin = layout.Row.Margin;
    row.MinNameWidth = layout.Row.MinNameWidth;
    row.MinFontScale = layout.Row.MinFontScale;
}

// Builds nothing yet: it stores a function that makes a new chest whenever the template is used.
// The layout is captured by value, because the caller's copy may be gone by then.
void RegisterChestModelTemplate(const UiLayout::ChestPopupLayout& layout) {
    Resources::RegisterTemplate(ChestModelController::TemplatePath, [layout]() -> GameObject& {
        GameObject& root = GameObject::Create("Camera-chest");
        root.GetTransform().SetLocalPosition(layout.ModelPosition);
        root.GetTransform().SetLocalScale(glm::vec3(layout.ModelScale));
        // The chest faces the camera above it: turned round and tipped toward the view.
        GameObject& model = CreateChild("Model", root, glm::vec3(0), {0, 0, 0});
        // The fixed tilt lives on a child of Model because the sway overwrites Model's whole
        // rotation. Put on Model itself, the 30 and 180 degrees would be lost at the first update.
        GameObject& turn = CreateChild("Turn", model, {0, 0, 0.25f}, {30, 180, 0});
        // The box's offset of -0.25 undoes Turn's 0.25, so with no rotation it would sit at the
        // model's origin. The offset makes the chest turn about a point 0.25 away from the box's
        // own origin.
        AddRenderer(CreateChild("Box", turn, {0, 0, -0.25f}), Meshes::ChestBox(),
                    LoadMaterial(VertexColoredMaterial));
        // An empty object that acts as the hinge: the animation rotates it, and the mesh below
        // follows. Its offset must stay equal to the box's, or the two halves come apart.
        GameObject& lid = CreateChild("Lid", turn, {0, 0, -0.25f});
        AddRenderer(CreateChild("LidMesh", lid), Meshes::ChestLid(), LoadMaterial(VertexColoredMaterial));
        ChestModelController& controller = root.AddComponent<ChestModelController>();
        Animator& animator = root.AddComponent<Animator>();
        // Takes Model for the sway and Lid for the opening. Passing Turn in place of Model would
        // wipe out the tilt.
        addChestAnimation(animator, model, lid);
        controller.chestAnimator = animator.Self<Animator>();
        return root;
    });
}

} // namespace wr::content
