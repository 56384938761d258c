#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class Button;
class Image;
class Text;

// Describes the car on display in the garage: its localized name, the purchase control of its price
// type (coins, car details or keys) with the price, and one row per timed power-up the car lengthens
// ("+{0} sec" beside the power-up's icon), packed from the first row in the order magnet, nitro, coins
// x2, score x2, shield. Buying the car happens here. Follows the displayed car, the language and the
// profile.
class CarUpgradesUI : public Component {
public:
    // The garage's upgrades widget; null while none is awake.
    static inline PerWorld<Ref<CarUpgradesUI>> Instance{};
    // --- Set in the scene ---
    Ref<Text> carName;
    // The bonus rows, in display order: each row's text and icon (under one parent object per row).
    std::vector<Ref<Text>> upgradesNames;
    std::vector<Ref<Image>> upgradesImages;
    Ref<Button> purchaseCarSoftButton;
    Ref<Button> purchaseCarDetailsButton;
    Ref<Button> purchaseCarKeysButton;
    Ref<Text> softPriceField;
    Ref<Text> detailsPriceField;
    Ref<Text> keysPriceField;

    // Describes the car.
    void Initialize(int carId);
    // Bound to every purchase button: buys the car described, or opens the not-enough-money dialog.
    void onClick_purchase();

    void Awake() override;

    int ChosenCarId() const { return chosenCarId; }

private:
    void update();
    void hidePurchaseButtons();
    // Fills the row with the power-up kind; the next free row.
    size_t fill(size_t kind, size_t row);

    int chosenCarId = 0;
    EventToken carToken;
    EventToken languageToken;
    EventToken profileToken;
};

} // namespace wr
