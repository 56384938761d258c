/*
 * Enlarges an image uniformly, once at creation; an object without an image or a usable sprite
 * size is left alone.
 */
#include "game/presentation/FitImageOnScreen.h"

#include "engine/Application.h"
#include "engine/UI.h"

namespace wr {

void FitImageOnScreen::Awake() {
    const Image* image = GetComponent<Image>();
    if (!image || image->SpriteSize.x <= 0 || image->SpriteSize.y <= 0)
        return;
    const float rx = float(Application::ScreenWidth()) / image->SpriteSize.x;
    const float ry = float(Application::ScreenHeight()) / image->SpriteSize.y;
    if (rx == ry)
        return;
    Transform& transform = GetTransform();
    // The larger ratio is divided by the smaller: a 1000 x 2000 screen and a 500 x 500 sprite give
    // 4 / 2, a factor of 2.
    transform.SetLocalScale(transform.LocalScale() * (rx < ry ? ry / rx : rx / ry));
}

} // namespace wr
