#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "game/profile/MoneyType.h"

namespace wr {

// What something costs.
struct Price {
    int32_t Count = 0; // amount to pay
    MoneyType Type = MoneyType::Soft;
    int32_t SubValue = 0; // for Details: the id of the car whose details pay; otherwise unused
};

// JSON: {"Count": 500, "Type": "Soft", "SubValue": 0}.
void from_json(const nlohmann::ordered_json& j, Price& price);
void to_json(nlohmann::ordered_json& j, const Price& price);

} // namespace wr
