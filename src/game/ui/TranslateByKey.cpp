/*
 * Writes the translated text once at start, then again from the language event held by
 * languageToken.
 */
#include "game/ui/TranslateByKey.h"

#include "engine/UI.h"
#include "game/profile/Localizator.h"

namespace wr {

void TranslateByKey::Start() {
    refresh();
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { refresh(); });
}

void TranslateByKey::refresh() {
    if (Text* text = GetComponent<Text>())
        text->SetContent(Localizator::Get(key));
}

} // namespace wr
