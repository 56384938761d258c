/*
 * Translates text keys through the table of the chosen language and fills placeholders in the
 * results. Awake, or the first Get if no load was tried before, passes the stored language to
 * SetLanguage, which saves it and has Load replace the table and notify listeners. The Format
 * overloads use no shared state.
 */
#include "game/profile/Localizator.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"

namespace wr {

void Localizator::Awake() {
    SetLanguage(language());
}

SystemLanguage Localizator::language() {
    const int fallback =
        int(Application::DeviceLanguage() == SystemLanguage::Russian ? SystemLanguage::Russian
                                                                     : SystemLanguage::English);
    // The device language counts only until a choice is stored; changing it later has no effect on
    // the game.
    if (!Settings::HasKey(LanguageKey)) {
        Settings::SetInt(LanguageKey, fallback);
        return SystemLanguage(fallback);
    }
    return SystemLanguage(Settings::GetInt(LanguageKey, fallback));
}

// Stores the choice only; the table in use changes through SetLanguage.
void Localizator::language(SystemLanguage value) {
    Settings::SetInt(LanguageKey, int(value));
}

const char* Localizator::LanguageName(SystemLanguage value) {
    return value == SystemLanguage::Russian ? "Russian" : "English";
}

void Localizator::SetLanguage(SystemLanguage newLanguage) {
    language(newLanguage);
    const char* name = LanguageName(language());
    Log::Info(std::string("Set language: Localizations/") + name);
    Load(name);
}

bool Localizator::Load(std::string_view languageName) {
    const std::string path = "Localizations/" + std::string(languageName);
    // Set before reading, so a missing table is not looked for again at every Get, and a listener
    // that calls Get during the Raise below does not start another load.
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
    // The new table is in place before the event, because listeners fetch their texts from it.
    Lang = std::move(table);
    onLanguageUpdated.Raise();
    return true;
}

std::string Localizator::Get(std::string_view key) {
    if (!loaded)
        SetLanguage(language());
    const auto& table = Lang.Get();
    auto it = table.find(key);
    return it == table.end() ? std::string(key) : it->second;
}

std::string Localizator::Format(std::string_view pattern, std::string_view value) {
    // The braces select the initializer_list overload, so this does not call itself.
    return Format(pattern, {value});
}

std::string Localizator::Format(std::string_view pattern, std::string_view placeholder,
                                std::string_view value) {
    // An empty placeholder would match at every position without moving on, and the loop would
    // never end.
    if (placeholder.empty())
        return std::string(pattern);
    std::string out;
    size_t from = 0;
    for (size_t at = pattern.find(placeholder); at != std::string_view::npos;
         at = pattern.find(placeholder, from)) {
        out.append(pattern.substr(from, at - from));
        out.append(value);
        // The search goes on in the pattern, not in the output, so a placeholder inside the value
        // is not expanded.
        from = at + placeholder.size();
    }
    out.append(pattern.substr(from));
    return out;
}

std::string Localizator::Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    size_t from = 0;
    while (from < pattern.size()) {
        const size_t open = pattern.find('{', from);
        if (open == std::string_view::npos)
            break;
        const size_t close = pattern.find('}', open);
        size_t index = 0;
        // The number must fill the braces: "{}" and "{1x}" fail here. With the values "3" and "7",
        // "{1}/{0}" gives "7/3", while "{2}" stays as written.
        const bool digits = close != std::string_view::npos && close > open + 1 &&
                            std::from_chars(pattern.data() + open + 1, pattern.data() + close, index).ptr ==
                                pattern.data() + close;
        if (!digits || index >= values.size()) {
            // Not a placeholder with a value: kept as written.
            out.append(pattern.substr(from, open + 1 - from));
            // Steps past the brace alone, so a placeholder right behind it still counts: "{{0}"
            // with "5" gives "{5".
            from = open + 1;
            continue;
        }
        out.append(pattern.substr(from, open - from));
        out.append(values.begin()[index]);
        from = close + 1;
    }
    out.append(pattern.substr(std::min(from, pattern.size())));
    return out;
}

} // namespace wr
