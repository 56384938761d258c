#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace wr {

// Arithmetic on stored counts (money, keys, details, versions, scores) that stops at the limits of the
// field instead of overflowing: a sum or product beyond the type's range is its largest or smallest value.

template <class T>
constexpr T SaturatingAdd(T a, std::type_identity_t<T> b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result{};
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return result;
}

template <class T>
constexpr T SaturatingSub(T a, std::type_identity_t<T> b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result{};
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return result;
}

template <class T>
constexpr T SaturatingMul(T a, std::type_identity_t<T> b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result{};
    if (__builtin_mul_overflow(a, b, &result))
        return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return result;
}

// A 64-bit value brought into the range of T.
template <class T>
constexpr T SaturatingCast(int64_t value) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    if (value > int64_t(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value < int64_t(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return T(value);
}

} // namespace wr
