#pragma once

namespace wr::content {

// Registers a car template under "Cars/car_{id}" for every car of the catalogue "Data/CarsData" (at
// least car 1): one build, painted per car.
void RegisterCarTemplates();

} // namespace wr::content
