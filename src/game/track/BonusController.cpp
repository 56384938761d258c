/*
 * Places a pooled pickup from its layout record, gives that record back, and returns the pickup to
 * its pool when taken.
 */
#include "game/track/BonusController.h"

#include "game/track/PoolsManager.h"

namespace wr {

void BonusController::SetData(const BonusData& data, const Transform& parent) {
    if (GameObject* p = pivot.Get())
        p->GetTransform().SetLocalPosition(glm::vec3(0.0f, -WallOffset, 0.0f));
    zPosition = data.zPosition;
    zRotation = data.zRotation;

    Transform& t = GetTransform();
    t.SetPosition(parent.TransformPoint(glm::vec3(0.0f, 0.0f, zPosition)));
    // Only the parent's z angle is added: a roll of 30 on a segment rolled by 90 stands at 120
    // degrees.
    t.SetRotation(EulerRotation(glm::vec3(0.0f, 0.0f, zRotation + parent.EulerAngles().z)));
}

BonusData BonusController::GetData() const {
    BonusData data;
    data.id = id;
    data.zPosition = zPosition;
    data.zRotation = zRotation;
    return data;
}

BonusType BonusController::Take() {
    // Read before the copy goes back to its pool, so the result does not depend on what the pool
    // does to it.
    const BonusType type = bonusType;
    PoolsManager::DeactivateBonus(id, Object());
    return type;
}

} // namespace wr
