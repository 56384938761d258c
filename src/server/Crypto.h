#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wr::server {

// Cryptographic helpers over OpenSSL's libcrypto.

// `bytes` random bytes from the system's cryptographic generator, as URL-safe base64 without padding.
// Throws std::runtime_error when the generator fails (never returns a weak value).
std::string RandomToken(size_t bytes);
// SHA-256 of the text, as lower-case hex.
std::string Sha256Hex(std::string_view text);
// HMAC-SHA-256 of the message under the key, as lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view message);
// Compares in time that depends only on the lengths.
bool EqualInConstantTime(std::string_view a, std::string_view b);

} // namespace wr::server
