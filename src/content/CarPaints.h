#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/DataJson.h"

namespace wr::content {

// The body paints of the cars: the data asset "Data/CarPaints". Car n wears paint n - 1 of the list,
// wrapping around; each paint is the body material with the paint's colour.
struct CarPaints {
    static constexpr const char* Path = "Data/CarPaints";

    struct Paint {
        std::string Name;   // what a designer calls it ("red")
        glm::vec4 Color{1}; // r, g, b, a
    };

    std::string Material;      // the body's material record under Materials ("Cars/body")
    std::vector<Paint> Paints; // at least one

    const Paint& ForCar(int carId) const;
};

void from_json(const data::Json& j, CarPaints::Paint& paint);
void from_json(const data::Json& j, CarPaints& paints);

} // namespace wr::content
