#include "game/profile/CarData.h"

#include "engine/Object.h"
#include "engine/data/DataJson.h"
#include "game/car/TubeCarController.h"

namespace wr {

std::string CarData::TemplatePath() const {
    return "Cars/car_" + std::to_string(id);
}

GameObject* CarData::Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                 Transform* container) const {
    GameObject* car = GameObject::Instantiate(TemplatePath(), container);
    if (!car)
        return nullptr;
    Transform& transform = car->GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    if (auto* controller = car->GetComponent<TubeCarController>())
        controller->SetCarData(*this);
    return car;
}

void from_json(const nlohmann::ordered_json& j, CarUpgrade& upgrade) {
    data::RequireObject(j, "CarUpgrade");
    data::Read(j, "magnetSeconds", upgrade.magnetSeconds);
    data::Read(j, "shieldSeconds", upgrade.shieldSeconds);
    data::Read(j, "nitroSeconds", upgrade.nitroSeconds);
    data::Read(j, "scoreMultiplayerSeconds", upgrade.scoreMultiplayerSeconds);
    data::Read(j, "coinsMultiplayerSeconds", upgrade.coinsMultiplayerSeconds);
}

void from_json(const nlohmann::ordered_json& j, CarData& car) {
    data::RequireObject(j, "CarData");
    data::Read(j, "id", car.id);
    data::Read(j, "carName", car.carName);
    data::Read(j, "upgrades", car.upgrades);
    data::Read(j, "price", car.price);
}

} // namespace wr
