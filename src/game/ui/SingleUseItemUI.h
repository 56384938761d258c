#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Text;

// A shop widget that sells one single-use item for its price in the game data.
class SingleUseItemUI : public Component {
public:
    // Set in the scene: the single-use product's name and the text that shows its price.
    std::string ItemName;
    Ref<Text> PriceField;

    // Pays the price and adds one item; not enough money opens the not-enough-money dialog.
    void onClick_purchase();

    void OnEnable() override;
};

} // namespace wr
