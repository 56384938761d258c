#pragma once

#include "engine/Object.h"

namespace wr {

// Writes "v <application version>" into the text on its object when created.
class PrintAppVersion : public Component {
public:
    void Awake() override;
};

} // namespace wr
