#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/DataJson.h"
#include "game/profile/BonusType.h"

namespace wr {
class RectTransform;
}

namespace wr::content {

// Where the garage's buttons, the run's HUD and the pause, continue and finish screens sit, how large their
// texts are and their colours: the data asset "Data/UiLayout". Positions and sizes are in canvas units, y
// down; anchors and pivots are fractions of the parent's and of the element's own rectangle. Every member
// must be present in the file.
struct UiLayout {
    static constexpr const char* Path = "Data/UiLayout";

    // A rectangle: its anchor point in the parent, its own pivot, the pivot's offset from the anchor
    // and its size.
    struct Place {
        glm::vec2 Anchor{0};
        glm::vec2 Pivot{0};
        glm::vec2 Position{0};
        glm::vec2 Size{0};
        void ApplyTo(RectTransform& rect) const;
    };
    struct Label : Place {
        float FontSize = 0;
        glm::vec4 Color{1};
    };
    struct Button : Place {
        glm::vec4 Color{1};
        float CornerRadius = 0;
        float FontSize = 0;
        // For a choice among controls whose chosen one cannot be pressed (a tab, a level): the colour the
        // chosen one is drawn in (without it, the dimmed look of a control that cannot be used).
        std::optional<glm::vec4> SelectedColor;
    };
    // A rounded rectangle of colour: a dialog's frame.
    struct Box : Place {
        glm::vec4 Color{1};
        float CornerRadius = 0;
    };
    struct PowerUpIcon {
        std::string Icon; // sprite
        BonusType bonusType = BonusType::Coin;
    };
    // The row of power-up timers, newest first; one icon per power-up.
    struct PowerUpRow : Place {
        float Spacing = 0;
        float IconSize = 0;
        float IconInset = 0; // the picture inside the ring
        std::vector<PowerUpIcon> Icons;
    };
    struct Booster {
        std::string Item; // single-use item name
        std::string Icon; // sprite; empty shows the "random_booster" text instead
        float X = 0;      // from the anchor
    };
    // The booster buttons: one rectangle shape, placed at each item's X.
    struct BoosterRow {
        glm::vec2 Anchor{0};
        glm::vec2 Pivot{0};
        float Y = 0;
        glm::vec2 Size{0};
        glm::vec4 Color{1};
        float CornerRadius = 0;
        Place Icon;
        float CountFontSize = 0;
        float CountInset = 0;
        float NoIconFontSize = 0;
        std::vector<Booster> Items;
    };

    struct GarageLayout {
        // The game's name.
        Label Title;
        Button Play;
        Button PreviousCar;
        Button NextCar;
    } Garage;

    // The car on display: its name, its bonus rows (the first at BonusRow, each next one BonusSpacing to
    // the right; the icon and text placed inside the row), the locked panel (the mark and the purchase
    // control, one shape for the three price types, with the currency's icon inside), the go panel's
    // mark, the hidden button over the car, and the control that opens the upgrades.
    struct GarageCarLayout {
        Label Name;
        // How far the ends of the name's rectangle lie below its middle: the name is drawn on that arch.
        float NameArch = 0;
        Place BonusRow;
        float BonusSpacing = 0;
        int BonusRows = 0;
        Place BonusIcon;
        Label BonusText;
        Label Locked;
        Button Purchase;
        Place PurchaseIcon;
        Label Ready;
        Place Secret;
        Button OpenUpgrades;
    } GarageCar;

    // The upgrades panel: a card over the garage with one row per upgrade (Names, in row order; the
    // first row at FirstRow, each next RowSpacing below), each row with the upgrade's name, its level
    // checkboxes (the first at FirstCheckbox, each next CheckboxSpacing to the right), the next level's
    // price and currency, the upgrade control and the max mark; and the close control.
    struct UpgradesLayout {
        glm::vec4 Veil{0};
        Box Card;
        Label Title;
        std::vector<std::string> Names;
        Box FirstRow;
        float RowSpacing = 0;
        Label Name;
        Place FirstCheckbox;
        float CheckboxSpacing = 0;
        int Checkboxes = 0;
        Label Price;
        Place PriceIcon;
        Button Upgrade;
        Label Max;
        Button Close;
    } Upgrades;

    struct HudLayout {
        Label Score;
        Label ScoreFactor; // the badge; hidden while the factor is below 2
        Place CoinIcon;
        Label Coins;
        Label CoinsFactor;
        Label NewBest;
        float NewBestSeconds = 0; // the new-best label shows this long ...
        float NewBestFade = 0;    // ... fading out over its last seconds
        PowerUpRow PowerUps;
        BoosterRow Boosters;
        Label ShieldHint;
        Label SteerHint; // a first run's steering hint
        Button Pause;    // the pause control
    } Hud;

    // How every panel opens and closes: it fades in from transparent while it grows from HiddenScale
    // to its full size, and back. Seconds of real time, so panels move while the game clock stands.
    struct PanelAnimation {
        float ShowSeconds = 0; // usually 0.25
        float HideSeconds = 0; // usually 0.2
        float HiddenScale = 0; // of the full size; usually 0.9
    } Panels;

    // The bank panel and the purchase confirmation: a dimmed screen with a box in the middle.
    struct DialogsLayout {
        glm::vec4 Veil{0};
        Box BankBox;
        Label BankTitle;
        Label BankNote;
        Button BankShop; // opens the shop
        Button BankClose;
        Box PurchaseBox;
        Label PurchaseQuestion;
        Button PurchaseAccept;
        Button PurchaseDecline;
    } Dialogs;

    // The advert wait panel and the full-screen card a local advert plays on.
    struct AdvertLayout {
        glm::vec4 WaitVeil{0};
        Label WaitLabel;
        glm::vec4 CardBackground{0};
        Label Title;
        Label Countdown;
        Button Close;
    } Advert;

    // The pause screen and its count-down.
    struct PauseLayout {
        glm::vec4 Veil{0}; // over the whole screen
        Box Card;
        Label Title;
        Button Continue;
        Button Restart;
        Button Garage;
        Label CountDown;
    } Pause;

    // The continue offer.
    struct SaveMeLayout {
        glm::vec4 Veil{0};
        Box Card;
        Label Title;
        Label PriceCaption;
        Label Price;
        Label KeysCaption;
        Label Keys;
        Button Save;    // pay keys
        Button SaveAdv; // the free continue
        Button Skip;
    } SaveMe;

    // The finish screen.
    struct FinishLayout {
        glm::vec4 Veil{0};
        Box Card;
        Label Title;
        Label ScoreCaption;
        Label Score;
        Label CoinsCaption;
        Label Coins;
        Label Best;
        // Shown over the score when the run beat the stored best.
        Label NewBest;
        // The active mission pack's progress: a line of text over a bar of the missions' mean progress.
        Label Missions;
        Box MissionsTrack;
        Box MissionsBar;
        Button DoubleReward;
        Button Play;
        Button Garage;
    } Finish;
    // The leaderboard panel, opened from the garage: a backdrop over the garage, a title, the rows
    // (the first at FirstRow, each next one RowSpacing below; its three columns placed inside the row),
    // the loading and error texts and the close button.
    struct LeaderboardLayout {
        Button Open;
        glm::vec4 BackdropColor{0};
        Place Frame;
        glm::vec4 FrameColor{0};
        float FrameCornerRadius = 0;
        Label Title;
        Place FirstRow;
        float RowSpacing = 0;
        int Rows = 0;
        Label PlaceColumn;
        Label NameColumn;
        Label ScoreColumn;
        Label Loading;
        Label Error;
        Button Close;
    } Leaderboard;

    // The not-enough-money dialog: the message, the two advert offers (one place: a price shows one of
    // them), the two shop offers (one place too) and the close button.
    struct NoMoneyLayout {
        glm::vec4 Veil{0};
        Box Card;
        Label Message;
        Button AdvCoins;
        Button AdvChest;
        Button OpenBank;
        Button OpenBankItems;
        Button Close;
    } NoMoney;

    // The garage's header strip at the top: the player's name with the best score under it, the coins
    // (a button that opens the bank), the keys, the chest controls (open a chest held, with the count;
    // or a free chest for an advert; one place: one of them shows) and the shop button. Places inside
    // Strip; a value's icon sits at the left of its place.
    struct ProfileHeaderLayout {
        Place Strip;
        glm::vec4 Color{0};
        float CornerRadius = 0;
        Label Name;
        Label BestCaption;
        Label Best;
        Button Coins;
        Box Keys;
        float IconSize = 0;
        Button OpenChest;
        Button FreeChest;
        Label ChestsCount; // inside OpenChest
        Button Shop;
        // How the row is laid out at run time (ProfileHeaderRow): the strip's padding at its ends, the gap
        // between controls, the margin to the canvas's edges, the narrowest name column and the smallest
        // share of their size the amounts are drawn at when the row is too wide.
        struct RowLayout {
            float Padding = 0;
            float Gap = 0;
            float Margin = 0;
            float MinNameWidth = 0;
            float MinFontScale = 1;
        } Row;
    } ProfileHeader;

    // A row of shop widgets, centred on the tab: each a frame of Size, Spacing apart, with an icon, a
    // caption, the price (its currency's icon at the left) and a buy button, placed inside the frame.
    struct ShopRowLayout {
        glm::vec2 Size{0};
        float Spacing = 0;
        float Y = 0; // the row's centre, from the card's centre
        glm::vec4 Color{0};
        float CornerRadius = 0;
        Place Icon;
        Label Caption;
        Label Price;
        float PriceIconSize = 0;
        Button Buy;
    };

    // The shop: a card with the title, the two tab controls, the store's chest packs and the boosters
    // tab's single-use items, and the close button.
    struct ShopLayout {
        glm::vec4 Veil{0};
        Box Card;
        Label Title;
        Button StoreTab;
        Button ItemsTab;
        ShopRowLayout Packs;
        ShopRowLayout Items;
        Button Close;
    } Shop;

    // The chest popup over the chest model: a light veil (the model shows through the middle), the title,
    // the reward slot (its icon, the car icon beside details, the amount) and the open, take and
    // take-twice buttons.
    struct ChestPopupLayout {
        glm::vec4 Veil{0};
        Label Title;
        Place Reward;
        Place RewardIcon;
        Place RewardIcon2;
        Label RewardCount;
        Button Open;
        Button Take;
        Button Take2x;
        // Where the model stands in front of the garage camera and how large it is.
        glm::vec3 ModelPosition{0};
        float ModelScale = 0;
    } ChestPopup;

    // The loading screen of the boot's first two scenes (the backdrop, the title, the bar's groove and
    // its fill, the percentage) and the colour of the fade panel that brings each scene in.
    // The loading screen: its colour, a glow over it from the top (a sprite of BackdropSprite pixels,
    // scaled to cover the window), the title, the bar on its track, the percentage, and a row of DotCount
    // dots (the first at Dot, each next DotSpacing to the right) that pulse once a DotPeriod, each
    // DotPhase seconds after the one before.
    struct LoadingLayout {
        glm::vec4 BackdropColor{0};
        glm::vec4 BackdropGlow{0};
        glm::vec2 BackdropSprite{0};
        // The game's name over the loading text.
        Label GameTitle;
        Label Title;
        Box Track;
        Box Bar;
        Label Percent;
        Box Dot;
        int DotCount = 0;
        float DotSpacing = 0;
        float DotPeriod = 0;
        float DotPhase = 0;
        glm::vec4 FadeColor{0};
    } Loading;

    // The settings panel, opened from the garage: a card with the title, a row of quality buttons (one
    // per label key, the first at Quality, each next one QualitySpacing to the right), the 60 fps switch
    // with its check mark, the language's caption, name and arrows, and the close button. The garage
    // shows the application's version at Version.
    struct SettingsLayout {
        Button Open;
        glm::vec4 Veil{0};
        Box Card;
        Label Title;
        Label QualityCaption;
        Button Quality;
        float QualitySpacing = 0;
        std::vector<std::string> QualityLabels;
        Button Fps;
        Box FpsCheck;
        Label LanguageCaption;
        Label LanguageName;
        Button LanguageLeft;
        Button LanguageRight;
        // The music's volume row (caption, value between a down and an up button); the sound's is the
        // same row VolumeSpacing to the right. Each press steps the volume by VolumeStep (of 0..100).
        Label VolumeCaption;
        Label VolumeValue;
        Button VolumeDown;
        Button VolumeUp;
        float VolumeSpacing = 0;
        int VolumeStep = 10;
        Button Close;
        Label Version;
    } Settings;
};

void from_json(const data::Json& j, UiLayout::Place& place);
void from_json(const data::Json& j, UiLayout::Label& label);
void from_json(const data::Json& j, UiLayout::Button& button);
void from_json(const data::Json& j, UiLayout::Box& box);
void from_json(const data::Json& j, UiLayout::PowerUpIcon& icon);
void from_json(const data::Json& j, UiLayout::PowerUpRow& row);
void from_json(const data::Json& j, UiLayout::Booster& booster);
void from_json(const data::Json& j, UiLayout::BoosterRow& row);
void from_json(const data::Json& j, UiLayout::GarageLayout& garage);
void from_json(const data::Json& j, UiLayout::GarageCarLayout& car);
void from_json(const data::Json& j, UiLayout::UpgradesLayout& upgrades);
void from_json(const data::Json& j, UiLayout::HudLayout& hud);
void from_json(const data::Json& j, UiLayout::PanelAnimation& panels);
void from_json(const data::Json& j, UiLayout::DialogsLayout& dialogs);
void from_json(const data::Json& j, UiLayout::AdvertLayout& advert);
void from_json(const data::Json& j, UiLayout::LeaderboardLayout& leaderboard);
void from_json(const data::Json& j, UiLayout::NoMoneyLayout& noMoney);
void from_json(const data::Json& j, UiLayout::ProfileHeaderLayout& header);
void from_json(const data::Json& j, UiLayout::ProfileHeaderLayout::RowLayout& row);
void from_json(const data::Json& j, UiLayout::ShopRowLayout& row);
void from_json(const data::Json& j, UiLayout::ShopLayout& shop);
void from_json(const data::Json& j, UiLayout::ChestPopupLayout& popup);
void from_json(const data::Json& j, UiLayout::LoadingLayout& loading);
void from_json(const data::Json& j, UiLayout::SettingsLayout& settings);
void from_json(const data::Json& j, UiLayout& layout);

} // namespace wr::content
