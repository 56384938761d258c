#include "game/ui/ChestModelController.h"

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"

namespace wr {

void ChestModelController::Awake() {
    Instance = Self<ChestModelController>();
}

Routine ChestModelController::Show() {
    if (!Instance->Get()) {
        if (loading) {
            // Another caller is making the model: it shows it.
            co_await WaitUntil([] { return !loading.Get(); });
        } else {
            // Cleared however the routine ends (it stops with the object that started it).
            struct LoadingFlag {
                LoadingFlag() { loading = true; }
                ~LoadingFlag() { loading = false; }
            } flag;
            const std::shared_ptr<TemplateRequest> request = Resources::LoadTemplateAsync(TemplatePath);
            co_await WaitUntil([request] { return request->IsDone; });
            co_await EndOfFrame{};
            // The model stands in front of the camera that looks at the garage.
            GameObject* camera = GameObject::FindWithTag("MainCamera");
            if (request->Asset)
                GameObject::Instantiate(*request->Asset, camera ? &camera->GetTransform() : nullptr);
            if (!Instance->Get())
                Log::Error("ChestModelController: the chest view template makes no chest model");
        }
    }
    ChestModelController* model = Instance->Get();
    if (!model)
        co_return;
    model->Object().SetActive(true);
    SetAnimationTrigger("ToDefault");
    // Closed at once, and no trigger left over to undo the next opening.
    if (Animator* animator = model->chestAnimator.Get()) {
        animator->ResetTrigger("Open");
        animator->Apply();
        animator->ResetTrigger("ToDefault");
    }
}

void ChestModelController::Hide() {
    if (ChestModelController* model = Instance->Get())
        model->Object().SetActive(false);
}

void ChestModelController::SetAnimationTrigger(std::string_view val) {
    ChestModelController* model = Instance->Get();
    if (!model)
        return;
    if (Animator* animator = model->chestAnimator.Get())
        animator->SetTrigger(val);
}

} // namespace wr
