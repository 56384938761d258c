#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/data/DataJson.h"

namespace wr::data {

// How an enumeration is written: its integer value or the name of the value.
enum class EnumForm { Integer, Name };

// The JSON form and the names of an enumeration, stated once per enumeration. Read accepts either the
// integer value or the name of one of the values: integers outside the list are kept as they are (they
// match nothing), an unknown name is an error ("\"Jump\" is no QuestType").
template <class E, size_t N>
class EnumCodec {
public:
    static_assert(std::is_enum_v<E>);
    using Underlying = std::underlying_type_t<E>;
    using Names = std::array<std::pair<E, const char*>, N>;

    constexpr EnumCodec(const char* typeName, Names names, EnumForm written = EnumForm::Integer)
        : typeName(typeName), names(names), written(written) {}

    const char* TypeName() const { return typeName; }

    E Read(const Json& j) const {
        if (j.is_number())
            return static_cast<E>(ReadInteger<Underlying>(j));
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            if (auto value = FromName(text))
                return *value;
            throw DataError("", "\"" + text + "\" is no " + typeName);
        }
        throw DataError("", std::string(typeName) + " must be a name or an integer, not " + j.type_name());
    }

    // The written form; a value outside the list is written as its integer whatever the form.
    Json Write(E value) const {
        if (written == EnumForm::Name)
            if (const char* name = NameOf(value))
                return Json(name);
        return Json(static_cast<Underlying>(value));
    }

    // The name of the value, or null for a value outside the list.
    constexpr const char* NameOf(E value) const {
        for (const auto& [v, name] : names)
            if (v == value)
                return name;
        return nullptr;
    }
    // The name of the value, or "unknown".
    constexpr const char* ToString(E value) const {
        const char* name = NameOf(value);
        return name ? name : "unknown";
    }
    std::optional<E> FromName(std::string_view text) const {
        for (const auto& [value, name] : names)
            if (text == name)
                return value;
        return std::nullopt;
    }

private:
    const char* typeName;
    Names names;
    EnumForm written;
};

} // namespace wr::data
