/*
 * Holds the car catalogue as a shared asset, reads it from JSON and finds a car by id.
 */
#include "game/profile/CarsData.h"

#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

SharedAsset<const CarsData> CarsData::Instance{CarsData::Path};

const CarData* CarsData::GetCarByID(int id) const {
    // Searches in list order; the pointer returned points into Cars, so it lasts only while that
    // vector stays unchanged.
    for (const CarData& car : Cars)
        if (car.id == id)
            return &car;
    return nullptr;
}

namespace {

constexpr auto carsDataFields = data::Fields<CarsData>(
    "CarsData", data::Member("CarsOrder", &CarsData::CarsOrder), data::Member("Cars", &CarsData::Cars));

} // namespace

void from_json(const nlohmann::ordered_json& j, CarsData& cars) {
    data::ReadFields(j, cars, carsDataFields);
}

} // namespace wr
