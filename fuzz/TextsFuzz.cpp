// A language's texts as the game loads them, and a text of it formatted as the screens do: the input is the
// table's file; its first text is also used as a pattern.
#include <string>

#include "FuzzInput.h"
#include "engine/World.h"
#include "game/profile/Localizator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wr::fuzz::ResourceCopy& resources = wr::fuzz::ResourceCopy::Get();
    static wr::World world;
    resources.Write("Localizations/English", wr::fuzz::Text(data, size));
    if (wr::Localizator::Load("English")) {
        const auto& table = wr::Localizator::Lang.Get();
        if (!table.empty()) {
            const std::string& pattern = table.begin()->second;
            wr::Localizator::Format(pattern, "7");
            wr::Localizator::Format(pattern, {"a", "b", "c"});
            wr::Localizator::Format(pattern, "{number}", "12");
        }
    }
    resources.Restore("Localizations/English");
    wr::Log::Clear();
    return 0;
}
