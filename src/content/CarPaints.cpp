#include "content/CarPaints.h"

#include "engine/data/GlmJson.h"
#include "game/profile/RequiredAsset.h"

namespace wr::content {

const CarPaints::Paint& CarPaints::ForCar(int carId) const {
    return Paints[size_t(carId > 0 ? carId - 1 : 0) % Paints.size()];
}

void from_json(const data::Json& j, CarPaints::Paint& paint) {
    data::RequireObject(j, "Paint");
    data::Require(j, "Name", paint.Name);
    data::Require(j, "Color", paint.Color);
}

void from_json(const data::Json& j, CarPaints& paints) {
    data::RequireObject(j, "CarPaints");
    data::Require(j, "Material", paints.Material);
    data::Require(j, "Paints", paints.Paints);
    if (paints.Paints.empty())
        throw data::DataError("Paints", "must list at least one paint");
}

} // namespace wr::content
