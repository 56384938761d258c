/*
 * Formats the version once, on creation, and does nothing when the object has no text component.
 */
#include "game/presentation/PrintAppVersion.h"

#include "engine/Application.h"
#include "engine/UI.h"
#include "game/profile/Localizator.h"

namespace wr {

void PrintAppVersion::Awake() {
    if (Text* text = GetComponent<Text>())
        text->SetContent(Localizator::Format("v {0}", Application::Version()));
}

} // namespace wr
