#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Text;

// A shop widget that sells one chest pack of the game data; the chests bought open when the shop closes.
// Its caption names what the pack grants, one line per reward, in the current language.
class ChestsItemUI : public Component {
public:
    // Set in the scene: the pack's id, the text that shows its price and the one that names its rewards.
    int shopItemId = 0;
    Ref<Text> priceField;
    Ref<Text> CaptionField;

    // Pays the pack's price and grants its rewards in order; not enough money opens the
    // not-enough-money dialog.
    void onClick_purchase();

    void Start() override;

private:
    void showCaption();

    EventToken languageToken;
};

} // namespace wr
