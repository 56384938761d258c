/*
 * Holds one table of texts by key, loading English on the first Get if no load was tried before. A
 * new table replaces the old one whole and is announced afterwards, so listeners that call Get
 * already see the new texts.
 */
#include "game/ui/Localizator.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace wr {

bool Localizator::Load(std::string_view language) {
    const std::string path = "Localizations/" + std::string(language);
    // Set even if the load fails, so Get does not retry on each call but falls back to the key; a
    // table loaded earlier stays in use.
    loaded = true;
    auto json = Resources::LoadJson(path);
    if (!json)
        return false;
    if (!json->is_object()) {
        Log::Error(path + " is not an object of texts by key");
        return false;
    }
    std::map<std::string, std::string, std::less<>> table;
    for (const auto& [key, value] : json->items()) {
        if (value.is_string())
            table[key] = value.get<std::string>();
        else
            Log::Warning(path + ": the value of \"" + key + "\" is not a text; it is left out");
    }
    Lang = std::move(table);
    onLanguageUpdated.Raise();
    return true;
}

std::string Localizator::Get(std::string_view key) {
    if (!loaded)
        Load("English");
    const auto& table = Lang.Get();
    auto it = table.find(key);
    return it == table.end() ? std::string(key) : it->second;
}

std::string Localizator::Format(std::string_view pattern, std::string_view value) {
    constexpr std::string_view placeholder = "{0}";
    std::string out;
    size_t from = 0;
    for (size_t at = pattern.find(placeholder); at != std::string_view::npos;
         at = pattern.find(placeholder, from)) {
        out.append(pattern.substr(from, at - from));
        out.append(value);
        // The search resumes behind the placeholder in pattern, so a "{0}" inside value is not
        // replaced again. "+{0} sec" with "5" gives "+5 sec".
        from = at + placeholder.size();
    }
    out.append(pattern.substr(from));
    return out;
}

} // namespace wr
