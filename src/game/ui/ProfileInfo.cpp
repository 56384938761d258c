#include "game/ui/ProfileInfo.h"

#include <string>

#include "engine/UI.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/online/AuthController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/WaitForAdv.h"

namespace wr {

namespace {

void setText(const Ref<Text>& field, const std::string& value) {
    if (Text* text = field.Get())
        text->SetContent(value);
}

void setShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get())
        b->Object().SetActive(shown);
}

void setFontSize(const Ref<Text>& field, float size) {
    // The inner cast drops the fraction, so 22.5 becomes 22.
    if (Text* text = field.Get())
        text->FontSize = static_cast<float>(static_cast<int>(size));
}

} // namespace

void ProfileInfo::Awake() {
    Instance = Self<ProfileInfo>();
    profileToken = ProfileManager::onUpdateProfile.Subscribe([this] { update(); });
    nameToken = AuthController::OnProfileNameUpdated.Subscribe(
        [this](const std::string& name) { setText(playerNameField, name); });
    setText(playerNameField, AuthController::ProfileName());
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState state) {
        // Each return to the garage starts the free chest afresh: an advert that was not watched to the
        // end leaves its control dead only until then.
        if (state == GameState::Menu)
            if (Button* button = getFreeChest.Get())
                button->Interactable = true;
    });
}

void ProfileInfo::Start() {
    update();
    StartRoutine(sizeTexts());
    // The header wakes when the menu shows the garage, after the chest popup has heard of the menu entry
    // that did it (at program start): the chests held then open now, as on every later return.
    if (GameManager::GameState() == GameState::Menu && ProfileManager::GetChestsNumber() > 0)
        OpenChest();
}

void ProfileInfo::Update() {
    // The free chest waits for an advert: show it as soon as one is ready (and hide it when it goes).
    if (AdvController::IsReady() != advertReady)
        update();
}

void ProfileInfo::OpenChest() {
    // Takes the same path as a click on the open button; without a live header nothing opens.
    if (ProfileInfo* info = Instance->Get())
        info->onClick_openChest();
}

void ProfileInfo::update() {
    setText(softMoneyField, std::to_string(ProfileManager::GetMoney(MoneyType::Soft)));
    setText(keysField, std::to_string(ProfileManager::GetKeysNumber()));
    const int chests = ProfileManager::GetChestsNumber();
    setText(chestsField, std::to_string(chests));
    const int best = ProfileManager::GetHighScore();
    if (GameObject* container = highScoreContainer.Get())
        container->SetActive(best > 0);
    // The number goes into the second field alone; the first is only resized, in sizeTexts.
    if (highScoreFields.size() > 1)
        setText(highScoreFields[1], std::to_string(best));
    // Kept for Update, which refreshes the header only when readiness differs from this value.
    advertReady = AdvController::IsReady();
    // At most one of the two buttons shows: with 0 chests the free one, if an advert is ready, and
    // from 1 chest up the open one.
    setShown(getFreeChest, chests <= 0 && advertReady);
    setShown(openChest, chests > 0);
}

Routine ProfileInfo::sizeTexts() {
    // The height is read after two frame ends, not in Start, when the layout may not be settled. A
    // height of 50 gives sizes 22 and 17.
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    const RectTransform* rect = header.Get();
    if (!rect)
        co_return;
    const float h = rect->CanvasRect().Height;
    for (const Ref<Text>* field : {&playerNameField, &keysField, &softMoneyField})
        setFontSize(*field, h * 0.45f);
    for (size_t i : {size_t{1}, size_t{0}})
        if (i < highScoreFields.size())
            setFontSize(highScoreFields[i], h * 0.35f);
}

void ProfileInfo::onClick_openChest() {
    OpenChestUI::Show();
}

void ProfileInfo::onClick_getFreeChest() {
    // Disabled before the advert is requested, so a second click cannot ask for another one while
    // this is pending.
    if (Button* button = getFreeChest.Get())
        button->Interactable = false;
    WaitForAdv::Show(nullptr);
    AdvController::ShowRewardedAd([header = Self<ProfileInfo>()] { onFreeChestWatched(header); },
                                  "garage_free_chest");
}

void ProfileInfo::onFreeChestWatched(const Ref<ProfileInfo>& header) {
    if (ProfileInfo* live = header.Get())
        if (Button* button = live->getFreeChest.Get())
            button->Interactable = true;
    // The chest has to be held before the popup opens, since opening it spends one. Both steps run
    // even if the header that started the advert is gone; OpenChest looks up the current one.
    ProfileManager::AddChests(1);
    OpenChest();
    AnalyticsController::SendPlayerEvent("get_chest", {{"Type", "free"}});
}

} // namespace wr
