#include "content/UiLayout.h"

#include "engine/UI.h"
#include "engine/data/GlmJson.h"
#include "game/profile/RequiredAsset.h"

namespace wr::content {

using data::Require;

void UiLayout::Place::ApplyTo(RectTransform& rect) const {
    rect.Place(Anchor, Pivot, Position, Size);
}

namespace {
void readPlace(const data::Json& j, UiLayout::Place& place) {
    Require(j, "Anchor", place.Anchor);
    Require(j, "Pivot", place.Pivot);
    Require(j, "Position", place.Position);
    Require(j, "Size", place.Size);
}
} // namespace

void from_json(const data::Json& j, UiLayout::Place& place) {
    data::RequireObject(j, "A place");
    readPlace(j, place);
}

void from_json(const data::Json& j, UiLayout::Label& label) {
    data::RequireObject(j, "A label");
    readPlace(j, label);
    Require(j, "FontSize", label.FontSize);
    Require(j, "Color", label.Color);
}

void from_json(const data::Json& j, UiLayout::Button& button) {
    data::RequireObject(j, "A button");
    readPlace(j, button);
    Require(j, "Color", button.Color);
    Require(j, "CornerRadius", button.CornerRadius);
    Require(j, "FontSize", button.FontSize);
}

void from_json(const data::Json& j, UiLayout::Box& box) {
    data::RequireObject(j, "A box");
    readPlace(j, box);
    Require(j, "Color", box.Color);
    Require(j, "CornerRadius", box.CornerRadius);
}

void from_json(const data::Json& j, UiLayout::PowerUpIcon& icon) {
    data::RequireObject(j, "A power-up icon");
    Require(j, "Icon", icon.Icon);
    Require(j, "bonusType", icon.bonusType);
}

void from_json(const data::Json& j, UiLayout::PowerUpRow& row) {
    data::RequireObject(j, "The power-up row");
    readPlace(j, row);
    Require(j, "Spacing", row.Spacing);
    Require(j, "IconSize", row.IconSize);
    Require(j, "IconInset", row.IconInset);
    Require(j, "Icons", row.Icons);
}

void from_json(const data::Json& j, UiLayout::Booster& booster) {
    data::RequireObject(j, "A booster");
    Require(j, "Item", booster.Item);
    Require(j, "Icon", booster.Icon);
    Require(j, "X", booster.X);
}

void from_json(const data::Json& j, UiLayout::BoosterRow& row) {
    data::RequireObject(j, "The booster row");
    Require(j, "Anchor", row.Anchor);
    Require(j, "Pivot", row.Pivot);
    Require(j, "Y", row.Y);
    Require(j, "Size", row.Size);
    Require(j, "Color", row.Color);
    Require(j, "CornerRadius", row.CornerRadius);
    Require(j, "Icon", row.Icon);
    Require(j, "CountFontSize", row.CountFontSize);
    Require(j, "CountInset", row.CountInset);
    Require(j, "NoIconFontSize", row.NoIconFontSize);
    Require(j, "Items", row.Items);
}

void from_json(const data::Json& j, UiLayout::GarageLayout& garage) {
    data::RequireObject(j, "Garage");
    Require(j, "Play", garage.Play);
    Require(j, "PreviousCar", garage.PreviousCar);
    Require(j, "NextCar", garage.NextCar);
}

void from_json(const data::Json& j, UiLayout::HudLayout& hud) {
    data::RequireObject(j, "Hud");
    Require(j, "Score", hud.Score);
    Require(j, "ScoreFactor", hud.ScoreFactor);
    Require(j, "CoinIcon", hud.CoinIcon);
    Require(j, "Coins", hud.Coins);
    Require(j, "CoinsFactor", hud.CoinsFactor);
    Require(j, "NewBest", hud.NewBest);
    Require(j, "NewBestSeconds", hud.NewBestSeconds);
    Require(j, "NewBestFade", hud.NewBestFade);
    Require(j, "PowerUps", hud.PowerUps);
    Require(j, "Boosters", hud.Boosters);
    Require(j, "ShieldHint", hud.ShieldHint);
    Require(j, "Pause", hud.Pause);
}

void from_json(const data::Json& j, UiLayout::PauseLayout& pause) {
    data::RequireObject(j, "Pause");
    Require(j, "Veil", pause.Veil);
    Require(j, "Card", pause.Card);
    Require(j, "Title", pause.Title);
    Require(j, "Continue", pause.Continue);
    Require(j, "Restart", pause.Restart);
    Require(j, "Garage", pause.Garage);
    Require(j, "CountDown", pause.CountDown);
}

void from_json(const data::Json& j, UiLayout::SaveMeLayout& saveMe) {
    data::RequireObject(j, "SaveMe");
    Require(j, "Veil", saveMe.Veil);
    Require(j, "Card", saveMe.Card);
    Require(j, "Title", saveMe.Title);
    Require(j, "PriceCaption", saveMe.PriceCaption);
    Require(j, "Price", saveMe.Price);
    Require(j, "KeysCaption", saveMe.KeysCaption);
    Require(j, "Keys", saveMe.Keys);
    Require(j, "Save", saveMe.Save);
    Require(j, "SaveAdv", saveMe.SaveAdv);
    Require(j, "Skip", saveMe.Skip);
}

void from_json(const data::Json& j, UiLayout::FinishLayout& finish) {
    data::RequireObject(j, "Finish");
    Require(j, "Veil", finish.Veil);
    Require(j, "Card", finish.Card);
    Require(j, "Title", finish.Title);
    Require(j, "ScoreCaption", finish.ScoreCaption);
    Require(j, "Score", finish.Score);
    Require(j, "CoinsCaption", finish.CoinsCaption);
    Require(j, "Coins", finish.Coins);
    Require(j, "Best", finish.Best);
    Require(j, "DoubleReward", finish.DoubleReward);
    Require(j, "Play", finish.Play);
    Require(j, "Garage", finish.Garage);
}

void from_json(const data::Json& j, UiLayout::PanelAnimation& panels) {
    data::RequireObject(j, "Panels");
    Require(j, "ShowSeconds", panels.ShowSeconds);
    Require(j, "HideSeconds", panels.HideSeconds);
    Require(j, "HiddenScale", panels.HiddenScale);
    if (!(panels.ShowSeconds > 0))
        throw data::DataError("ShowSeconds", "must be above 0");
    if (!(panels.HideSeconds > 0))
        throw data::DataError("HideSeconds", "must be above 0");
    if (!(panels.HiddenScale > 0 && panels.HiddenScale <= 1))
        throw data::DataError("HiddenScale", "must be above 0 and at most 1");
}

void from_json(const data::Json& j, UiLayout::DialogsLayout& dialogs) {
    data::RequireObject(j, "Dialogs");
    Require(j, "Veil", dialogs.Veil);
    Require(j, "BankBox", dialogs.BankBox);
    Require(j, "BankTitle", dialogs.BankTitle);
    Require(j, "BankNote", dialogs.BankNote);
    Require(j, "BankClose", dialogs.BankClose);
    Require(j, "PurchaseBox", dialogs.PurchaseBox);
    Require(j, "PurchaseQuestion", dialogs.PurchaseQuestion);
    Require(j, "PurchaseAccept", dialogs.PurchaseAccept);
    Require(j, "PurchaseDecline", dialogs.PurchaseDecline);
}

void from_json(const data::Json& j, UiLayout::AdvertLayout& advert) {
    data::RequireObject(j, "Advert");
    Require(j, "WaitVeil", advert.WaitVeil);
    Require(j, "WaitLabel", advert.WaitLabel);
    Require(j, "CardBackground", advert.CardBackground);
    Require(j, "Title", advert.Title);
    Require(j, "Countdown", advert.Countdown);
    Require(j, "Close", advert.Close);
}

void from_json(const data::Json& j, UiLayout& layout) {
    data::RequireObject(j, "UiLayout");
    Require(j, "Garage", layout.Garage);
    Require(j, "Hud", layout.Hud);
    Require(j, "Panels", layout.Panels);
    Require(j, "Dialogs", layout.Dialogs);
    Require(j, "Advert", layout.Advert);
    Require(j, "Pause", layout.Pause);
    Require(j, "SaveMe", layout.SaveMe);
    Require(j, "Finish", layout.Finish);
}

} // namespace wr::content
