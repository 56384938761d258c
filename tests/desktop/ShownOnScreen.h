#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "engine/World.h"

namespace wr::desktop::test {

// What a screen shows of itself: every usable control and every text drawn, with its rectangle.
struct Shown {
    std::string Name;
    Rect Box;
    bool Control = false;
    const GameObject* Object = nullptr;
};

inline bool IsAncestor(const GameObject& maybe, const GameObject& of) {
    for (const Transform* t = of.GetTransform().Parent(); t; t = t->Parent())
        if (&t->Object() == &maybe)
            return true;
    return false;
}

// The controls and non-empty texts on the top-most canvas that has any, visible and not fully faded.
inline std::vector<Shown> TopScreen() {
    std::vector<Shown> found;
    int top = -1000000;
    for (const auto& o : World::Current().Objects()) {
        if (!o->ActiveInHierarchy() || o->IsDestroying() || GroupAlpha(*o) < 0.5f)
            continue;
        const auto* rect = o->GetComponent<RectTransform>();
        const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        if (!canvas)
            continue;
        const Button* button = o->GetComponent<Button>();
        const Text* text = o->GetComponent<Text>();
        const bool control = button && button->IsInteractable() && o->GetComponent<Image>() &&
                             o->GetComponent<Image>()->Color.w > 0;
        if (!control && !(text && !text->Content().empty()))
            continue;
        if (canvas->SortingOrder > top) {
            top = canvas->SortingOrder;
            found.clear();
        }
        if (canvas->SortingOrder == top)
            found.push_back({o->Name(), rect->ScreenRect(), control, o.get()});
    }
    return found;
}

inline bool Overlap(const Rect& a, const Rect& b) {
    constexpr float slack = 1; // touching edges do not count
    return a.X + slack < b.X + b.Width && b.X + slack < a.X + a.Width && a.Y + slack < b.Y + b.Height &&
           b.Y + slack < a.Y + a.Height;
}

// Nothing sticks out of the window, and no two things overlap unless one holds the other (a button's
// label).
inline void ExpectTidy(const std::vector<Shown>& screen, glm::ivec2 size) {
    ASSERT_FALSE(screen.empty());
    for (const Shown& s : screen) {
        EXPECT_GE(s.Box.X, 0) << s.Name;
        EXPECT_GE(s.Box.Y, 0) << s.Name;
        EXPECT_LE(s.Box.X + s.Box.Width, size.x + 0.5f) << s.Name;
        EXPECT_LE(s.Box.Y + s.Box.Height, size.y + 0.5f) << s.Name;
    }
    for (size_t i = 0; i < screen.size(); ++i)
        for (size_t j = i + 1; j < screen.size(); ++j) {
            const Shown& a = screen[i];
            const Shown& b = screen[j];
            if (IsAncestor(*a.Object, *b.Object) || IsAncestor(*b.Object, *a.Object))
                continue;
            EXPECT_FALSE(Overlap(a.Box, b.Box)) << a.Name << " overlaps " << b.Name;
        }
}

} // namespace wr::desktop::test
