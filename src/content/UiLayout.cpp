/*
 * Turns the JSON of the screen layout into UiLayout records and rejects values the UI could not
 * use. A constexpr table for a record type ties JSON keys to its members, and the from_json
 * overload for that type fills the record from the table through data::ReadFields. The range
 * checks come after that call, since they look at members it has just filled; a failed check
 * throws, leaving the record already written, so a caller must drop it. Reading starts at the
 * overload for UiLayout and goes down through the nested records, whose own overloads check their
 * own values. ApplyTo is the way out: it hands a read place to a RectTransform.
 */
#include "content/UiLayout.h"

#include <string>

#include "engine/UI.h"
#include "engine/data/GlmJson.h"
#include "engine/data/Ranges.h"
#include "engine/data/Record.h"
#include "game/ui/LeaderboardUI.h"

namespace wr::content {

// Passes four vectors of the same type, so the compiler would not notice two of them swapped; keep
// the order anchor, pivot, position, size. For example, across a parent 1000 wide, an Anchor.x of
// 1, a Pivot.x of 1, a Position.x of -20 and a Size.x of 200 put the right edge at 980 and the
// left edge at 780.
void UiLayout::Place::ApplyTo(RectTransform& rect) const {
    rect.Place(Anchor, Pivot, Position, Size);
}

namespace {

// The records that extend a Place (labels, buttons, the power-up row) check that they are objects, then
// read their place as a Place.
constexpr auto placeFields = data::Fields<UiLayout::Place>(
    "A place", data::Required("Anchor", &UiLayout::Place::Anchor),
    data::Required("Pivot", &UiLayout::Place::Pivot), data::Required("Position", &UiLayout::Place::Position),
    data::Required("Size", &UiLayout::Place::Size));

// Base takes no key, so the place's four keys stand beside FontSize and Color in the label's own
// JSON object, not in an object nested inside it.
constexpr auto labelFields = data::Fields<UiLayout::Label>(
    "A label", data::Base<UiLayout::Place>(), data::Required("FontSize", &UiLayout::Label::FontSize),
    data::Required("Color", &UiLayout::Label::Color));

// SelectedColor is listed with Member, not Required, because its member is a std::optional: a
// button that is no choice among several leaves the key out, and the empty optional tells the
// users of the layout so.
constexpr auto buttonFields = data::Fields<UiLayout::Button>(
    "A button", data::Base<UiLayout::Place>(), data::Required("Color", &UiLayout::Button::Color),
    data::Required("CornerRadius", &UiLayout::Button::CornerRadius),
    data::Required("FontSize", &UiLayout::Button::FontSize),
    data::Member("SelectedColor", &UiLayout::Button::SelectedColor));

// A box shares Color and CornerRadius with a button but has no text, so a FontSize is not part of
// it.
constexpr auto boxFields = data::Fields<UiLayout::Box>(
    "A box", data::Base<UiLayout::Place>(), data::Required("Color", &UiLayout::Box::Color),
    data::Required("CornerRadius", &UiLayout::Box::CornerRadius));

// The key "bonusType" begins with a small letter, like the member it fills and unlike its
// neighbours. JSON keys are case-sensitive, so the data has to spell it the same way.
constexpr auto powerUpIconFields = data::Fields<UiLayout::PowerUpIcon>(
    "A power-up icon", data::Required("Icon", &UiLayout::PowerUpIcon::Icon),
    data::Required("bonusType", &UiLayout::PowerUpIcon::bonusType));

// The row is itself a place, and its icons are a list read entry by entry with the table for a
// power-up icon. A new power-up picture is therefore a change to the data, not to this table.
constexpr auto powerUpRowFields =
    data::Fields<UiLayout::PowerUpRow>("The power-up row", data::Base<UiLayout::Place>(),
                                       data::Required("Spacing", &UiLayout::PowerUpRow::Spacing),
                                       data::Required("IconSize", &UiLayout::PowerUpRow::IconSize),
                                       data::Required("IconInset", &UiLayout::PowerUpRow::IconInset),
                                       data::Required("Icons", &UiLayout::PowerUpRow::Icons));

// A booster has just an X of its own; its height, size, colour and corner come from the row that
// holds it, so the boosters of a row cannot differ in these.
constexpr auto boosterFields = data::Fields<UiLayout::Booster>(
    "A booster", data::Required("Item", &UiLayout::Booster::Item),
    data::Required("Icon", &UiLayout::Booster::Icon), data::Required("X", &UiLayout::Booster::X));

// This record is no Place: it has a Y where a place has a Position, because the X comes from the
// items. That is why Anchor, Pivot and Size are listed one by one here instead of through Base.
// Icon, by contrast, is a whole nested place, with its own four keys under "Icon".
constexpr auto boosterRowFields = data::Fields<UiLayout::BoosterRow>(
    "The booster row", data::Required("Anchor", &UiLayout::BoosterRow::Anchor),
    data::Required("Pivot", &UiLayout::BoosterRow::Pivot), data::Required("Y", &UiLayout::BoosterRow::Y),
    data::Required("Size", &UiLayout::BoosterRow::Size),
    data::Required("Color", &UiLayout::BoosterRow::Color),
    data::Required("CornerRadius", &UiLayout::BoosterRow::CornerRadius),
    data::Required("Icon", &UiLayout::BoosterRow::Icon),
    data::Required("CountFontSize", &UiLayout::BoosterRow::CountFontSize),
    data::Required("CountInset", &UiLayout::BoosterRow::CountInset),
    data::Required("NoIconFontSize", &UiLayout::BoosterRow::NoIconFontSize),
    data::Required("Items", &UiLayout::BoosterRow::Items));

// The strings after the first are keys inside the "Garage" object; the first one is the record's
// name. Title here is a label and the other three are buttons, so their fonts and colours are
// checked when those nested records are read.
constexpr auto garageLayoutFields =
    data::Fields<UiLayout::GarageLayout>("Garage", data::Required("Title", &UiLayout::GarageLayout::Title),
                                         data::Required("Play", &UiLayout::GarageLayout::Play),
                                         data::Required("PreviousCar", &UiLayout::GarageLayout::PreviousCar),
                                         data::Required("NextCar", &UiLayout::GarageLayout::NextCar));

using GarageCar = UiLayout::GarageCarLayout;
// BonusRow and BonusRows differ by one letter but not by accident: the first is the place of the
// first row, the second is how many rows there are. With a BonusSpacing of 120 and 3 rows, the
// rows stand 0, 120 and 240 to the right of BonusRow.
constexpr auto garageCarLayoutFields = data::Fields<GarageCar>(
    "GarageCar", data::Required("Name", &GarageCar::Name), data::Required("NameArch", &GarageCar::NameArch),
    data::Required("BonusRow", &GarageCar::BonusRow),
    data::Required("BonusSpacing", &GarageCar::BonusSpacing),
    data::Required("BonusRows", &GarageCar::BonusRows), data::Required("BonusIcon", &GarageCar::BonusIcon),
    data::Required("BonusText", &GarageCar::BonusText), data::Required("Locked", &GarageCar::Locked),
    data::Required("Purchase", &GarageCar::Purchase),
    data::Required("PurchaseIcon", &GarageCar::PurchaseIcon), data::Required("Ready", &GarageCar::Ready),
    data::Required("Secret", &GarageCar::Secret), data::Required("OpenUpgrades", &GarageCar::OpenUpgrades));

using Upgrades = UiLayout::UpgradesLayout;
// Names and Name are different things: the list says which upgrades have rows and in what order,
// the label says how a row's name is drawn. FirstRow is a box, so it gives the rows their colour
// and corner as well as their place. With FirstRow at y 100 and a RowSpacing of 90, the third row
// is at 280.
constexpr auto upgradesLayoutFields = data::Fields<Upgrades>(
    "Upgrades", data::Required("Veil", &Upgrades::Veil), data::Required("Card", &Upgrades::Card),
    data::Required("Title", &Upgrades::Title), data::Required("Names", &Upgrades::Names),
    data::Required("FirstRow", &Upgrades::FirstRow), data::Required("RowSpacing", &Upgrades::RowSpacing),
    data::Required("Name", &Upgrades::Name), data::Required("FirstCheckbox", &Upgrades::FirstCheckbox),
    data::Required("CheckboxSpacing", &Upgrades::CheckboxSpacing),
    data::Required("Checkboxes", &Upgrades::Checkboxes), data::Required("Price", &Upgrades::Price),
    data::Required("PriceIcon", &Upgrades::PriceIcon), data::Required("Upgrade", &Upgrades::Upgrade),
    data::Required("Max", &Upgrades::Max), data::Required("Close", &Upgrades::Close));

// PowerUps and Boosters are whole rows with tables of their own. NewBestFade is a part of
// NewBestSeconds, not an addition to it: with 3 and 1, the label stands for 2 seconds and fades
// during the third.
constexpr auto hudLayoutFields =
    data::Fields<UiLayout::HudLayout>("Hud", data::Required("Score", &UiLayout::HudLayout::Score),
                                      data::Required("ScoreFactor", &UiLayout::HudLayout::ScoreFactor),
                                      data::Required("CoinIcon", &UiLayout::HudLayout::CoinIcon),
                                      data::Required("Coins", &UiLayout::HudLayout::Coins),
                                      data::Required("CoinsFactor", &UiLayout::HudLayout::CoinsFactor),
                                      data::Required("NewBest", &UiLayout::HudLayout::NewBest),
                                      data::Required("NewBestSeconds", &UiLayout::HudLayout::NewBestSeconds),
                                      data::Required("NewBestFade", &UiLayout::HudLayout::NewBestFade),
                                      data::Required("PowerUps", &UiLayout::HudLayout::PowerUps),
                                      data::Required("Boosters", &UiLayout::HudLayout::Boosters),
                                      data::Required("ShieldHint", &UiLayout::HudLayout::ShieldHint),
                                      data::Required("SteerHint", &UiLayout::HudLayout::SteerHint),
                                      data::Required("Pause", &UiLayout::HudLayout::Pause));

// "Garage" here is the button that leaves for the garage. It does not clash with the layout's
// top-level "Garage" section, because a key counts within its own object.
constexpr auto pauseLayoutFields =
    data::Fields<UiLayout::PauseLayout>("Pause", data::Required("Veil", &UiLayout::PauseLayout::Veil),
                                        data::Required("Card", &UiLayout::PauseLayout::Card),
                                        data::Required("Title", &UiLayout::PauseLayout::Title),
                                        data::Required("Continue", &UiLayout::PauseLayout::Continue),
                                        data::Required("Restart", &UiLayout::PauseLayout::Restart),
                                        data::Required("Garage", &UiLayout::PauseLayout::Garage),
                                        data::Required("CountDown", &UiLayout::PauseLayout::CountDown));

// Save and SaveAdv are two separate buttons, the paid and the free way to continue, so the data
// places and colours them independently.
constexpr auto saveMeLayoutFields = data::Fields<UiLayout::SaveMeLayout>(
    "SaveMe", data::Required("Veil", &UiLayout::SaveMeLayout::Veil),
    data::Required("Card", &UiLayout::SaveMeLayout::Card),
    data::Required("Title", &UiLayout::SaveMeLayout::Title),
    data::Required("PriceCaption", &UiLayout::SaveMeLayout::PriceCaption),
    data::Required("Price", &UiLayout::SaveMeLayout::Price),
    data::Required("KeysCaption", &UiLayout::SaveMeLayout::KeysCaption),
    data::Required("Keys", &UiLayout::SaveMeLayout::Keys),
    data::Required("Save", &UiLayout::SaveMeLayout::Save),
    data::Required("SaveAdv", &UiLayout::SaveMeLayout::SaveAdv),
    data::Required("Skip", &UiLayout::SaveMeLayout::Skip));

// MissionsTrack and MissionsBar are two boxes because a bar draws just its fill, in its box's
// colour, and the groove under it is a separate frame. To keep the fill inside the groove, the
// data has to move and resize the two together.
constexpr auto finishLayoutFields = data::Fields<UiLayout::FinishLayout>(
    "Finish", data::Required("Veil", &UiLayout::FinishLayout::Veil),
    data::Required("Card", &UiLayout::FinishLayout::Card),
    data::Required("Title", &UiLayout::FinishLayout::Title),
    data::Required("ScoreCaption", &UiLayout::FinishLayout::ScoreCaption),
    data::Required("Score", &UiLayout::FinishLayout::Score),
    data::Required("CoinsCaption", &UiLayout::FinishLayout::CoinsCaption),
    data::Required("Coins", &UiLayout::FinishLayout::Coins),
    data::Required("Best", &UiLayout::FinishLayout::Best),
    data::Required("NewBest", &UiLayout::FinishLayout::NewBest),
    data::Required("Missions", &UiLayout::FinishLayout::Missions),
    data::Required("MissionsTrack", &UiLayout::FinishLayout::MissionsTrack),
    data::Required("MissionsBar", &UiLayout::FinishLayout::MissionsBar),
    data::Required("DoubleReward", &UiLayout::FinishLayout::DoubleReward),
    data::Required("Play", &UiLayout::FinishLayout::Play),
    data::Required("Garage", &UiLayout::FinishLayout::Garage));

// These three values time and scale the animation of the panels in common; a panel has no entry
// for its own speed.
constexpr auto panelAnimationFields = data::Fields<UiLayout::PanelAnimation>(
    "Panels", data::Required("ShowSeconds", &UiLayout::PanelAnimation::ShowSeconds),
    data::Required("HideSeconds", &UiLayout::PanelAnimation::HideSeconds),
    data::Required("HiddenScale", &UiLayout::PanelAnimation::HiddenScale));

// The bank panel and the purchase question share this record and one Veil, so a change of that
// colour shows behind both. The prefixes Bank and Purchase tell their controls apart.
constexpr auto dialogsLayoutFields = data::Fields<UiLayout::DialogsLayout>(
    "Dialogs", data::Required("Veil", &UiLayout::DialogsLayout::Veil),
    data::Required("BankBox", &UiLayout::DialogsLayout::BankBox),
    data::Required("BankTitle", &UiLayout::DialogsLayout::BankTitle),
    data::Required("BankNote", &UiLayout::DialogsLayout::BankNote),
    data::Required("BankShop", &UiLayout::DialogsLayout::BankShop),
    data::Required("BankClose", &UiLayout::DialogsLayout::BankClose),
    data::Required("PurchaseBox", &UiLayout::DialogsLayout::PurchaseBox),
    data::Required("PurchaseQuestion", &UiLayout::DialogsLayout::PurchaseQuestion),
    data::Required("PurchaseAccept", &UiLayout::DialogsLayout::PurchaseAccept),
    data::Required("PurchaseDecline", &UiLayout::DialogsLayout::PurchaseDecline));

// Two screens share this record as well: the keys with Wait belong to the waiting panel, the
// remaining four to the advert's card. The two backgrounds are plain colours without a place,
// since they cover the whole screen.
constexpr auto advertLayoutFields = data::Fields<UiLayout::AdvertLayout>(
    "Advert", data::Required("WaitVeil", &UiLayout::AdvertLayout::WaitVeil),
    data::Required("WaitLabel", &UiLayout::AdvertLayout::WaitLabel),
    data::Required("CardBackground", &UiLayout::AdvertLayout::CardBackground),
    data::Required("Title", &UiLayout::AdvertLayout::Title),
    data::Required("Countdown", &UiLayout::AdvertLayout::Countdown),
    data::Required("Close", &UiLayout::AdvertLayout::Close));

using Leaderboard = UiLayout::LeaderboardLayout;
// The frame is a bare Place with its colour and corner under FrameColor and FrameCornerRadius, not
// a Box, so these two keys stand beside "Frame" in the data and not inside it. The three columns
// are labels whose places count from the row they sit in, so moving FirstRow moves them along.
constexpr auto leaderboardLayoutFields = data::Fields<Leaderboard>(
    "Leaderboard", data::Required("Open", &Leaderboard::Open),
    data::Required("BackdropColor", &Leaderboard::BackdropColor),
    data::Required("Frame", &Leaderboard::Frame), data::Required("FrameColor", &Leaderboard::FrameColor),
    data::Required("FrameCornerRadius", &Leaderboard::FrameCornerRadius),
    data::Required("Title", &Leaderboard::Title), data::Required("FirstRow", &Leaderboard::FirstRow),
    data::Required("RowSpacing", &Leaderboard::RowSpacing), data::Required("Rows", &Leaderboard::Rows),
    data::Required("PlaceColumn", &Leaderboard::PlaceColumn),
    data::Required("NameColumn", &Leaderboard::NameColumn),
    data::Required("ScoreColumn", &Leaderboard::ScoreColumn),
    data::Required("Loading", &Leaderboard::Loading), data::Required("Error", &Leaderboard::Error),
    data::Required("Close", &Leaderboard::Close));

using NoMoney = UiLayout::NoMoneyLayout;
// AdvCoins and AdvChest are meant to share one place, and so are OpenBank and OpenBankItems, yet
// each is read as a full button. Nothing here compares them, so moving one of a pair in the data
// means moving the other too.
constexpr auto noMoneyLayoutFields = data::Fields<NoMoney>(
    "NoMoney", data::Required("Veil", &NoMoney::Veil), data::Required("Card", &NoMoney::Card),
    data::Required("Message", &NoMoney::Message), data::Required("AdvCoins", &NoMoney::AdvCoins),
    data::Required("AdvChest", &NoMoney::AdvChest), data::Required("OpenBank", &NoMoney::OpenBank),
    data::Required("OpenBankItems", &NoMoney::OpenBankItems), data::Required("Close", &NoMoney::Close));

using Header = UiLayout::ProfileHeaderLayout;
// Strip is a place without a colour, so Color and CornerRadius beside it describe the strip
// itself. OpenChest and FreeChest take turns in one spot but have separate entries. "Row" leads to
// a nested record with the table that follows.
constexpr auto headerLayoutFields = data::Fields<Header>(
    "ProfileHeader", data::Required("Strip", &Header::Strip), data::Required("Color", &Header::Color),
    data::Required("CornerRadius", &Header::CornerRadius), data::Required("Name", &Header::Name),
    data::Required("BestCaption", &Header::BestCaption), data::Required("Best", &Header::Best),
    data::Required("Coins", &Header::Coins), data::Required("Keys", &Header::Keys),
    data::Required("IconSize", &Header::IconSize), data::Required("OpenChest", &Header::OpenChest),
    data::Required("FreeChest", &Header::FreeChest), data::Required("ChestsCount", &Header::ChestsCount),
    data::Required("Shop", &Header::Shop), data::Required("Row", &Header::Row));

using HeaderRow = UiLayout::ProfileHeaderLayout::RowLayout;
// "ProfileHeader.Row" is the record's name, dotted to show where it belongs; the key that holds it
// in the header is plain "Row".
constexpr auto headerRowFields = data::Fields<HeaderRow>(
    "ProfileHeader.Row", data::Required("Padding", &HeaderRow::Padding),
    data::Required("Gap", &HeaderRow::Gap), data::Required("Margin", &HeaderRow::Margin),
    data::Required("MinNameWidth", &HeaderRow::MinNameWidth),
    data::Required("MinFontScale", &HeaderRow::MinFontScale));

using ShopRow = UiLayout::ShopRowLayout;
// One table serves both rows of the shop, the packs and the items, so a key added as required here
// must be given in both places in the data. Size is the frame of one widget, not of the whole row.
constexpr auto shopRowLayoutFields = data::Fields<ShopRow>(
    "A shop row", data::Required("Size", &ShopRow::Size), data::Required("Spacing", &ShopRow::Spacing),
    data::Required("Y", &ShopRow::Y), data::Required("Color", &ShopRow::Color),
    data::Required("CornerRadius", &ShopRow::CornerRadius), data::Required("Icon", &ShopRow::Icon),
    data::Required("Caption", &ShopRow::Caption), data::Required("Price", &ShopRow::Price),
    data::Required("PriceIconSize", &ShopRow::PriceIconSize), data::Required("Buy", &ShopRow::Buy));

using Shop = UiLayout::ShopLayout;
// Packs and Items are two full shop rows, read separately, so the two tabs may differ in sizes,
// colours and spacing.
constexpr auto shopLayoutFields =
    data::Fields<Shop>("Shop", data::Required("Veil", &Shop::Veil), data::Required("Card", &Shop::Card),
                       data::Required("Title", &Shop::Title), data::Required("StoreTab", &Shop::StoreTab),
                       data::Required("ItemsTab", &Shop::ItemsTab), data::Required("Packs", &Shop::Packs),
                       data::Required("Items", &Shop::Items), data::Required("Close", &Shop::Close));

using ChestPopup = UiLayout::ChestPopupLayout;
// ModelPosition has three coordinates and, like ModelScale, belongs to the 3D scene in front of
// the garage camera; it is not in the canvas units of the labels and buttons around it.
constexpr auto chestPopupLayoutFields = data::Fields<ChestPopup>(
    "ChestPopup", data::Required("Veil", &ChestPopup::Veil), data::Required("Title", &ChestPopup::Title),
    data::Required("Reward", &ChestPopup::Reward), data::Required("RewardIcon", &ChestPopup::RewardIcon),
    data::Required("RewardIcon2", &ChestPopup::RewardIcon2),
    data::Required("RewardCount", &ChestPopup::RewardCount), data::Required("Open", &ChestPopup::Open),
    data::Required("Take", &ChestPopup::Take), data::Required("Take2x", &ChestPopup::Take2x),
    data::Required("ModelPosition", &ChestPopup::ModelPosition),
    data::Required("ModelScale", &ChestPopup::ModelScale));

// GameTitle and Title are two labels: the game's name and the loading text below it. Track and Bar
// are again the groove and its fill. With a DotPhase of 0.2, the third dot pulses 0.4 seconds
// after the first.
constexpr auto loadingLayoutFields = data::Fields<UiLayout::LoadingLayout>(
    "The loading screen", data::Required("BackdropColor", &UiLayout::LoadingLayout::BackdropColor),
    data::Required("BackdropGlow", &UiLayout::LoadingLayout::BackdropGlow),
    data::Required("BackdropSprite", &UiLayout::LoadingLayout::BackdropSprite),
    data::Required("GameTitle", &UiLayout::LoadingLayout::GameTitle),
    data::Required("Title", &UiLayout::LoadingLayout::Title),
    data::Required("Track", &UiLayout::LoadingLayout::Track),
    data::Required("Bar", &UiLayout::LoadingLayout::Bar),
    data::Required("Percent", &UiLayout::LoadingLayout::Percent),
    data::Required("Dot", &UiLayout::LoadingLayout::Dot),
    data::Required("DotCount", &UiLayout::LoadingLayout::DotCount),
    data::Required("DotSpacing", &UiLayout::LoadingLayout::DotSpacing),
    data::Required("DotPeriod", &UiLayout::LoadingLayout::DotPeriod),
    data::Required("DotPhase", &UiLayout::LoadingLayout::DotPhase),
    data::Required("FadeColor", &UiLayout::LoadingLayout::FadeColor));

using SettingsPanel = UiLayout::SettingsLayout;
// The number of quality buttons is the length of QualityLabels; Quality describes the first one.
// The sound's volume row has no keys, since it is the music's row shifted: with a caption at x 100
// and a VolumeSpacing of 300, the sound's caption is at 400. VolumeStep is required, so the 10 it
// starts with in the struct does not stand in for a missing key.
constexpr auto settingsLayoutFields = data::Fields<SettingsPanel>(
    "Settings", data::Required("Open", &SettingsPanel::Open), data::Required("Veil", &SettingsPanel::Veil),
    data::Required("Card", &SettingsPanel::Card), data::Required("Title", &SettingsPanel::Title),
    data::Required("QualityCaption", &SettingsPanel::QualityCaption),
    data::Required("Quality", &SettingsPanel::Quality),
    data::Required("QualitySpacing", &SettingsPanel::QualitySpacing),
    data::Required("QualityLabels", &SettingsPanel::QualityLabels),
    data::Required("Fps", &SettingsPanel::Fps), data::Required("FpsCheck", &SettingsPanel::FpsCheck),
    data::Required("LanguageCaption", &SettingsPanel::LanguageCaption),
    data::Required("LanguageName", &SettingsPanel::LanguageName),
    data::Required("LanguageLeft", &SettingsPanel::LanguageLeft),
    data::Required("LanguageRight", &SettingsPanel::LanguageRight),
    data::Required("VolumeCaption", &SettingsPanel::VolumeCaption),
    data::Required("VolumeValue", &SettingsPanel::VolumeValue),
    data::Required("VolumeDown", &SettingsPanel::VolumeDown),
    data::Required("VolumeUp", &SettingsPanel::VolumeUp),
    data::Required("VolumeSpacing", &SettingsPanel::VolumeSpacing),
    data::Required("VolumeStep", &SettingsPanel::VolumeStep), data::Required("Close", &SettingsPanel::Close),
    data::Required("Version", &SettingsPanel::Version));

// The keys here are the top-level sections of the data asset. A new section takes a member in
// UiLayout, a table and a from_json for its type, and an entry here; without the entry the member
// would keep its defaults however the data is written.
constexpr auto uiLayoutFields = data::Fields<UiLayout>(
    "UiLayout", data::Required("Garage", &UiLayout::Garage), data::Required("Hud", &UiLayout::Hud),
    data::Required("Panels", &UiLayout::Panels), data::Required("Dialogs", &UiLayout::Dialogs),
    data::Required("Advert", &UiLayout::Advert), data::Required("Pause", &UiLayout::Pause),
    data::Required("SaveMe", &UiLayout::SaveMe), data::Required("Finish", &UiLayout::Finish),
    data::Required("Leaderboard", &UiLayout::Leaderboard), data::Required("NoMoney", &UiLayout::NoMoney),
    data::Required("GarageCar", &UiLayout::GarageCar), data::Required("Upgrades", &UiLayout::Upgrades),
    data::Required("ProfileHeader", &UiLayout::ProfileHeader), data::Required("Shop", &UiLayout::Shop),
    data::Required("ChestPopup", &UiLayout::ChestPopup), data::Required("Loading", &UiLayout::Loading),
    data::Required("Settings", &UiLayout::Settings));

// Font sizes above this are no text a screen can show (canvas units).
constexpr float MaxFontSize = 1000;

} // namespace

// Labels, buttons, boxes and the power-up row get their size checked here, through their place
// part, which is why their own readers do not mention Size.
void from_json(const data::Json& j, UiLayout::Place& place) {
    data::ReadFields(j, place, placeFields);
    data::RequireSize(place.Size, "Size");
}

// The limits catch a font size typed with a digit too many: 32 passes, 3200 is above MaxFontSize
// and fails. The place part has been read by the time these checks run.
void from_json(const data::Json& j, UiLayout::Label& label) {
    data::ReadFields(j, label, labelFields);
    data::RequireWithin(label.FontSize, "FontSize", 0, MaxFontSize);
    data::RequireColor(label.Color, "Color");
}

// The same checks as a label's, with the optional colour on top.
void from_json(const data::Json& j, UiLayout::Button& button) {
    data::ReadFields(j, button, buttonFields);
    data::RequireWithin(button.FontSize, "FontSize", 0, MaxFontSize);
    data::RequireColor(button.Color, "Color");
    // The test has to come first, since dereferencing an empty optional is undefined behaviour. A
    // button without the key skips the colour check and stays valid.
    if (button.SelectedColor)
        data::RequireColor(*button.SelectedColor, "SelectedColor");
}

// The colour is checked here; the size was checked along with the place.
void from_json(const data::Json& j, UiLayout::Box& box) {
    data::ReadFields(j, box, boxFields);
    data::RequireColor(box.Color, "Color");
}

// Both fields are plain values, the sprite's name and the kind of bonus, so there is no range to
// check here.
void from_json(const data::Json& j, UiLayout::PowerUpIcon& icon) {
    data::ReadFields(j, icon, powerUpIconFields);
}

// The entries of Icons are read through the overload for a power-up icon, and the row's size
// through the one for a place.
void from_json(const data::Json& j, UiLayout::PowerUpRow& row) {
    data::ReadFields(j, row, powerUpRowFields);
}

// The item's and the sprite's names are taken as they are written. An empty Icon is accepted,
// because it is how the data asks for text in place of a picture.
void from_json(const data::Json& j, UiLayout::Booster& booster) {
    data::ReadFields(j, booster, boosterFields);
}

// Size is checked here directly, because this record does not extend Place and so does not pass
// through that type's reader. The nested Icon does pass through it.
void from_json(const data::Json& j, UiLayout::BoosterRow& row) {
    data::ReadFields(j, row, boosterRowFields);
    data::RequireSize(row.Size, "Size");
    data::RequireColor(row.Color, "Color");
}

// No check of its own: the label and the buttons inside have been checked by their overloads.
void from_json(const data::Json& j, UiLayout::GarageLayout& garage) {
    data::ReadFields(j, garage, garageLayoutFields);
}

// The count is limited at both ends: 0 is valid and means no bonus rows, 5 is the most, and 6 or
// -1 throws an error that names "BonusRows". Code that builds the rows can rely on the range.
void from_json(const data::Json& j, UiLayout::GarageCarLayout& car) {
    data::ReadFields(j, car, garageCarLayoutFields);
    if (car.BonusRows < 0 || car.BonusRows > 5)
        throw data::DataError("BonusRows", "must be from 0 to 5");
}

// As with the bonus rows, the count may be 0; 32 passes and 33 fails. The number of upgrade rows
// has no limit here, since it follows from the length of Names.
void from_json(const data::Json& j, UiLayout::UpgradesLayout& upgrades) {
    data::ReadFields(j, upgrades, upgradesLayoutFields);
    if (upgrades.Checkboxes < 0 || upgrades.Checkboxes > 32)
        throw data::DataError("Checkboxes", "must be from 0 to 32");
}

// The power-up and booster rows bring their own checks with them, as do the labels and the pause
// button.
void from_json(const data::Json& j, UiLayout::HudLayout& hud) {
    data::ReadFields(j, hud, hudLayoutFields);
}

// The card, labels and buttons check themselves as they are read.
void from_json(const data::Json& j, UiLayout::PauseLayout& pause) {
    data::ReadFields(j, pause, pauseLayoutFields);
}

// Nothing to check beyond the nested labels, buttons and card.
void from_json(const data::Json& j, UiLayout::SaveMeLayout& saveMe) {
    data::ReadFields(j, saveMe, saveMeLayoutFields);
}

// The two mission boxes are checked as boxes, one by one; their places are not compared with each
// other.
void from_json(const data::Json& j, UiLayout::FinishLayout& finish) {
    data::ReadFields(j, finish, finishLayoutFields);
}

// The conditions are written as a negated "above 0" so that a NaN, which fails every comparison,
// is rejected too; "<= 0" would let it through.
void from_json(const data::Json& j, UiLayout::PanelAnimation& panels) {
    data::ReadFields(j, panels, panelAnimationFields);
    if (!(panels.ShowSeconds > 0))
        throw data::DataError("ShowSeconds", "must be above 0");
    if (!(panels.HideSeconds > 0))
        throw data::DataError("HideSeconds", "must be above 0");
    // A scale of 1 is allowed and leaves a panel that fades without growing. 0.9 passes, while 0
    // and 1.2 fail.
    if (!(panels.HiddenScale > 0 && panels.HiddenScale <= 1))
        throw data::DataError("HiddenScale", "must be above 0 and at most 1");
}

// The boxes of both dialogs are checked by the overload for a box.
void from_json(const data::Json& j, UiLayout::DialogsLayout& dialogs) {
    data::ReadFields(j, dialogs, dialogsLayoutFields);
}

// The labels and the close button carry their own checks.
void from_json(const data::Json& j, UiLayout::AdvertLayout& advert) {
    data::ReadFields(j, advert, advertLayoutFields);
}

// The lower limit comes from the leaderboard's own constant, so raising MaxResults there makes a
// layout with fewer rows fail to load until its Rows is raised as well. A count equal to
// MaxResults passes, and more rows than that are accepted.
void from_json(const data::Json& j, UiLayout::LeaderboardLayout& leaderboard) {
    data::ReadFields(j, leaderboard, leaderboardLayoutFields);
    // One row for each entry asked for around the player, so that the player's own is always shown.
    if (leaderboard.Rows < LeaderboardUI::MaxResults)
        throw data::DataError("Rows", "must be at least " + std::to_string(LeaderboardUI::MaxResults) +
                                          ", the entries asked for around the player");
}

// The four offers are checked one by one as buttons.
void from_json(const data::Json& j, UiLayout::NoMoneyLayout& noMoney) {
    data::ReadFields(j, noMoney, noMoneyLayoutFields);
}

// The nested Row is read through the overload below, so a bad MinFontScale already stops the
// reading of the header.
void from_json(const data::Json& j, UiLayout::ProfileHeaderLayout& header) {
    data::ReadFields(j, header, headerLayoutFields);
}

// The amounts in the header may shrink to this share of their size: at 0.6, a font of 30 goes down
// to 18. A value of 1 forbids shrinking, and anything above it, or 0 and below, is refused.
void from_json(const data::Json& j, UiLayout::ProfileHeaderLayout::RowLayout& row) {
    data::ReadFields(j, row, headerRowFields);
    if (!(row.MinFontScale > 0 && row.MinFontScale <= 1))
        throw data::DataError("MinFontScale", "must be above 0 and at most 1");
}

// Runs twice for a layout, once for the packs and once for the items.
void from_json(const data::Json& j, UiLayout::ShopRowLayout& row) {
    data::ReadFields(j, row, shopRowLayoutFields);
}

// The two rows, the tabs and the card are read through their own overloads.
void from_json(const data::Json& j, UiLayout::ShopLayout& shop) {
    data::ReadFields(j, shop, shopLayoutFields);
}

// The places, the labels and the three buttons are checked on the way in by their own overloads.
void from_json(const data::Json& j, UiLayout::ChestPopupLayout& popup) {
    data::ReadFields(j, popup, chestPopupLayoutFields);
}

// The three checks are independent of one another: a DotPeriod of 0 is refused even when DotCount
// is 0 and no dot would pulse.
void from_json(const data::Json& j, UiLayout::LoadingLayout& loading) {
    data::ReadFields(j, loading, loadingLayoutFields);
    if (loading.DotCount < 0 || loading.DotCount > 12)
        throw data::DataError("DotCount", "must be from 0 to 12");
    if (!(loading.DotPeriod > 0))
        throw data::DataError("DotPeriod", "must be above 0");
    // Both sides are tested, so a sprite of 256 by 0 is refused as well as one of 0 by 0.
    if (!(loading.BackdropSprite.x > 0 && loading.BackdropSprite.y > 0))
        throw data::DataError("BackdropSprite", "must be a width and a height above 0");
}

// The veil, the spacings and the label keys are taken as read; the nested card, labels and buttons
// bring their checks.
void from_json(const data::Json& j, UiLayout::SettingsLayout& settings) {
    data::ReadFields(j, settings, settingsLayoutFields);
}

// The entry point for the whole asset. An error in a nested record stops the reading here too, so
// a layout is either read to the end or not to be used.
void from_json(const data::Json& j, UiLayout& layout) {
    data::ReadFields(j, layout, uiLayoutFields);
}

} // namespace wr::content
