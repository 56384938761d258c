#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Button;
class Image;
class Text;

// One row of the upgrades list: the level reached as a row of checkboxes, the price of the next level
// with its currency and the upgrade control, or the max mark once the upgrade is complete. Redrawn
// whenever the row is enabled and after every upgrade bought.
class UpgradesItemUI : public Component {
public:
    // --- Set in the scene ---
    // The upgrade's name in the profile and the upgrade tables ("magnet", "keys"...).
    std::string UpgradeName;
    // One checkbox per level.
    std::vector<Ref<Image>> Levels;
    Ref<Text> PriceField;
    // The currency of the price: the coin or key sprite.
    Ref<Image> PriceIcon;
    Ref<GameObject> MaxText;
    Ref<Button> UpgradeButton;
    // Drawn over the button once the upgrade is complete.
    std::string disabledSprite;
    std::vector<Ref<GameObject>> objectToHideWhenMaxLevel;

    // Bound to UpgradeButton: pays the next level and raises the upgrade, or opens the not-enough-money
    // dialog.
    void onClick_upgrade();

    void OnEnable() override;

private:
    void updateInfo();
};

} // namespace wr
