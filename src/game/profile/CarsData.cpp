#include "game/profile/CarsData.h"

#include "engine/data/DataJson.h"
#include "game/profile/SharedAsset.h"

namespace wr {

const CarsData& CarsData::Instance() {
    static SharedAsset<CarsData> shared(Path);
    return shared.Get();
}

const CarData* CarsData::GetCarByID(int id) const {
    for (const CarData& car : Cars)
        if (car.id == id)
            return &car;
    return nullptr;
}

void from_json(const nlohmann::ordered_json& j, CarsData& cars) {
    data::RequireObject(j, "CarsData");
    data::Read(j, "CarsOrder", cars.CarsOrder);
    data::Read(j, "Cars", cars.Cars);
}

} // namespace wr
