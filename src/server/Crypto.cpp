/*
 * Wraps libcrypto's random bytes, hashing, keyed hashing and comparison, returning digests and
 * tokens as text so that callers handle no raw buffers.
 */
#include "server/Crypto.h"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "server/TokenText.h"

namespace wr::server {

std::string RandomToken(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // Only 1 means success; after any other result the buffer must not become a token.
    if (RAND_bytes(buffer.data(), int(buffer.size())) != 1)
        throw std::runtime_error("the system's random generator failed");
    return Base64Url(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        throw std::runtime_error("HMAC failed");
    // The length is what HMAC wrote, 32 bytes for SHA-256 and so 64 hex digits, not the larger
    // buffer's size.
    return Hex(digest, length);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace wr::server
