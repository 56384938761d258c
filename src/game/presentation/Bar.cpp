/*
 * Fills a bar by moving its handle's right anchor, so 0.3 ends it at 30% of the parent's width.
 */
#include "game/presentation/Bar.h"

#include "engine/UI.h"

namespace wr {

void Bar::setValue(float normalizedValue) {
    RectTransform* handle = handler.Get();
    if (!handle)
        return;
    handle->AnchorMax = {normalizedValue, 1.0f};
    handle->SetOffsets(handle->OffsetMin(), {0.0f, 0.0f});
}

} // namespace wr
