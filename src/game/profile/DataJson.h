#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Reads j into out; for arrays each element's error carries its index.
template <class T>
void ReadValue(const Json& j, T& out) {
    if constexpr (IsVector<T>::value) {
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
    } else {
        j.get_to(out);
    }
}

// Member `name` of the object j into out when present and not null.
template <class T>
void Read(const Json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return;
    try {
        ReadValue(*it, out);
    } catch (const DataError& e) {
        throw e.Under(name);
    } catch (const std::exception& e) {
        throw DataError(name, e.what());
    }
}

// An enumeration written either as its integer value or as the name of one of its values. Integers
// outside the list are kept as they are (they match nothing); an unknown name is an error.
template <class E, size_t N>
E ParseEnum(const Json& j, const std::array<std::pair<E, const char*>, N>& names, std::string_view typeName) {
    if (j.is_number_integer())
        return static_cast<E>(j.get<int>());
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        for (const auto& [value, name] : names)
            if (text == name)
                return value;
        throw DataError("", "\"" + text + "\" is no " + std::string(typeName));
    }
    throw DataError("", std::string(typeName) + " must be a name or an integer, not " + j.type_name());
}

// The name of an enumeration value, or null for a value outside the list.
template <class E, size_t N>
const char* EnumName(E value, const std::array<std::pair<E, const char*>, N>& names) {
    for (const auto& [v, name] : names)
        if (v == value)
            return name;
    return nullptr;
}

} // namespace wr::data
