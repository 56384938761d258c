#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wr::desktop {

// Writes 8-bit RGB rows (top row first) as a PNG file; false with `error` when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

} // namespace wr::desktop
