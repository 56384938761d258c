/*
 * Produces the random tokens, digests and comparisons used by the server, wrapping OpenSSL calls
 * and returning text instead of raw bytes. Digests and MACs pass through one hex helper and random
 * bytes through a base64 one. No state is kept between calls, and a failing generator or HMAC
 * throws.
 */
#include "server/Crypto.h"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace wr::server {

namespace {

std::string hex(const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 15];
    }
    return text;
}

std::string base64Url(const unsigned char* data, size_t size) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // The exact length rounded up: 32 bytes give (128 + 2) / 3 = 43 characters.
    text.reserve((size * 4 + 2) / 3);
    for (size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as zero, and the two checks below drop the characters that
        // would hold only padding: a last group of one byte gives two characters, one of two bytes
        // gives three.
        const uint32_t chunk = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                               (i + 2 < size ? uint32_t(data[i + 2]) : 0);
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        if (i + 1 < size)
            text += alphabet[(chunk >> 6) & 63];
        if (i + 2 < size)
            text += alphabet[chunk & 63];
    }
    return text;
}

} // namespace

std::string RandomToken(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), int(buffer.size())) != 1)
        throw std::runtime_error("the system's random generator failed");
    return base64Url(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        throw std::runtime_error("HMAC failed");
    // The buffer fits the largest digest, so only the bytes HMAC reported are turned into text: 32
    // for SHA-256, hence 64 characters.
    return hex(digest, length);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
    // The sizes must match first, since CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace wr::server
