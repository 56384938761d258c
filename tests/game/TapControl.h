#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "engine/World.h"

namespace wr::test {

// A tap on the centre of the active control of that name, through the UI's pointer input as a mouse
// click or a touch arrives; it fails the test when no such control is there or something covers it.
inline void TapControl(const std::string& name) {
    Button* target = nullptr;
    for (const auto& o : World::Current().Objects())
        if (o->Name() == name && o->ActiveInHierarchy())
            target = o->GetComponent<Button>();
    ASSERT_NE(target, nullptr) << name;
    const glm::vec2 at = target->GetComponent<RectTransform>()->ScreenRect().Center();
    ASSERT_EQ(EventSystem::ButtonAt(at), target) << "something covers " << name;
    EventSystem::PointerDown(0, at);
    EventSystem::PointerUp(0, at);
}

} // namespace wr::test
