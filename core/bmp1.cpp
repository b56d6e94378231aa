#include "core/bmp1.h"

#include <cstring>

namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

uint64_t Bmp1RowBytes(int64_t width) {
    if (width <= 0) return 0;
    return static_cast<uint64_t>((width + 31) / 32) * 4;
}

uint64_t Bmp1FileSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return 0;
    const uint64_t image = Bmp1RowBytes(width) * static_cast<uint64_t>(height);
    const uint64_t total = image + kBmpPixelOffset;
    return total > UINT32_MAX ? 0 : total;
}

void Bmp1Headers(int32_t width, int32_t height, uint8_t fileHeader[14], uint8_t block[1076]) {
    const uint32_t image =
        static_cast<uint32_t>(Bmp1RowBytes(width) * static_cast<uint64_t>(height));
    std::memset(fileHeader, 0, 14);
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    Put32(fileHeader + 2, image + kBmpPixelOffset);
    Put32(fileHeader + 10, kBmpPixelOffset);

    std::memset(block, 0, kBmpHeaderBlock);
    Put32(block + 0, 40);
    Put32(block + 4, static_cast<uint32_t>(width));
    Put32(block + 8, static_cast<uint32_t>(height));
    Put16(block + 12, 1);
    Put16(block + 14, 1);
    Put32(block + 20, image);
    // Colour 0 stays black (all zero); colour 1 is white.
    block[44] = block[45] = block[46] = 255;
}

void Bmp1PackRow(const uint32_t* pixels, int32_t width, uint8_t* row, size_t bytes) {
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    // A row goes through in chunks: first a flag byte (0 or 1) per pixel, a loop without
    // branches, then eight flags at a time gathered into one byte, the leftmost pixel in
    // the most significant bit (the multiply moves flag k to bit 7 - k of the top byte).
    constexpr size_t kChunk = 512;
    uint8_t flags[kChunk];
    for (size_t x0 = 0; x0 < w; x0 += kChunk) {
        const size_t n = w - x0 < kChunk ? w - x0 : kChunk;
        for (size_t i = 0; i < n; ++i) flags[i] = (pixels[x0 + i] & 0x00FFFFFFu) != 0;
        for (size_t i = n; i % 8 != 0; ++i) flags[i] = 0;
        for (size_t i = 0; i < n; i += 8) {
            uint64_t eight = 0;
            for (size_t k = 0; k < 8; ++k) eight |= uint64_t{flags[i + k]} << (8 * k);
            row[(x0 + i) / 8] = static_cast<uint8_t>((eight * 0x8040201008040201ull) >> 56);
        }
    }
    const size_t used = (w + 7) / 8; // bytes of the row that hold pixels
    if (bytes > used) std::memset(row + used, 0, bytes - used);
}

void Bmp1Rows(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* rows) {
    const size_t stride = static_cast<size_t>(Bmp1RowBytes(width));
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    for (int32_t y = 0; y < height; ++y)
        Bmp1PackRow(pixels + static_cast<size_t>(height - 1 - y) * w, width,
                    rows + static_cast<size_t>(y) * stride, stride);
}

bool EncodeBmp1(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& out) {
    out.clear();
    const uint64_t size = Bmp1FileSize(width, height);
    if (size == 0) return false;
    out.resize(static_cast<size_t>(size));
    Bmp1Headers(width, height, out.data(), out.data() + 14);
    Bmp1Rows(pixels, width, height, out.data() + kBmpPixelOffset);
    return true;
}
