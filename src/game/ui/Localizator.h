#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/PerWorld.h"

namespace wr {

// The translation table of the game's texts: one flat JSON object of key -> text per language, read
// from the resource "Localizations/<language>". For now only English is read, on first use.
class Localizator {
public:
    // The current table.
    static inline PerWorld<std::map<std::string, std::string, std::less<>>> Lang{};
    // Raised after a table has been read: texts shown by key (TranslateByKey) refresh themselves.
    static inline Event<> onLanguageUpdated;

    // Reads the table of a language ("English") and raises onLanguageUpdated; false, with the table left
    // as it was and nothing raised, when the resource is missing or is not an object of texts. Members
    // that are not texts are skipped.
    static bool Load(std::string_view language);
    // The text of the key, or the key itself when the table has none.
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
