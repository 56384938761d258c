#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class RectTransform;

// A horizontal bar: the handle fills a share of its parent's width from the left.
class Bar : public Component {
public:
    // The rectangle of the filled part.
    Ref<RectTransform> handler;

    // The handle's maximum anchor becomes (value, 1) and its maximum offset (0, 0). Values outside 0..1
    // are applied as they are.
    void setValue(float normalizedValue);
};

} // namespace wr
