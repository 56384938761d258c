#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Image;
class Text;

// One reward slot of the chest popup: the reward's icon, the car icon beside a details reward, and the
// amount.
class ChestRewardUI : public Component {
public:
    Ref<Image> icon;
    Ref<Image> icon2;
    Ref<Text> count;
};

} // namespace wr
