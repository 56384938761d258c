#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/data/DataJson.h"

namespace wr::data {

// Checks of the meaningful range of a member, after its record is read: each throws a DataError naming
// the member ("radius: must be above 0 and at most 5, not 0").

// The shortest text that reads back as the value: "100000", "4.7", "3.4e+38".
inline std::string NumberText(float value) {
    if (std::abs(value) < 1e9f && value == std::trunc(value))
        return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
#if defined(_LIBCPP_VERSION)
    // The web build's libc++ has no std::to_chars for floats: the fewest significant digits that read back.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    return buffer;
#else
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#endif
}

// lowest <= value <= highest; with aboveLowest, lowest < value.
inline void RequireWithin(float value, const char* member, float lowest, float highest,
                          bool aboveLowest = false) {
    const bool low = aboveLowest ? value > lowest : value >= lowest;
    if (low && value <= highest)
        return;
    throw DataError(member, std::string(aboveLowest ? "must be above " : "must be from ") +
                                NumberText(lowest) + (aboveLowest ? " and at most " : " to ") +
                                NumberText(highest) + ", not " + NumberText(value));
}

// Each of red, green, blue and alpha from 0 to 1.
inline void RequireColor(const glm::vec4& color, const char* member) {
    for (int i = 0; i < 4; ++i)
        if (!(color[i] >= 0 && color[i] <= 1))
            throw DataError(member, "each of the 4 numbers must be from 0 to 1, not " + NumberText(color[i]));
}

// A width and a height that are not negative.
inline void RequireSize(const glm::vec2& size, const char* member) {
    if (!(size.x >= 0 && size.y >= 0))
        throw DataError(member,
                        "must not be negative, not [" + NumberText(size.x) + ", " + NumberText(size.y) + "]");
}

} // namespace wr::data
