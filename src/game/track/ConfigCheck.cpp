/*
 * Checks the four configuration assets in turn and stops at the first problem, which it gives back
 * with its file, member path and message. Cars come first because prices, rewards and the start
 * car refer to them; the content and the tubes then need the parsed game data. The checks test the
 * raw JSON for presence and kind, and use ReadAs to get typed values for further tests. A failed
 * test throws data::DataError from Fail, so a check that returns has passed, and
 * CheckConfiguration turns the throw into its result.
 */
#include "game/track/ConfigCheck.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "engine/Resources.h"
#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileData.h"
#include "game/profile/QuestData.h"
#include "game/track/TubesCheck.h"
#include "game/track/TubesData.h"

namespace wr {

// An empty Member stands for the top-level value or the whole file and is left out together with
// its colon.
std::string ConfigProblem::ToString() const {
    return File + ": " + (Member.empty() ? "" : Member + ": ") + Message;
}

namespace config {

// The empty path is the root of the file, so its members get no leading dot: "" with "Cars" gives
// "Cars", while "Cars[2]" with "price" gives "Cars[2].price".
std::string MemberPath(const std::string& path, const char* name) {
    return path.empty() ? std::string(name) : path + "." + name;
}

std::string IndexPath(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

void Fail(const std::string& path, const std::string& message) {
    throw data::DataError(path, message);
}

namespace {

bool fitsInt32(const Json& value) {
    // Unsigned values are tested first because is_number_integer() is true for them as well. Read
    // as int64_t, 18446744073709551615 would become -1 and pass the range test below.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    if (value.is_number_integer()) {
        const int64_t n = value.get<int64_t>();
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Integer:
        return "a whole number";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a text";
    case Kind::Boolean:
        return "true or false";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    case Kind::Enum:
        return "a name or a whole number";
    }
    return "";
}

} // namespace

// Throws unless the value has the wanted kind. Integer and Enum also hold whole numbers to the
// 32-bit range, so callers can use get<int>() on an Integer afterwards without losing digits. A
// number stored as floating point, such as 2.0, is no Integer but passes as Number.
void RequireKind(const Json& value, const std::string& path, Kind kind) {
    bool ok = false;
    switch (kind) {
    case Kind::Integer:
        if (value.is_number_integer() && !fitsInt32(value))
            Fail(path, "must be a whole number from -2147483648 to 2147483647");
        ok = value.is_number_integer();
        break;
    case Kind::Number:
        ok = value.is_number();
        break;
    case Kind::String:
        ok = value.is_string();
        break;
    case Kind::Boolean:
        ok = value.is_boolean();
        break;
    case Kind::Array:
        ok = value.is_array();
        break;
    case Kind::Object:
        ok = value.is_object();
        break;
    case Kind::Enum:
        // Only the form is tested. A number in range passes even if the enum has no such value;
        // callers catch that after ReadAs with isKnown.
        if (value.is_number_integer() && !fitsInt32(value))
            Fail(path, "must be a name or a whole number from -2147483648 to 2147483647");
        ok = value.is_number_integer() || value.is_string();
        break;
    }
    if (!ok)
        Fail(path, std::string("must be ") + kindName(kind) + ", not " + value.type_name());
}

// Gives a pointer into `object`, usable only while that JSON stays alive and unchanged, or null
// when the member is absent or JSON null. find() on a value that is no object finds nothing, so
// callers test the object's own kind first; otherwise Require would report a missing member
// instead.
const Json* Optional(const Json& object, const std::string& path, const char* name, Kind kind) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    RequireKind(*it, MemberPath(path, name), kind);
    return &*it;
}

const Json& Require(const Json& object, const std::string& path, const char* name, Kind kind) {
    const Json* value = Optional(object, path, name, kind);
    if (!value)
        Fail(MemberPath(path, name), "is missing");
    return *value;
}

} // namespace config

namespace {

using namespace config;

// Relies on ToString falling back to the text "unknown" for a value outside its names, as the one
// for BonusType does. The string_view makes this compare text, not pointers.
bool isKnown(const char* name) {
    return std::string_view(name) != "unknown";
}

template <size_t N>
bool isOneOf(const std::string& name, const std::array<const char*, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The asset's JSON, read from its file under the resource root.
Json readAsset(const char* path) {
    const std::filesystem::path file = Resources::Root() / (std::string(path) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail("", "the file " + file.string() + " is missing or cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return data::ParseJson(text);
    } catch (const data::DataError& e) {
        Fail("", std::string("is not valid JSON: ") + e.what());
    }
}

// Each element of the array member `name` (required), with its path.
template <class Each>
void forEach(const Json& object, const std::string& path, const char* name, Each each) {
    // An absent or null array fails here, but an empty one just makes no calls; where that is not
    // acceptable, the caller runs requireNotEmpty first.
    const Json& array = Require(object, path, name, Kind::Array);
    const std::string arrayPath = MemberPath(path, name);
    for (size_t i = 0; i < array.size(); ++i)
        each(array[i], IndexPath(arrayPath, i), i);
}

void requireNotEmpty(const Json& object, const std::string& path, const char* name) {
    if (Require(object, path, name, Kind::Array).empty())
        Fail(MemberPath(path, name), "must not be empty");
}

std::string unknownCar(int id) {
    return "names car " + std::to_string(id) + ", which " + CarsData::Path + " does not list";
}

// A price, or the price part of an upgrade level: Count and Type required, SubValue a known car for
// Details.
void requirePriceMembers(const Json& j, const std::string& path) {
    RequireKind(j, path, Kind::Object);
    Require(j, path, "Count", Kind::Integer);
    Require(j, path, "Type", Kind::Enum);
    Optional(j, path, "SubValue", Kind::Integer);
}

// SubValue matters only for Details, where it must be the id of a listed car; for the other money
// types its value is not looked at. A Count of 0 is accepted.
Price checkPrice(const Json& j, const std::string& path, const CarsData& cars) {
    requirePriceMembers(j, path);
    const Price price = ReadAs<Price>(j, path);
    if (price.Count < 0)
        Fail(MemberPath(path, "Count"), "must not be negative");
    if (!isKnown(ToString(price.Type)))
        Fail(MemberPath(path, "Type"), "must be Soft, Details or Keys (0, 2 or 3)");
    if (price.Type == MoneyType::Details && !cars.GetCarByID(price.SubValue))
        Fail(MemberPath(path, "SubValue"), unknownCar(price.SubValue));
    return price;
}

// The types that come with a quantity. checkReward uses this to demand NumberValue for a written
// reward, and checkContent to demand ValueMin and ValueMax for a rolled one, so a new type with an
// amount must be added here for either test to reach it.
bool hasAmount(RewardType type) {
    return type == RewardType::details || type == RewardType::coins || type == RewardType::keys ||
           type == RewardType::single_use || type == RewardType::chests;
}

// A reward of a shop pack (`rolled` false: its amount is written) or of the chest table (the amount is
// rolled from ValueMin and ValueMax).
void checkReward(const Json& j, const std::string& path, const CarsData& cars, bool rolled) {
    RequireKind(j, path, Kind::Object);
    Require(j, path, "Type", Kind::Enum);
    Optional(j, path, "NumberValue", Kind::Integer);
    Optional(j, path, "IdValue", Kind::Integer);
    Optional(j, path, "NameValue", Kind::String);
    const Reward reward = ReadAs<Reward>(j, path);
    if (!isKnown(ToString(reward.Type)))
        Fail(MemberPath(path, "Type"), "is no reward type");
    // What a reward needs depends on its type: details needs NumberValue and a listed car in
    // IdValue, car only the IdValue, single_use NumberValue and a known NameValue. Rolled rewards
    // skip the amount, since checkContent tests their range.
    if (hasAmount(reward.Type) && !rolled) {
        Require(j, path, "NumberValue", Kind::Integer);
        if (reward.NumberValue <= 0)
            Fail(MemberPath(path, "NumberValue"), "must be above 0");
    }
    if (reward.Type == RewardType::car || reward.Type == RewardType::details) {
        Require(j, path, "IdValue", Kind::Integer);
        if (!cars.GetCarByID(reward.IdValue))
            Fail(MemberPath(path, "IdValue"), unknownCar(reward.IdValue));
    }
    if (reward.Type == RewardType::single_use) {
        Require(j, path, "NameValue", Kind::String);
        if (!isOneOf(reward.NameValue, SingleUseNames))
            Fail(MemberPath(path, "NameValue"), "\"" + reward.NameValue + "\" is no single-use item");
    }
}

// Ids of the records of an array must be unique.
class UniqueIds {
public:
    explicit UniqueIds(const char* what) : what(what) {}
    // Remembers where each id was first used. With id 3 at Bonuses[0].id and again at
    // Bonuses[2].id, the failure is placed at the second and names the first.
    void Add(int id, const std::string& path) {
        auto [it, added] = seen.emplace(id, path);
        if (!added)
            Fail(path,
                 std::string(what) + " " + std::to_string(id) + " is used by " + it->second + " already");
    }

private:
    const char* what;
    std::map<int, std::string> seen;
};

// Works in two passes: the raw JSON of each car is tested and the whole catalogue converted before
// references to cars are resolved, since a price may name a car that stands later in the file.
CarsData checkCars(const Json& j) {
    RequireKind(j, "", Kind::Object);
    requireNotEmpty(j, "", "Cars");
    UniqueIds ids("car id");
    forEach(j, "", "Cars", [&](const Json& car, const std::string& path, size_t) {
        RequireKind(car, path, Kind::Object);
        ids.Add(Require(car, path, "id", Kind::Integer).get<int>(), MemberPath(path, "id"));
        Require(car, path, "carName", Kind::String);
        const Json& upgrades = Require(car, path, "upgrades", Kind::Object);
        for (const char* name : {"magnetSeconds", "shieldSeconds", "nitroSeconds", "scoreMultiplayerSeconds",
                                 "coinsMultiplayerSeconds"})
            Require(upgrades, MemberPath(path, "upgrades"), name, Kind::Number);
        // Only the shape can be tested yet: a price in Details names a car, and the catalogue has
        // not been converted at this point.
        requirePriceMembers(Require(car, path, "price", Kind::Object), MemberPath(path, "price"));
    });
    requireNotEmpty(j, "", "CarsOrder");
    forEach(j, "", "CarsOrder",
            [](const Json& id, const std::string& path, size_t) { RequireKind(id, path, Kind::Integer); });

    // The loop below pairs parsed car i with element i of the JSON array, so it counts on ReadAs
    // keeping the cars in file order. Its direct lookup of "price" depends on the first pass
    // having required that member.
    const CarsData cars = ReadAs<CarsData>(j, "");
    // Prices may be paid in details of a car of the catalogue: checked once the catalogue is read.
    for (size_t i = 0; i < cars.Cars.size(); ++i)
        checkPrice(j["Cars"][i]["price"], MemberPath(IndexPath("Cars", i), "price"), cars);
    for (size_t i = 0; i < cars.CarsOrder.size(); ++i)
        if (!cars.GetCarByID(cars.CarsOrder[i]))
            Fail(IndexPath("CarsOrder", i), unknownCar(cars.CarsOrder[i]));
    return cars;
}

GameData checkGame(const Json& j, const CarsData& cars) {
    RequireKind(j, "", Kind::Object);
    const int startCar = Require(j, "", "StartCarId", Kind::Integer).get<int>();
    if (!cars.GetCarByID(startCar))
        Fail("StartCarId", unknownCar(startCar));
    if (Require(j, "", "MaxUpgradeLevel", Kind::Integer).get<int>() < 0)
        Fail("MaxUpgradeLevel", "must not be negative");

    // The two loops compare the products with SingleUseNames both ways: a name outside it fails in
    // the first, and an item that no product priced fails in the second.
    std::set<std::string> priced;
    forEach(j, "", "SingleUseProducts", [&](const Json& product, const std::string& path, size_t) {
        RequireKind(product, path, Kind::Object);
        const std::string& name = Require(product, path, "Name", Kind::String).get_ref<const std::string&>();
        if (!isOneOf(name, SingleUseNames))
            Fail(MemberPath(path, "Name"), "\"" + name + "\" is no single-use item");
        priced.insert(name);
        checkPrice(Require(product, path, "Prices", Kind::Object), MemberPath(path, "Prices"), cars);
    });
    for (const char* name : SingleUseNames)
        if (!priced.contains(name))
            Fail("SingleUseProducts", std::string("has no price for the single-use item \"") + name + "\"");

    // Shared by both template lists. Each call has its own UniqueIds, so an obstacle and a bonus
    // may have the same id; with `bonuses` set, the entry must also give a known bonusType.
    auto checkTemplates = [&](const char* member, bool bonuses) {
        UniqueIds ids(bonuses ? "bonus id" : "obstacle id");
        forEach(j, "", member, [&](const Json& entry, const std::string& path, size_t) {
            RequireKind(entry, path, Kind::Object);
            ids.Add(Require(entry, path, "id", Kind::Integer).get<int>(), MemberPath(path, "id"));
            const std::string& templatePath =
                Require(entry, path, "templatePath", Kind::String).get_ref<const std::string&>();
            if (!Resources::HasTemplate(templatePath))
                Fail(MemberPath(path, "templatePath"),
                     "no template is registered as \"" + templatePath + "\"");
            if (bonuses) {
                Require(entry, path, "bonusType", Kind::Enum);
                if (!isKnown(ToString(ReadAs<BonusTemplate>(entry, path).bonusType)))
                    Fail(MemberPath(path, "bonusType"), "is no bonus type");
            }
        });
    };
    checkTemplates("Obstacles", false);
    checkTemplates("Bonuses", true);

    for (const char* name : {"CoinIcon", "KeyIcon", "DetailIcon", "ActiveCheckbox", "UnactiveCheckbox"})
        Require(j, "", name, Kind::String);
    for (const char* name : {"SingleUseIcons", "BonusIcons"})
        forEach(j, "", name, [](const Json& icon, const std::string& path, size_t) {
            RequireKind(icon, path, Kind::String);
        });

    UniqueIds packs("chest pack id");
    forEach(j, "", "ChestsPacks", [&](const Json& pack, const std::string& path, size_t) {
        RequireKind(pack, path, Kind::Object);
        packs.Add(Require(pack, path, "id", Kind::Integer).get<int>(), MemberPath(path, "id"));
        checkPrice(Require(pack, path, "price", Kind::Object), MemberPath(path, "price"), cars);
        requireNotEmpty(pack, path, "rewards");
        forEach(pack, path, "rewards", [&](const Json& reward, const std::string& rewardPath, size_t) {
            checkReward(reward, rewardPath, cars, false);
        });
    });

    const GameData game = ReadAs<GameData>(j, "");
    // A Random bonus needs something to turn into, and any type but Coin and Random counts. Coin
    // and Random alone fail; Coin, Random and Shield pass; a list without Random passes this test.
    const bool hasRandom = std::any_of(game.Bonuses.begin(), game.Bonuses.end(), [](const BonusTemplate& b) {
        return b.bonusType == BonusType::Random;
    });
    const bool hasPowerUp = std::any_of(game.Bonuses.begin(), game.Bonuses.end(), [](const BonusTemplate& b) {
        return b.bonusType != BonusType::Coin && b.bonusType != BonusType::Random;
    });
    if (hasRandom && !hasPowerUp)
        Fail("Bonuses", "holds a Random bonus but no power-up it could become");
    return game;
}

bool hasIcon(const std::vector<std::string>& icons, const std::string& name) {
    return std::any_of(icons.begin(), icons.end(),
                       [&](const std::string& icon) { return SpriteName(icon) == name; });
}

void checkContent(const Json& j, const CarsData& cars, const GameData& game) {
    RequireKind(j, "", Kind::Object);

    forEach(j, "", "QuestsIcons", [](const Json& icon, const std::string& path, size_t) {
        RequireKind(icon, path, Kind::Object);
        Require(icon, path, "icon", Kind::String);
        Require(icon, path, "type", Kind::Enum);
        if (!isKnown(ToString(ReadAs<QuestIcon>(icon, path).type)))
            Fail(MemberPath(path, "type"), "is no mission kind");
    });

    UniqueIds levels("pack level");
    forEach(j, "", "QuestsLevels", [&](const Json& pack, const std::string& path, size_t) {
        RequireKind(pack, path, Kind::Object);
        const int level = Require(pack, path, "level", Kind::Integer).get<int>();
        if (level < 1)
            Fail(MemberPath(path, "level"), "must be 1 or more (packs are numbered from 1)");
        levels.Add(level, MemberPath(path, "level"));
        requireNotEmpty(pack, path, "quests");
        forEach(pack, path, "quests", [&](const Json& quest, const std::string& questPath, size_t) {
            RequireKind(quest, questPath, Kind::Object);
            Require(quest, questPath, "type", Kind::Enum);
            Require(quest, questPath, "targetNumber", Kind::Integer);
            Optional(quest, questPath, "idValue", Kind::Integer);
            Optional(quest, questPath, "stringValue", Kind::String);
            Optional(quest, questPath, "under", Kind::String);
            Optional(quest, questPath, "singleGame", Kind::Boolean);
            Optional(quest, questPath, "counter", Kind::Integer);
            const QuestData data = ReadAs<QuestData>(quest, questPath);
            if (!isKnown(ToString(data.type)))
                Fail(MemberPath(questPath, "type"), "is no mission kind");
            if (data.targetNumber <= 0)
                Fail(MemberPath(questPath, "targetNumber"), "must be above 0");
            // The mission screens show these missions with the icon of the item they name.
            switch (data.type) {
            case QuestType::UseSingleUseItems:
            case QuestType::FindSingleUseInChest:
            case QuestType::PurchaseSingleUse:
                if (!hasIcon(game.SingleUseIcons, data.stringValue))
                    Fail(MemberPath(questPath, "stringValue"),
                         "\"" + data.stringValue + "\" has no single-use icon in " + GameData::Path);
                break;
            case QuestType::CollectBonuses:
                // Unlike the single-use missions above, this one may leave stringValue empty,
                // which skips the icon test.
                if (!data.stringValue.empty() && !hasIcon(game.BonusIcons, data.stringValue))
                    Fail(MemberPath(questPath, "stringValue"),
                         "\"" + data.stringValue + "\" has no bonus icon in " + GameData::Path);
                break;
            default:
                break;
            }
        });
    });

    // 64 bits wide because the sum can pass the int range: two weights of 2147483647 give
    // 4294967294.
    int64_t totalWeight = 0;
    forEach(j, "", "ChestItems", [&](const Json& item, const std::string& path, size_t) {
        checkReward(item, path, cars, true);
        const int weight = Require(item, path, "Weight", Kind::Integer).get<int>();
        if (weight < 0)
            Fail(MemberPath(path, "Weight"), "must not be negative");
        totalWeight += weight;
        Optional(item, path, "Round", Kind::Integer);
        const ChestItem chest = ReadAs<ChestItem>(item, path);
        if (chest.Round < 0)
            Fail(MemberPath(path, "Round"), "must not be negative");
        if (hasAmount(chest.Type)) {
            Require(item, path, "ValueMin", Kind::Integer);
            Require(item, path, "ValueMax", Kind::Integer);
            if (chest.ValueMin <= 0)
                Fail(MemberPath(path, "ValueMin"), "must be above 0");
            // With the upper bound excluded, 5 and 6 can only roll 5, while 5 and 5 would leave no
            // value to roll.
            if (chest.ValueMax <= chest.ValueMin)
                Fail(MemberPath(path, "ValueMax"), "must be above ValueMin (it is the excluded upper bound)");
        }
    });
    // Negative weights were refused above, so the total is 0 only when every entry weighs 0.
    // Single entries may weigh 0, and an empty table passes.
    if (!j["ChestItems"].empty() && totalWeight <= 0)
        Fail("ChestItems", "no entry has a weight above 0");

    // Keeps each table's path by upgrade name, for two uses: to name the earlier table when one
    // repeats, and after the loop to find upgrades that have no table.
    std::map<std::string, std::string> tables;
    forEach(j, "", "UpgradesInfo", [&](const Json& info, const std::string& path, size_t) {
        RequireKind(info, path, Kind::Object);
        const std::string& name = Require(info, path, "Name", Kind::String).get_ref<const std::string&>();
        if (!isOneOf(name, UpgradeNames))
            Fail(MemberPath(path, "Name"), "\"" + name + "\" is no upgrade");
        if (auto [it, added] = tables.emplace(name, path); !added)
            Fail(MemberPath(path, "Name"),
                 "the upgrade \"" + name + "\" has a table at " + it->second + " already");
        requireNotEmpty(info, path, "LevelsInfo");
        forEach(info, path, "LevelsInfo", [&](const Json& level, const std::string& levelPath, size_t) {
            // A level is itself a price, with Count, Type and SubValue beside its Value, so its
            // own path is passed on. This also makes sure it is an object before Value is looked
            // up.
            checkPrice(level, levelPath, cars);
            Require(level, levelPath, "Value", Kind::Number);
        });
    });
    for (const char* name : UpgradeNames)
        if (!tables.contains(name))
            Fail("UpgradesInfo", std::string("has no table for the upgrade \"") + name + "\"");

    // The result is dropped; the read matters only for errors it may raise about members that the
    // tests above do not cover.
    ReadAs<ContentData>(j, "");
}

} // namespace

// Gives nullopt when all four files pass, otherwise only the first problem; once that is mended,
// another run may show the next. An exception other than data::DataError goes through to the
// caller.
std::optional<ConfigProblem> CheckConfiguration() {
    // Moved on before each file is read, so that the catch below names the right file even when it
    // cannot be opened or parsed.
    const char* file = CarsData::Path;
    try {
        const CarsData cars = checkCars(readAsset(file));
        file = GameData::Path;
        const GameData game = checkGame(readAsset(file), cars);
        file = ContentData::Path;
        checkContent(readAsset(file), cars, game);
        file = TubesData::Path;
        CheckTubes(readAsset(file), game);
    } catch (const data::DataError& e) {
        return ConfigProblem{file, e.Path, e.Message};
    }
    return std::nullopt;
}

} // namespace wr
