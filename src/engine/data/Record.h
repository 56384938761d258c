#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/data/DataJson.h"

namespace wr::data {

// The JSON form of a record, stated once as a table of its members from which one reader and one
// writer work:
//
//     constexpr auto priceFields = data::Fields<Price>("Price", data::Member("Count", &Price::Count),
//                                                      data::Member("Type", &Price::Type), ...);
//     void from_json(const Json& j, Price& price) { data::ReadFields(j, price, priceFields); }
//     void to_json(Json& j, const Price& price) { j = data::WriteFields(price, priceFields); }
//
// Reading takes the members by name in any order: an absent or null member keeps the field's default
// (a Required one is an error "is missing"), an unknown member is ignored, and a value that does not fit
// throws a DataError with the member's path. Writing gives one object with the members in table order.

// A member of the record: its name and the field it fills.
template <class R, class T>
struct MemberField {
    const char* Name;
    T R::*Field;
    bool Required;
};

// A member that may be left out (absent or null keeps the field's default).
template <class R, class T>
constexpr MemberField<R, T> Member(const char* name, T R::*field) {
    return {name, field, false};
}

// A member that must be present and not null.
template <class R, class T>
constexpr MemberField<R, T> Required(const char* name, T R::*field) {
    return {name, field, true};
}

// The members of the base class B, read and written by B's own from_json and to_json, in their place.
template <class B>
struct BaseFields {};

template <class B>
constexpr BaseFields<B> Base() {
    return {};
}

// The table of record R. Name calls the record in "Price must be a JSON object, not array"; a record
// without a name of its own leaves that check to its base.
template <class R, class... Entries>
struct RecordFields {
    const char* Name;
    std::tuple<Entries...> List;

    // Whether a member of that name is in the table (the bases' members are not looked at).
    constexpr bool Has(std::string_view name) const {
        return std::apply([name](const auto&... entry) { return (isNamed(entry, name) || ...); }, List);
    }

private:
    template <class E>
    static constexpr bool isNamed(const E& entry, std::string_view name) {
        if constexpr (requires { entry.Name; })
            return name == entry.Name;
        else
            return false;
    }
};

template <class R, class... Entries>
constexpr RecordFields<R, Entries...> Fields(const char* name, Entries... entries) {
    return {name, std::tuple<Entries...>(entries...)};
}

namespace detail {

// The member `name` of an object, looked for first just after the member found last: a text written in
// table order is read in one pass.
inline const Json* FindMember(const Json::object_t& members, size_t& next, std::string_view name) {
    if (next < members.size()) {
        const auto& candidate = members.begin()[std::ptrdiff_t(next)];
        if (candidate.first == name) {
            ++next;
            return &candidate.second;
        }
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& member = members.begin()[std::ptrdiff_t(i)];
        if (member.first == name) {
            next = i + 1;
            return &member.second;
        }
    }
    return nullptr;
}

// A member of R or of a base of R.
template <class R, class T, class Owner>
void ReadEntry(const Json&, const Json::object_t& members, size_t& next, R& record,
               const MemberField<Owner, T>& entry) {
    ReadMember(FindMember(members, next, entry.Name), entry.Name, record.*entry.Field, entry.Required);
}

template <class R, class B>
void ReadEntry(const Json& j, const Json::object_t&, size_t&, R& record, BaseFields<B>) {
    from_json(j, static_cast<B&>(record));
}

template <class R, class T, class Owner>
void WriteEntry(Json::object_t& members, const R& record, const MemberField<Owner, T>& entry) {
    members.emplace_back(entry.Name, WriteValue(record.*entry.Field));
}

template <class R, class B>
void WriteEntry(Json::object_t& members, const R& record, BaseFields<B>) {
    Json base;
    to_json(base, static_cast<const B&>(record));
    for (auto& [name, value] : base.get_ref<Json::object_t&>())
        members.emplace_back(name, std::move(value));
}

} // namespace detail

// Reads the object j into record by the table.
template <class R, class... Entries>
void ReadFields(const Json& j, R& record, const RecordFields<R, Entries...>& fields) {
    if (fields.Name)
        RequireObject(j, fields.Name);
    static const Json::object_t none;
    const Json::object_t& members = j.is_object() ? j.get_ref<const Json::object_t&>() : none;
    size_t next = 0;
    std::apply([&](const auto&... entry) { (detail::ReadEntry(j, members, next, record, entry), ...); },
               fields.List);
}

// The record as one JSON object with the members in table order.
template <class R, class... Entries>
Json WriteFields(const R& record, const RecordFields<R, Entries...>& fields) {
    Json j = Json::object();
    Json::object_t& members = j.get_ref<Json::object_t&>();
    members.reserve(sizeof...(Entries));
    std::apply([&](const auto&... entry) { (detail::WriteEntry(members, record, entry), ...); }, fields.List);
    return j;
}

} // namespace wr::data
