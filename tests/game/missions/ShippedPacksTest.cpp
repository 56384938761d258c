#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/UiLayout.h"
#include "engine/Resources.h"
#include "game/GameFixture.h"
#include "game/profile/BonusType.h"
#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/QuestData.h"
#include "game/profile/RequiredAsset.h"

namespace wr {
namespace {

// The shipped mission packs against what the game reports and what the texts hold.
class ShippedPacksTest : public test::GameFixture {
protected:
    static const std::vector<QuestsLevel>& Packs() { return ContentData::Instance->QuestsLevels; }
    static std::string Where(const QuestsLevel& pack, size_t i) {
        return "pack " + std::to_string(pack.level) + " mission " + std::to_string(i + 1) + " (" +
               ToString(pack.quests[i].type) + ")";
    }
};

// What reports each kind, whether it reports during a run (so that a power-up can be active then), and the
// texts it can send (none: it sends no text).
struct Reporter {
    // Used only in failure messages, to tell the reader where to look in the game.
    const char* by;
    bool inRun;
    // With an empty set, count() gives 0 for every string, so a mission that names a text fails
    // for such a kind. A mission without a text is never compared with it.
    std::set<std::string> texts;
    // Power-ups that cannot be active at the moment of the report.
    std::set<std::string> neverUnder;
};

std::map<QuestType, Reporter> reporters() {
    // The names the collector reports for the power-ups the track can hold (a random slot becomes any).
    const std::map<BonusType, std::string> names{
        {BonusType::Magnet, "magnet"}, {BonusType::Nitro, "nitro"},     {BonusType::ScoreX2, "score2x"},
        {BonusType::Shield, "shield"}, {BonusType::CoinsX2, "coins2x"}, {BonusType::Chest, "chest"}};
    std::set<std::string> bonusNames;
    for (const BonusTemplate& bonus : GameData::Instance->Bonuses)
        if (auto name = names.find(bonus.bonusType); name != names.end())
            bonusNames.insert(name->second);
    // Items used in a run: the HUD's boosters and the double tap's shield.
    std::set<std::string> usedItems{"shield"};
    for (const auto& booster : RequireAsset<content::UiLayout>(content::UiLayout::Path)->Hud.Boosters.Items)
        usedItems.insert(booster.Item);
    std::set<std::string> chestItems;
    for (const ChestItem& item : ContentData::Instance->ChestItems)
        if (item.Type == RewardType::single_use)
            chestItems.insert(item.NameValue);
    // The shop reports the product's name in lower case.
    std::set<std::string> shopItems;
    for (const SingleUseProduct& product : GameData::Instance->SingleUseProducts) {
        std::string name = product.Name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        shopItems.insert(name);
    }
    return {
        {QuestType::CollectCoins, {"coin pickups; the finish screen's doubling", true, {}, {}}},
        {QuestType::UseSingleUseItems, {"ProfileManager::SpendSingleUse", false, usedItems, {}}},
        {QuestType::OpenChests, {"ProfileManager::SpendChest", false, {}, {}}},
        {QuestType::UseKeys, {"ProfileManager::SpendKey, SpendMoney of keys", false, {}, {}}},
        {QuestType::PlayGames, {"QuestsManager at each run start", false, {}, {}}},
        {QuestType::SpendCoins, {"ProfileManager::SpendMoney of coins", false, {}, {}}},
        {QuestType::FindSingleUseInChest, {"taking a chest's reward", false, chestItems, {}}},
        {QuestType::FindCoinsInChest, {"taking a chest's reward", false, {}, {}}},
        {QuestType::FindKeysInChest, {"taking a chest's reward", false, {}, {}}},
        {QuestType::FindDetailsInChest, {"taking a chest's reward", false, {}, {}}},
        {QuestType::PurchaseSingleUse, {"buying a booster in the shop", false, shopItems, {}}},
        {QuestType::PurchaseChests, {"buying a chest pack in the shop", false, {}, {}}},
        {QuestType::DriveMeters, {"the score counter", true, {}, {}}},
        {QuestType::HighScore, {"the score counter", true, {}, {}}},
        {QuestType::FullCircle, {"the car turning a full circle", true, {}, {}}},
        {QuestType::CollectBonuses, {"bonus pickups", true, bonusNames, {}}},
        // A crash needs the car unprotected.
        {QuestType::Death, {"the car crashing", true, {}, {"shield"}}},
        {QuestType::DestroyObstacle, {"the car breaking an obstacle while protected", true, {}, {}}},
        {QuestType::ReachScore, {"the score counter", true, {}, {}}},
    };
}

// Every mission of the shipped packs can be completed in the game as built: its kind has a reporter, its
// text is one that reporter sends, its power-up can be active when that report comes.
TEST_F(ShippedPacksTest, EveryMissionNeedsOnlyReportsTheGameSends) {
    const auto table = reporters();
    ASSERT_EQ(table.size(), 19u) << "a reporter for every kind";
    // The values a mission's "under" may take. The chest is a bonus the collector reports but not
    // a power-up that stays active, so it is absent here.
    const std::set<std::string> powerUps{"magnet", "nitro", "score2x", "coins2x", "shield"};
    // With no packs the loop would run zero times and the test would pass having checked nothing.
    ASSERT_FALSE(Packs().empty());
    int expectedLevel = 1;
    for (const QuestsLevel& pack : Packs()) {
        // The expected level moves on with each pack whether or not the check passes, so after one
        // gap every later pack fails too: levels 1, 2, 4, 5 fail at 4 (3 expected) and at 5 (4
        // expected).
        EXPECT_EQ(pack.level, expectedLevel++) << "packs are numbered from 1 in order";
        EXPECT_FALSE(pack.quests.empty()) << "pack " << pack.level << " could never be completed";
        for (size_t i = 0; i < pack.quests.size(); ++i) {
            const QuestData& quest = pack.quests[i];
            SCOPED_TRACE(Where(pack, i));
            auto reporter = table.find(quest.type);
            // Stops the test instead of going on, since the iterator is dereferenced in the checks
            // below.
            ASSERT_NE(reporter, table.end());
            EXPECT_EQ(quest.idValue, 0) << "every report passes id 0";
            EXPECT_GT(quest.targetNumber, 0);
            // A shipped mission has to start without progress.
            EXPECT_EQ(quest.counter, 0);
            if (!quest.stringValue.empty()) {
                EXPECT_TRUE(reporter->second.texts.count(quest.stringValue))
                    << reporter->second.by << " never sends \"" << quest.stringValue << "\"";
            }
            // Three separate conditions: the power-up is known, the report comes during a run, and
            // the power-up is not ruled out at that moment. Death under "shield" meets the first
            // two and fails the third.
            if (!quest.under.empty()) {
                EXPECT_TRUE(powerUps.count(quest.under)) << quest.under;
                EXPECT_TRUE(reporter->second.inRun) << reporter->second.by << " reports outside a run";
                EXPECT_FALSE(reporter->second.neverUnder.count(quest.under)) << quest.under;
            }
            if (quest.singleGame) {
                EXPECT_TRUE(reporter->second.inRun)
                    << "a single-run mission of a kind reported outside a run";
            }
        }
    }
}

// What the game can still report once a player owns everything that runs out: every car (bought for
// coins, keys or details) and every upgrade level. A pack holding a mission that such a player can never
// complete would freeze the mission level for good.
TEST_F(ShippedPacksTest, EveryMissionStaysCompletableForAPlayerWhoOwnsEveryCar) {
    std::set<int32_t> owned;
    for (const CarData& car : CarsData::Instance->Cars)
        owned.insert(car.id);
    auto chestDrawsDetails = [&] {
        for (const ChestItem& item : ContentData::Instance->ChestItems)
            if (item.Type == RewardType::details && item.Weight > 0 && !owned.count(item.IdValue))
                return true;
        return false;
    };
    auto shopSellsForCoins = [] {
        for (const SingleUseProduct& product : GameData::Instance->SingleUseProducts)
            if (product.Prices.Type == MoneyType::Soft && product.Prices.Count > 0)
                return true;
        for (const ShopItem& pack : GameData::Instance->ChestsPacks)
            if (pack.price.Type == MoneyType::Soft && pack.price.Count > 0)
                return true;
        return false;
    };
    // The kinds whose reports depend on something a player can run out of; every other kind is reported
    // whatever the player owns.
    const std::map<QuestType, std::pair<bool, const char*>> limited{
        {QuestType::FindDetailsInChest, {chestDrawsDetails(), "chests never draw details of owned cars"}},
        {QuestType::SpendCoins, {shopSellsForCoins(), "nothing is left to buy for coins"}},
    };
    for (const QuestsLevel& pack : Packs())
        for (size_t i = 0; i < pack.quests.size(); ++i)
            if (auto kind = limited.find(pack.quests[i].type); kind != limited.end()) {
                EXPECT_TRUE(kind->second.first) << Where(pack, i) << ": " << kind->second.second;
            }
}

// The mission texts of every shipped mission exist in both languages.
TEST_F(ShippedPacksTest, EveryMissionHasItsTextsInBothLanguages) {
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        const auto table = Resources::LoadJson(std::string("Localizations/") + language);
        ASSERT_TRUE(table && table->is_object());
        // Asks contains() first so that operator[] is not used on a missing key, and counts an
        // empty string as missing. It holds the table by reference, so it is usable only within
        // this language's pass.
        auto has = [&table](const std::string& key) {
            return table->contains(key) && (*table)[key].is_string() &&
                   !(*table)[key].get<std::string>().empty();
        };
        for (const char* key : {"languageName", "mission_title", "mission_done", "mission_complete",
                                "missions_max_level", "bonuses", "under", "in_single_game"})
            EXPECT_TRUE(has(key)) << key;
        EXPECT_NE((*table)["mission_title"].get<std::string>().find("{0}"), std::string::npos);
        // Covers kinds that no shipped mission uses as well. The cast relies on the enumerators
        // running from 0 to 18 without gaps, the same 19 kinds the reporter table must have.
        for (int kind = 0; kind < 19; ++kind)
            EXPECT_TRUE(has(ToString(QuestType(kind)))) << ToString(QuestType(kind));
        for (const QuestsLevel& pack : Packs())
            for (size_t i = 0; i < pack.quests.size(); ++i) {
                const QuestData& quest = pack.quests[i];
                SCOPED_TRACE(Where(pack, i));
                const std::string text = (*table)[ToString(quest.type)].get<std::string>();
                // A target of 1 may be worded without a number, and HighScore is exempt whatever
                // its target. A Death mission with target 5 needs "{number}" in its text.
                if (quest.targetNumber > 1 && quest.type != QuestType::HighScore) {
                    EXPECT_NE(text.find("{number}"), std::string::npos) << "the target is shown";
                }
                // CollectBonuses needs the placeholder even when the mission names no bonus,
                // because one text per kind serves both forms.
                if (!quest.stringValue.empty() || quest.type == QuestType::CollectBonuses) {
                    EXPECT_NE(text.find("{string}"), std::string::npos) << "the item is shown";
                }
                if (!quest.stringValue.empty()) {
                    EXPECT_TRUE(has(quest.stringValue)) << quest.stringValue;
                }
                // The power-up's phrase has its own key, apart from its name: "nitro" is looked up
                // as "under_nitro".
                if (!quest.under.empty()) {
                    EXPECT_TRUE(has("under_" + quest.under)) << quest.under;
                }
            }
    }
}

} // namespace
} // namespace wr
