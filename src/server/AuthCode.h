#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wr::server {

// Server auth codes of the games service: short-lived, single-use proofs that a games-service user is
// signed in on the device. A code is "gs1.<user id>.<issued at>.<nonce>.<signature>", the signature being
// HMAC-SHA-256 of everything before it under the secret the games service shares with the backend.
namespace AuthCode {

// Seconds a code is accepted after it was issued.
constexpr int64_t LifetimeSeconds = 300;

// A fresh code for the user (an id of letters, digits, '-' and '_'), issued at `now` (Unix seconds).
std::string Issue(std::string_view secret, std::string_view userId, int64_t now);

// The user id of a code that is well formed, signed with the secret and issued within its lifetime
// before `now` (and not after it, beyond a minute of clock skew); none otherwise.
std::optional<std::string> Verify(std::string_view secret, std::string_view code, int64_t now);

} // namespace AuthCode

} // namespace wr::server
