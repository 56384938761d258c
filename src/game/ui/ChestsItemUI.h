#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Text;

// A shop widget that sells one chest pack of the game data; the chests bought open when the shop closes.
class ChestsItemUI : public Component {
public:
    // Set in the scene: the pack's id and the text that shows its price.
    int shopItemId = 0;
    Ref<Text> priceField;

    // Pays the pack's price and grants its rewards in order; not enough money opens the
    // not-enough-money dialog.
    void onClick_purchase();

    void Start() override;
};

} // namespace wr
