#pragma once

#include <string_view>

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class Animator;

// The animated chest shown with the chest popup. There is one model, made on first use from the chest
// view template, which loads in the background; it stays in the scene, switched off while hidden.
class ChestModelController : public Component {
public:
    // The chest view template's resource path.
    static constexpr const char* TemplatePath = "Prefabs/Camera-chest";

    // The model, once made.
    static inline PerWorld<Ref<ChestModelController>> Instance{};

    // Set in the template: the model's animation controller (triggers "ToDefault" and "Open").
    Ref<Animator> chestAnimator;

    // Makes the model when there is none yet (loading the template in the background, then waiting for
    // the end of the frame), then shows it closed ("ToDefault"). A routine for the caller to start.
    static Routine Show();
    // Switches the model off; nothing without one.
    static void Hide();
    // Sets a trigger on the model's controller; nothing without one.
    static void SetAnimationTrigger(std::string_view val);

    void Awake() override;

private:
    static inline PerWorld<bool> loading{false};
};

} // namespace wr
