#include "content/AdvertScreens.h"

#include "content/UIParts.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/AdvertCard.h"
#include "game/ui/WaitForAdv.h"

namespace wr::content {

namespace {

// Drawn above the menu canvas (order 0) and the dialogs.
constexpr int advertCanvasOrder = 10;

void buildWaitPanel(GameObject& canvas, const UiLayout::AdvertLayout& layout) {
    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "WaitForAdvPanel", content);
    // While an advert is awaited nothing below takes input.
    content->AddComponent<Modal>();
    AddVeil(*content, layout.WaitVeil);
    Text& label = AddLabel(*content, "Label", layout.WaitLabel, TextAnchor::MiddleCenter);
    TranslateText(label, "advert_wait");
    WaitForAdv& wait = panel.Object().AddComponent<WaitForAdv>();
    wait.panel = panel.Self<PanelUI>();
}

// The card the local advertising service plays an advert on, above the wait panel: the advert's
// count-down and a close control (also Esc) that ends it early.
void buildAdvertCard(GameObject& canvas, const UiLayout::AdvertLayout& layout) {
    GameObject* content = nullptr;
    PanelUI& panel = AddPanel(canvas, "AdvertCard", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.CardBackground);
    Text& title = AddLabel(*content, "Title", layout.Title, TextAnchor::MiddleCenter);
    TranslateText(title, "advert_title");
    Text& countdown = AddLabel(*content, "Countdown", layout.Countdown, TextAnchor::MiddleCenter);
    Button& close = AddButton(*content, "AdvertCloseButton", "advert_close", layout.Close);
    close.Keys = {"Escape"};
    AdvertCard& card = panel.Object().AddComponent<AdvertCard>();
    card.panel = panel.Self<PanelUI>();
    card.Countdown = countdown.Self<Text>();
    card.Hold(close.OnClick.Subscribe([&card] { card.onClick_close(); }));
}

} // namespace

void BuildAdvertScreens(const UiLayout& layout) {
    GameObject::Create("ShowAdvEachNLoads").AddComponent<ShowAdvEachNLoads>();

    GameObject& canvasObject = GameObject::Create("AdvertCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = advertCanvasOrder;
    buildWaitPanel(canvasObject, layout.Advert);
    buildAdvertCard(canvasObject, layout.Advert);
}

} // namespace wr::content
