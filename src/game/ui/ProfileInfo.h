#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class Button;
class RectTransform;
class Text;

// The garage's header: the player's name, coins, keys, chests and best score, and the two chest
// controls: open a chest held, or watch a rewarded advert for a free one. It redraws on every profile
// change (and when an advert becomes ready or stops being ready, which shows or hides the free chest).
// The free chest waits for its advert's end; one not watched to the end leaves it non-interactive until
// the next return to the garage.
class ProfileInfo : public Component {
public:
    static inline PerWorld<Ref<ProfileInfo>> Instance{};

    // Set in the scene.
    Ref<Text> softMoneyField;
    Ref<Text> keysField;
    Ref<Text> chestsField;
    Ref<Button> getFreeChest;
    Ref<Button> openChest;
    Ref<Text> playerNameField;
    std::vector<Ref<Text>> highScoreFields; // element 1 shows the best score; 0 and 1 size with the header
    Ref<GameObject> highScoreContainer;
    Ref<RectTransform> header; // its height sets the font sizes

    // Opens the chest popup; nothing without a header.
    static void OpenChest();

    void onClick_openChest();
    void onClick_getFreeChest();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void update();
    Routine sizeTexts();
    static void onFreeChestWatched(const Ref<ProfileInfo>& header);

    EventToken profileToken;
    EventToken nameToken;
    EventToken stateToken;
    bool advertReady = false;
};

} // namespace wr
