#pragma once

#include <glm/gtc/constants.hpp>

#include "game/GameFixture.h"
#include "game/car/CarTestAccess.h"
#include "game/car/InputController.h"

namespace wr::test {

// A world with one player car from the car template, released on the wall at the bottom of the tube
// (angle pi) at z = 0, not yet stepped.
class CarFixture : public GameFixture {
protected:
    using A = TubeCarControllerAccess;
    TubeCarController* car = nullptr;

    void SetUp() override {
        GameObject* made = GameObject::Instantiate("Cars/car_1");
        ASSERT_NE(made, nullptr);
        made->GetTransform().SetPosition({0.0f, -4.7f, 0.0f});
        car = made->GetComponent<TubeCarController>();
        car->InitializePlayer();
        car->Go();
        A::angle(*car) = glm::pi<float>();
    }
    glm::vec3 Position() const { return car->GetTransform().Position(); }
};

} // namespace wr::test
