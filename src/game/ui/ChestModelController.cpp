#include "game/ui/ChestModelController.h"

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"

namespace wr {

void ChestModelController::Awake() {
    Instance = Self<ChestModelController>();
}

namespace {

// Clears the loading flag however the routine that set it ends (it stops with the object that started it).
struct LoadingFlag {
    PerWorld<bool>& Flag;
    bool Owner;
    ~LoadingFlag() {
        if (Owner)
            Flag = false;
    }
};

} // namespace

Routine ChestModelController::Show() {
    // The routine's locals stay at its top level, and the waits capture nothing that owns memory.
    std::shared_ptr<TemplateRequest> request;
    if (!Instance->Get() && !loading) {
        loading = true;
        request = Resources::LoadTemplateAsync(TemplatePath);
    }
    LoadingFlag flag{loading, request != nullptr};
    if (TemplateRequest* pending = request.get()) {
        co_await WaitUntil([pending] { return pending->IsDone; });
        co_await EndOfFrame{};
        // The model stands in front of the camera that looks at the garage.
        GameObject* camera = GameObject::FindWithTag("MainCamera");
        if (pending->Asset)
            GameObject::Instantiate(*pending->Asset, camera ? &camera->GetTransform() : nullptr);
        if (!Instance->Get())
            Log::Error("ChestModelController: the chest view template makes no chest model");
    } else if (!Instance->Get()) {
        // Another caller is making the model.
        co_await WaitUntil([] { return !loading.Get(); });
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
