#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace wr {

// The currency of a price. 1 is reserved and names no currency.
enum class MoneyType : int32_t {
    Soft = 0,    // coins
    Details = 2, // details of one car (Price.SubValue names the car)
    Keys = 3,
};

// JSON: the integer value or the name ("Soft", "Details", "Keys"). Written as the integer.
void from_json(const nlohmann::ordered_json& j, MoneyType& type);
void to_json(nlohmann::ordered_json& j, MoneyType type);
// "Soft", "Details", "Keys", or "unknown" for any other value.
const char* ToString(MoneyType type);

} // namespace wr
