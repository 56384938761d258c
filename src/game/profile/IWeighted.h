#pragma once

#include <cstdint>

namespace wr {

// An entry of a weighted table.
class IWeighted {
public:
    virtual ~IWeighted() = default;
    // Relative chance of the entry; 0 means never chosen while another entry has weight.
    virtual int32_t GetWeight() const = 0;
};

} // namespace wr
