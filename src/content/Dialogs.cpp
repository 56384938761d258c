/*
 * Builds two modal dialogs on one shared canvas, each driven by its own panel component. Both
 * builders take the same steps: AddPanel hands back a content object, which gets the Modal
 * component, a veil and a box, and the labels and buttons go into that box. Each click
 * subscription is held by the panel component whose reference its handler captures.
 */
#include "content/Dialogs.h"

#include "content/UIParts.h"
#include "game/ui/BankUI.h"
#include "game/ui/PurchaseUI.h"
#include "game/ui/ShopUI.h"

namespace wr::content {

namespace {

// Above the menu canvas (0), below the advert screens.
constexpr int dialogsCanvasOrder = 5;

void buildBank(GameObject& canvas, const UiLayout::DialogsLayout& layout) {
    GameObject* content = nullptr;
    // AddPanel sets content, which is null until this call, so the lines that dereference it must
    // come after.
    BankUI& bank = AddPanel<BankUI>(canvas, "BankPanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    GameObject& box = AddBox(*content, "Box", layout.BankBox);
    TranslateText(AddLabel(box, "Title", layout.BankTitle, TextAnchor::MiddleCenter), "bank_title");
    Text& note = AddLabel(box, "Note", layout.BankNote, TextAnchor::MiddleCenter);
    note.Bold = false;
    note.Wrap = true;
    TranslateText(note, "bank_note");
    Button& shop = AddButton(box, "BankShopButton", "bank_shop", layout.BankShop);
    // The bank hides before the shop opens on its store tab, so that the modal bank does not stay
    // up beside it.
    bank.Hold(shop.OnClick.Subscribe([&bank] {
        bank.hide();
        ShopUI::Show(ShopUI::ShopTab::Store);
    }));
    Button& close = AddButton(box, "BankCloseButton", "bank_close", layout.BankClose);
    close.Keys = {"Escape"};
    bank.Hold(close.OnClick.Subscribe([&bank] { bank.hide(); }));
}

void buildPurchase(GameObject& canvas, const UiLayout::DialogsLayout& layout) {
    GameObject* content = nullptr;
    PurchaseUI& dialog = AddPanel<PurchaseUI>(canvas, "PurchasePanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    GameObject& box = AddBox(*content, "Box", layout.PurchaseBox);
    TranslateText(AddLabel(box, "Question", layout.PurchaseQuestion, TextAnchor::MiddleCenter),
                  "purchase_question");
    Button& accept = AddButton(box, "AcceptButton", "purchase_accept", layout.PurchaseAccept);
    accept.Keys = {"Return"};
    // Nothing is hidden here on accept: that is left to onClick_accept, whereas the decline
    // handler only hides the dialog.
    dialog.Hold(accept.OnClick.Subscribe([&dialog] { dialog.onClick_accept(); }));
    Button& decline = AddButton(box, "DeclineButton", "purchase_decline", layout.PurchaseDecline);
    decline.Keys = {"Escape"};
    dialog.Hold(decline.OnClick.Subscribe([&dialog] { dialog.hide(); }));
}

} // namespace

void BuildDialogs(const UiLayout& layout) {
    GameObject& canvasObject = GameObject::Create("DialogsCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = dialogsCanvasOrder;
    buildBank(canvasObject, layout.Dialogs);
    buildPurchase(canvasObject, layout.Dialogs);
}

} // namespace wr::content
