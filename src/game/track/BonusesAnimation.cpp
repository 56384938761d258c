#include "game/track/BonusesAnimation.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/state/GameManager.h"

namespace wr {

void BonusesAnimation::SetBonuses(std::vector<Ref<GameObject>> visuals) {
    bonuses = std::move(visuals);
}

void BonusesAnimation::Awake() {
    stateToken =
        GameManager::OnChangeGameState.Subscribe([this](GameState state) { onChangeGameState(state); });
}

void BonusesAnimation::onChangeGameState(GameState state) {
    SetEnabled(state == GameState::Playing || state == GameState::Finish);
}

void BonusesAnimation::Update() {
    std::vector<Ref<GameObject>>& visuals = bonuses.Get();
    // The visuals carry no collider: in frames that no one draws (the headless run) they stay as they
    // are, and the run plays the same.
    if (visuals.empty() || !Application::FramesDrawn())
        return;
    const double t = Time::GameTime();
    const float dt = Time::DeltaTime();
    const double twoPi = glm::two_pi<double>();

    if (_animateYOffset) {
        float a = 0;
        if (yOffsetCycleDuration != 0)
            a = static_cast<float>(std::sin(t / yOffsetCycleDuration * twoPi)) * yOffsetAmplitude;
        pos = glm::vec3(0.0f, a, 0.0f);
    }
    if (_animateScale) {
        float f = 1;
        if (scaleCycleDuration != 0) {
            const float fraction = static_cast<float>((std::sin(t / scaleCycleDuration * twoPi) + 1.0) / 2.0);
            f = scaleMin + (scaleMax - scaleMin) * fraction;
        }
        scl = startScale * f;
    }
    if (_animateRotation) {
        // Whole turns are dropped so the angles keep their precision over a long
        // session.
        rot = glm::mod(rot + rotationSpeedsInDegreePerSecond * dt, glm::vec3(360.0f));
    }

    // Visuals the main camera cannot show, behind it or beyond its far clip (most of the pool: the
    // segments ahead reach well past it), keep their pose until it can. Every pose below is worked out
    // afresh from the shared rhythm and the visual's place, so one that comes into view is posed as if
    // it had been animated all along.
    const Camera* camera = Camera::Main();
    glm::vec3 eye(0.0f), forward(0.0f);
    float nearest = 0, farthest = 0;
    if (camera) {
        eye = camera->GetTransform().Position();
        forward = camera->GetTransform().Forward();
        // The bob, the pulse and the model's size reach a few units beyond the visual's anchor.
        constexpr float reach = 5.0f;
        nearest = -reach;
        farthest = camera->FarClip + reach;
    }

    // The visuals share the turn about x and z; only the turn about y differs from one to the next.
    const EulerRotations turns(rot.x + offsetVector.x, rot.z + offsetVector.z);
    anchors.resize(visuals.size());
    for (size_t i = visuals.size(); i-- > 0;) {
        GameObject* visual = visuals[i].Get();
        if (!visual || !visual->ActiveInHierarchy())
            continue;
        Transform& tr = visual->GetTransform();
        if (camera && tr.Parent()) {
            // The anchor moves only when its pickup is placed, pulled or its segment moves on.
            Anchor& anchor = anchors[i];
            const Transform& parent = *tr.Parent();
            const uint64_t stamp = parent.ChainChangeStamp();
            if (anchor.Stamp != stamp || anchor.Stamp == 0) {
                anchor.Position = parent.Position();
                anchor.Stamp = stamp;
            }
            const float ahead = glm::dot(anchor.Position - eye, forward);
            if (ahead < nearest || ahead > farthest)
                continue;
        }
        if (_animateYOffset)
            tr.SetLocalPosition(pos);
        if (_animateScale)
            tr.SetLocalScale(scl);
        if (_animateRotation) {
            offsetVector.y = std::fmod(tr.Position().z, phaseLength) / phaseLength * 360.0f;
            const glm::quat rotation = turns.WithY(rot.y + offsetVector.y);
            if (rotationType == 1)
                tr.SetRotation(rotation);
            else
                tr.SetLocalRotation(rotation);
        }
    }
}

} // namespace wr
