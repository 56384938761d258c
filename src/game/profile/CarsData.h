#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/CarData.h"
#include "game/profile/SharedAsset.h"

namespace wr {

// The car catalogue and the order of the garage carousel; data asset "Data/CarsData".
class CarsData {
public:
    std::vector<int32_t> CarsOrder; // car ids in carousel order; bots are drawn from it too
    std::vector<CarData> Cars;

    static constexpr const char* Path = "Data/CarsData";
    // The shared catalogue, loaded on first access (again while the load finds nothing).
    static SharedAsset<const CarsData> Instance;

    // The first car with the id, or null.
    const CarData* GetCarByID(int id) const;
};

void from_json(const nlohmann::ordered_json& j, CarsData& cars);

} // namespace wr
