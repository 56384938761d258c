/*
 * Turns packed RGB rows into a PNG built wholly in memory, then writes it in one go. WritePng
 * checks the size, filters the rows, deflates them with zlib and wraps the result through chunk,
 * which writes its numbers with put32. The file is not opened until the encoding has succeeded.
 */
#include "desktop/Png.h"

#include <cstdio>
#include <memory>

#include <zlib.h>

namespace wr::desktop {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG asks: 1280 goes out as 0, 0, 5, 0.
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, so start is taken after the length.
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

} // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        error = "the picture has no pixels or the wrong size";
        return false;
    }
    // Every row with the "Sub" filter: each byte minus the byte of the pixel to its left.
    const size_t stride = size_t(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgb[size_t(y) * stride];
        raw.push_back(1);
        // The first pixel has no left neighbour and keeps its values; differences wrap modulo 256,
        // so 10 after 12 is stored as 254.
        for (size_t i = 0; i < stride; ++i)
            raw.push_back(uint8_t(row[i] - (i >= 3 ? row[i - 3] : 0)));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) {
        error = "compression failed";
        return false;
    }
    // compress2 has replaced the bound in packedSize with the bytes it used.
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit, RGB, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || std::fwrite(png.data(), 1, png.size(), file.get()) != png.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace wr::desktop
