/*
 * Passes offsetSec to the object's animator on every enable; without an animator it does nothing.
 */
#include "game/presentation/SetAnimationOffset.h"

#include "engine/Animation.h"

namespace wr {

void SetAnimationOffset::OnEnable() {
    if (Animator* animator = GetComponent<Animator>())
        animator->SetFloat("Offset", offsetSec);
}

} // namespace wr
