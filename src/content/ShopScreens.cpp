#include "content/ShopScreens.h"

#include "content/UIParts.h"
#include "game/ui/NoMoneyUI.h"

namespace wr::content {

namespace {

// Above the dialogs (5), below the advert screens (10): an offer's advert plays over the shop.
constexpr int shopCanvasOrder = 6;

void buildNoMoney(GameObject& canvas, const UiLayout::NoMoneyLayout& layout) {
    GameObject* content = nullptr;
    NoMoneyUI& dialog = AddPanel<NoMoneyUI>(canvas, "NoMoneyPanel", content);
    AddVeil(*content, layout.Veil);
    GameObject& card = AddBox(*content, "Card", layout.Card);
    Text& message = AddLabel(card, "Message", layout.Message, TextAnchor::MiddleCenter);
    message.Wrap = true;
    dialog.message = message.Self<Text>();

    Button& coins = AddButton(card, "AdvCoinsButton", "no_money_adv_coins", layout.AdvCoins);
    dialog.Hold(coins.OnClick.Subscribe([&dialog] { dialog.onClick_WatchVideoCoins(); }));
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
    items.Object().SetActive(false);

    Button& close = AddButton(card, "NoMoneyCloseButton", "no_money_close", layout.Close);
    close.Keys = {"Escape"};
    dialog.Hold(close.OnClick.Subscribe([&dialog] { dialog.hide(); }));
}

} // namespace

void BuildShopScreens(const UiLayout& layout) {
    GameObject& canvasObject = GameObject::Create("ShopCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = shopCanvasOrder;
    buildNoMoney(canvasObject, layout.NoMoney);
}

} // namespace wr::content
