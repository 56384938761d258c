#pragma once

#include <stdexcept>
#include <string>

namespace wr {

// A configuration lookup that found nothing ("There is no ..."): the shipped data assets are broken.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace wr
