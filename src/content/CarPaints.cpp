/*
 * Reads the car paint list from its JSON record through two field tables and picks a car's paint
 * from it.
 */
#include "content/CarPaints.h"

#include "engine/data/GlmJson.h"
#include "engine/data/Record.h"

namespace wr::content {

// The modulo needs a non-empty list. With three paints, car 3 gets index 2 and car 4 wraps to
// index 0; ids of zero or below also get index 0.
const CarPaints::Paint& CarPaints::ForCar(int carId) const {
    return Paints[size_t(carId > 0 ? carId - 1 : 0) % Paints.size()];
}

namespace {

constexpr auto paintFields =
    data::Fields<CarPaints::Paint>("Paint", data::Required("Name", &CarPaints::Paint::Name),
                                   data::Required("Color", &CarPaints::Paint::Color));

constexpr auto carPaintsFields =
    data::Fields<CarPaints>("CarPaints", data::Required("Material", &CarPaints::Material),
                            data::Required("Paints", &CarPaints::Paints));

} // namespace

void from_json(const data::Json& j, CarPaints::Paint& paint) {
    data::ReadFields(j, paint, paintFields);
}

void from_json(const data::Json& j, CarPaints& paints) {
    data::ReadFields(j, paints, carPaintsFields);
    // An empty list is refused here because ForCar divides by its size.
    if (paints.Paints.empty())
        throw data::DataError("Paints", "must list at least one paint");
}

} // namespace wr::content
