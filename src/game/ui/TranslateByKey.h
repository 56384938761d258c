#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Object.h"

namespace wr {

// Shows the translation of `key` on the Text of its object, and shows it again whenever the language
// changes. Does nothing on an object without a Text.
class TranslateByKey : public Component {
public:
    // Key into the translation table ("play"); set by the scene.
    std::string key;

    void Start() override;

private:
    void refresh();

    EventToken languageToken;
};

} // namespace wr
