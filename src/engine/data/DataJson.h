#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/InsertionOrderedMap.h"
#include "engine/data/KeyIndex.h"

namespace wr::data {

using Json = nlohmann::ordered_json;

// Reading helpers shared by the data assets. Records read their members by name, in any order; a member
// that is absent or null keeps the field's default, an unknown member is ignored, and a member of the
// wrong kind throws a DataError naming the member's path ("Cars[2].price.Count: ...").

// A JSON text that does not fit its record; Path is the member path, Message what is wrong there.
class DataError : public std::runtime_error {
public:
    DataError(std::string path, std::string message)
        : std::runtime_error(path.empty() ? message : path + ": " + message), Path(std::move(path)),
          Message(std::move(message)) {}
    std::string Path;
    std::string Message;

    // The same error seen from one level up: `step` is a member name or an array index "[i]".
    DataError Under(const std::string& step) const {
        if (Path.empty())
            return DataError(step, Message);
        return DataError(step + (Path[0] == '[' ? "" : ".") + Path, Message);
    }
};

// Throws when j is not a JSON object; `what` names the record in the message.
inline void RequireObject(const Json& j, std::string_view what) {
    if (!j.is_object())
        throw DataError("", std::string(what) + " must be a JSON object, not " + j.type_name());
}

// A JSON number into the integer type T; throws a DataError when the value is not a whole number in
// T's range ("4294967396 does not fit a 32-bit integer") or is a boolean ("true is not a number"). Other
// non-numbers are refused as the library refuses them.
template <class T>
T ReadInteger(const Json& j) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    constexpr auto lowest = std::numeric_limits<T>::min();
    constexpr auto highest = std::numeric_limits<T>::max();
    auto tooLarge = [&j] {
        return DataError("", j.dump() + " does not fit a " + std::to_string(sizeof(T) * 8) + "-bit " +
                                 (std::is_signed_v<T> ? "integer" : "unsigned integer"));
    };
    if (j.is_number_unsigned()) {
        const uint64_t value = j.get<uint64_t>();
        if (value > uint64_t(highest))
            throw tooLarge();
        return T(value);
    }
    if (j.is_number_integer()) {
        const int64_t value = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (value < int64_t(lowest) || value > int64_t(highest))
                throw tooLarge();
        } else {
            if (value < 0 || uint64_t(value) > uint64_t(highest))
                throw tooLarge();
        }
        return T(value);
    }
    if (j.is_number_float()) {
        const double value = j.get<double>();
        if (!std::isfinite(value) || value != std::trunc(value))
            throw DataError("", j.dump() + " is not a whole number");
        // Both limits as doubles: the lowest is exact (a power of two), the highest + 1 is too.
        if (value < double(lowest) || value >= std::ldexp(1.0, std::numeric_limits<T>::digits))
            throw tooLarge();
        return T(value);
    }
    if (j.is_boolean())
        throw DataError("", j.dump() + " is not a number");
    return j.get<T>();
}

// A JSON number into the floating-point type T; throws a DataError when it lies beyond T's range or is a
// boolean.
template <class T>
T ReadFloat(const Json& j) {
    static_assert(std::is_floating_point_v<T>);
    if (j.is_boolean())
        throw DataError("", j.dump() + " is not a number");
    if (j.is_number()) {
        const double value = j.get<double>();
        if (std::abs(value) > double(std::numeric_limits<T>::max()))
            throw DataError("", j.dump() + " does not fit a " + std::to_string(sizeof(T) * 8) +
                                    "-bit floating-point number");
        return T(value);
    }
    return j.get<T>();
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class T>
struct IsOrderedMap<InsertionOrderedMap<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads j into out; for arrays each element's error carries its index, for maps (JSON objects, in their
// member order) the member's name. An optional receives a value (null is left to the caller: a member
// that is null keeps its default).
template <class T>
void ReadValue(const Json& j, T& out) {
    if constexpr (IsOptional<T>::value) {
        typename T::value_type value{};
        ReadValue(j, value);
        out = std::move(value);
    } else if constexpr (IsOrderedMap<T>::value) {
        if (!j.is_object())
            throw DataError("", std::string("must be a JSON object, not ") + j.type_name());
        out.clear();
        const Json::object_t& members = j.get_ref<const Json::object_t&>();
        out.reserve(members.size());
        for (const auto& [key, value] : members) {
            typename T::mapped_type element{};
            try {
                ReadValue(value, element);
            } catch (const DataError& e) {
                throw e.Under(key);
            } catch (const std::exception& e) {
                throw DataError(key, e.what());
            }
            out[key] = std::move(element);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            throw DataError("", std::string("must be an array, not ") + j.type_name());
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type element{};
            try {
                ReadValue(j[i], element);
            } catch (const DataError& e) {
                throw e.Under("[" + std::to_string(i) + "]");
            } catch (const std::exception& e) {
                throw DataError("[" + std::to_string(i) + "]", e.what());
            }
            out.push_back(std::move(element));
        }
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        out = ReadInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = ReadFloat<T>(j);
    } else {
        j.get_to(out);
    }
}

// The JSON form of a value: arrays and maps element by element (the map's keys are unique, so each
// member is appended), an optional as null or its value, anything else by its to_json.
template <class T>
Json WriteValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : Json(nullptr);
    } else if constexpr (IsOrderedMap<T>::value) {
        Json j = Json::object();
        Json::object_t& members = j.get_ref<Json::object_t&>();
        members.reserve(value.size());
        for (const auto& [key, entry] : value)
            members.emplace_back(key, WriteValue(entry));
        return j;
    } else if constexpr (IsVector<T>::value) {
        Json j = Json::array();
        Json::array_t& elements = j.get_ref<Json::array_t&>();
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(WriteValue(element));
        return j;
    } else {
        return Json(value);
    }
}

// The member `name` (found at `member`, null when absent) into out: absent or null keeps out as it is,
// or throws "is missing" when the member is required; errors of the value are placed under the name.
template <class T>
void ReadMember(const Json* member, const char* name, T& out, bool required = false) {
    if (!member || member->is_null()) {
        if (required)
            throw DataError(name, "is missing");
        return;
    }
    try {
        ReadValue(*member, out);
    } catch (const DataError& e) {
        throw e.Under(name);
    } catch (const std::exception& e) {
        throw DataError(name, e.what());
    }
}

// The deepest nesting of arrays and objects a JSON text may have. Copying, destroying and writing a
// parsed value recurse through its levels: a text nested deeper is refused when it is parsed, so that no
// value held anywhere can exhaust the stack.
constexpr std::size_t MaxJsonDepth = 512;

// Parses a JSON text as Json::parse does (strict, no comments; of members with the same name the last
// value is kept, at the place of the first), in time linear in the text: the library's own parser looks
// every member name up among the object's earlier members. Every JSON text read from a file, the
// settings store or the backend goes through here. Throws a DataError with the parser's message when the
// text is not JSON, holds a number beyond the range of a double ("number overflow parsing '1e999'") or
// nests deeper than MaxJsonDepth.
Json ParseJson(std::string_view text);

namespace detail {

// Builds the document from the parser's events, appending members to their object and finding repeated
// names through a hash index over the object's members.
class LinearDomBuilder {
public:
    explicit LinearDomBuilder(Json& root) : root(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(value); }
    bool string(Json::string_t& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        Level& level = levels.back();
        Json::object_t& members = level.value->get_ref<Json::object_t&>();
        auto keyAt = [&members](std::size_t i) -> const std::string& {
            return (members.begin() + std::ptrdiff_t(i))->first;
        };
        if (const std::size_t found = level.index.Find(name, keyAt); found != KeyIndex::None) {
            member = &(members.begin() + std::ptrdiff_t(found))->second;
            return true;
        }
        members.emplace_back(std::move(name), nullptr);
        level.index.Add(members.size() - 1, keyAt);
        member = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        Error = e.what();
        return false;
    }

    std::string Error;

private:
    struct Level {
        Json* value;
        KeyIndex index; // the object's member names; empty for an array
    };

    // The place of the next value: the root, the array's next element or the member just named.
    Json* place() {
        if (levels.empty())
            return &root;
        Json& parent = *levels.back().value;
        if (parent.is_array()) {
            Json::array_t& elements = parent.get_ref<Json::array_t&>();
            elements.emplace_back();
            return &elements.back();
        }
        return member;
    }
    template <class V>
    bool put(V&& value) {
        *place() = Json(std::forward<V>(value));
        return true;
    }
    bool open(Json value) {
        if (levels.size() >= MaxJsonDepth) {
            Error = "arrays and objects are nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
            return false;
        }
        Json* at = place();
        *at = std::move(value);
        levels.push_back(Level{at, {}});
        return true;
    }
    bool close() {
        levels.pop_back();
        return true;
    }

    Json& root;
    std::vector<Level> levels;
    Json* member = nullptr;
};

} // namespace detail

inline Json ParseJson(std::string_view text) {
    Json root;
    detail::LinearDomBuilder builder(root);
    if (!Json::sax_parse(text, &builder))
        throw DataError("", builder.Error);
    return root;
}

} // namespace wr::data
