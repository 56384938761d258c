#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"

namespace wr {

// The translation table of the game's texts: one flat JSON object of key -> text per language, read
// from the resource "Localizations/<language name>". The chosen language is kept in the settings store
// under "Language"; the component, when created, loads the table of that language. The state is static.
class Localizator : public Component {
public:
    // The languages in stepping order.
    static constexpr std::array<SystemLanguage, 2> LanguagesOrder{SystemLanguage::English,
                                                                  SystemLanguage::Russian};
    static constexpr const char* LanguageKey = "Language";

    // The current table.
    static inline PerWorld<std::map<std::string, std::string, std::less<>>> Lang{};
    // Raised after a table has been read: texts shown by key (TranslateByKey) refresh themselves.
    static inline Event<> onLanguageUpdated;

    void Awake() override;

    // The chosen language. On first read it is Russian on a device set to Russian, otherwise English, and
    // that choice is stored.
    static SystemLanguage language();
    static void language(SystemLanguage value);
    // The name that the language's table is stored under ("English", "Russian"); English for a language
    // the game has no table of.
    static const char* LanguageName(SystemLanguage value);
    // Stores the language, reads its table ("Set language: Localizations/Russian" in the log) and raises
    // onLanguageUpdated.
    static void SetLanguage(SystemLanguage newLanguage);

    // Reads the table of a language ("English") and raises onLanguageUpdated; false, with the table left
    // as it was and nothing raised, when the resource is missing or is not an object of texts. Members
    // that are not texts are skipped.
    static bool Load(std::string_view languageName);
    // The text of the key, or the key itself when the table has none. Reads the chosen language's table
    // first when none has been read yet.
    static std::string Get(std::string_view key);
    // The pattern with every "{0}" replaced by the value.
    static std::string Format(std::string_view pattern, std::string_view value);
    // The pattern with every "{0}" replaced by the first value, "{1}" by the second, and so on.
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);
    // The pattern with every occurrence of the placeholder ("{number}") replaced by the value.
    static std::string Format(std::string_view pattern, std::string_view placeholder, std::string_view value);

private:
    static inline PerWorld<bool> loaded{false};
};

} // namespace wr
