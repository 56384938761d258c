#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

namespace wr::desktop::test {

// Queues a key press or release, as the window system delivers it.
inline void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Queues a left mouse button press or release at the window point; `clicks` 2 for a double click.
inline void PushMouse(glm::ivec2 at, bool down, int clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = Uint8(clicks);
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
}

} // namespace wr::desktop::test
