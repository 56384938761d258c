#include <memory>

#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "content/TrackContent.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "game/track/BonusController.h"
#include "game/track/BonusSensorTrigger.h"
#include "game/track/BonusTakeTrigger.h"
#include "game/track/MaterialAsset.h"
#include "game/track/PickupAnimationMarker.h"

namespace wr::content {

namespace {

// The template of one pickup: root (on the tube axis once placed) -> pivot (4.02 out, on the wall) ->
// take trigger, sensor trigger, and the marked visual whose local pose the shared pickup animation drives,
// with the pickup's model (`mesh`, shown in its own colours) under it.
GameObject& pickup(const char* name, int id, BonusType type, bool affectedByMagnet, const char* modelName,
                   std::shared_ptr<const Mesh> mesh, glm::vec3 modelScale = glm::vec3(1.0f)) {
    GameObject& root = GameObject::Create(name);
    auto& controller = root.AddComponent<BonusController>();
    controller.id = id;
    controller.bonusType = type;
    controller.AffectedByMagnet = affectedByMagnet;

    GameObject& pivot = CreateChild("pivot", root, glm::vec3(0.0f, -BonusController::WallOffset, 0.0f));
    controller.pivot = pivot.Handle();

    GameObject& trigger = CreateChild("take_trigger", pivot);
    auto& take = trigger.AddComponent<BonusTakeTrigger>();
    take.BonusController = controller.Self<BonusController>();
    controller.Trigger = take.Self<BonusTakeTrigger>();
    // Takes the pickup for a caller that holds the sensor rather than the take trigger.
    CreateChild("sensor_trigger", pivot).AddComponent<BonusSensorTrigger>().parent =
        controller.Self<BonusController>();

    GameObject& visual = CreateChild("visual", pivot);
    visual.AddComponent<PickupAnimationMarker>();
    GameObject& model = CreateChild(modelName, visual);
    model.GetTransform().SetLocalScale(modelScale);
    AddRenderer(model, std::move(mesh), LoadMaterial(VertexColoredMaterial));
    return root;
}

// Coins are the only pickups the magnet pulls.
GameObject& coin() {
    return pickup("coin", 1, BonusType::Coin, true, "coin", Meshes::Coin(), glm::vec3(1.4f));
}
GameObject& magnet() {
    return pickup("magnet", 2, BonusType::Magnet, false, "magnet", Meshes::MagnetPickup());
}
GameObject& nitro() {
    return pickup("nitro", 3, BonusType::Nitro, false, "nitro", Meshes::NitroPickup());
}
GameObject& scoreX2() {
    return pickup("score2x", 4, BonusType::ScoreX2, false, "score2x", Meshes::ScoreX2Pickup());
}
GameObject& coinsX2() {
    return pickup("coins2x", 5, BonusType::CoinsX2, false, "coins2x", Meshes::CoinsX2Pickup());
}
GameObject& shield() {
    return pickup("shield", 6, BonusType::Shield, false, "shield", Meshes::ShieldPickup());
}
GameObject& chest() {
    return pickup("chest", 7, BonusType::Chest, false, "chest", Meshes::ChestPickup());
}
// Stands for a power-up drawn at every fill; its own copies are never placed, so it has no model.
GameObject& randomBonus() {
    return pickup("random", 8, BonusType::Random, false, "random", nullptr);
}

} // namespace

void RegisterBonusTemplates() {
    LoadMaterial(VertexColoredMaterial); // read now: a broken record stops the start
    Resources::RegisterTemplate("Bonuses/coin", coin);
    Resources::RegisterTemplate("Bonuses/magnet", magnet);
    Resources::RegisterTemplate("Bonuses/nitro", nitro);
    Resources::RegisterTemplate("Bonuses/score2x", scoreX2);
    Resources::RegisterTemplate("Bonuses/coins2x", coinsX2);
    Resources::RegisterTemplate("Bonuses/shield", shield);
    Resources::RegisterTemplate("Bonuses/chest", chest);
    Resources::RegisterTemplate("Bonuses/random", randomBonus);
}

} // namespace wr::content
