/*
 * Turns raw bytes into text in two stateless ways: base64 packs three bytes into four characters,
 * while hexadecimal spends two characters on each byte.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wr::server {

// How tokens and digests are written as text.

// URL-safe base64 without padding ('-' and '_' for '+' and '/').
inline std::string Base64Url(const unsigned char* data, size_t size) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // Rounds up to the exact length: 32 bytes give (128 + 2) / 3 = 43 characters.
    text.reserve((size * 4 + 2) / 3);
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t chunk = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                               (i + 2 < size ? uint32_t(data[i + 2]) : 0);
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        // A last group of one byte ends after two characters and one of two bytes after three; the
        // absent bytes count as zero bits.
        if (i + 1 < size)
            text += alphabet[(chunk >> 6) & 63];
        if (i + 2 < size)
            text += alphabet[chunk & 63];
    }
    return text;
}

// Lower-case hexadecimal, two digits a byte.
inline std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 15];
    }
    return text;
}

} // namespace wr::server
