// The server's cryptographic helpers for the web build, which has no OpenSSL: SHA-256 and HMAC-SHA-256 (FIPS
// 180-4, RFC 2104) and random bytes from the browser's (or node's) cryptographic generator through
// getentropy(). The game uses them for its local games-service codes and user ids.
#include "server/Crypto.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "server/TokenText.h"

namespace wr::server {

namespace {

using Digest = std::array<uint8_t, 32>;

constexpr std::array<uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since at 0 the left shift would be by 32, which is undefined. The
// calls here use 2 to 25.
uint32_t rotateRight(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes one 64-byte block into the state in place, so the blocks must come in message order.
void compress(std::array<uint32_t, 8>& state, const uint8_t* block) {
    std::array<uint32_t, 64> w{};
    // Shifts put the first byte highest whatever the machine's byte order, and the block needs no
    // alignment.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies because the state's old values are added to the result at the end.
    auto [a, b, c, d, e, f, g, h] = state;
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25)) +
                            ((e & f) ^ (~e & g)) + RoundConstants[i] + w[i];
        const uint32_t t2 =
            (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Moving from h down to a lets each variable take its neighbour's old value; t1 and t2
        // come first because they need the old ones too.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<uint32_t, 8> add = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state[i] += add[i];
}

// SHA-256 of the concatenation of the parts.
Digest sha256(std::initializer_list<std::string_view> parts) {
    std::array<uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The parts are joined without a separator, so {"ab", "c"} and {"a", "bc"} give the same
    // digest.
    std::vector<uint8_t> message;
    for (std::string_view part : parts)
        message.insert(message.end(), part.begin(), part.end());
    // Taken before the padding, since it must count the message's own bits only.
    const uint64_t bits = uint64_t(message.size()) * 8;
    message.push_back(0x80);
    // Leaves 8 bytes of the last block for the length: a 3-byte message gets 52 zeros (3 + 1 + 52
    // = 56), while a 56-byte one runs into a second block.
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int i = 7; i >= 0; --i)
        message.push_back(uint8_t(bits >> (8 * i)));
    for (size_t offset = 0; offset < message.size(); offset += 64)
        compress(state, message.data() + offset);
    Digest digest{};
    // Each word gives four bytes, highest first: i = 5 takes state[1] shifted right by 16.
    for (int i = 0; i < 32; ++i)
        digest[i] = uint8_t(state[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

} // namespace

// The size counts random bytes, not characters: 16 bytes give 22 characters. A failing generator
// throws, so no partly filled token is returned.
std::string RandomToken(size_t bytes) {
    std::vector<uint8_t> buffer(bytes);
    // getentropy() fills at most 256 bytes a call.
    for (size_t offset = 0; offset < buffer.size(); offset += 256)
        if (getentropy(buffer.data() + offset, std::min<size_t>(256, buffer.size() - offset)) != 0)
            throw std::runtime_error("the system's random generator failed");
    // URL-safe base64 without padding, as the native helper writes it.
    return Base64Url(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
    const Digest digest = sha256({text});
    return Hex(digest.data(), digest.size());
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    std::string block(64, '\0');
    // A key longer than 64 bytes is replaced by its 32-byte digest; a shorter one keeps its bytes,
    // and the block's zeros pad it.
    if (key.size() > block.size()) {
        const Digest hashed = sha256({key});
        std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::string inner = block, outer = block;
    for (size_t i = 0; i < block.size(); ++i) {
        inner[i] = char(inner[i] ^ 0x36);
        outer[i] = char(outer[i] ^ 0x5c);
    }
    const Digest innerDigest = sha256({inner, message});
    // The outer hash takes the inner digest's 32 raw bytes, not its hexadecimal text.
    const Digest digest = sha256(
        {outer, std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size())});
    return Hex(digest.data(), digest.size());
}

// Different lengths return at once. For equal lengths the loop gathers differing bits without an
// early exit, so its work does not depend on where the first difference lies.
bool EqualInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace wr::server
