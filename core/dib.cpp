#include "core/dib.h"

#include "core/layout.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool KnownHeaderSize(uint32_t size) {
    return size == 40 || size == 108 || size == 124;
}

bool KnownBitCount(uint16_t bits, uint32_t compression) {
    if (compression == kDibBitFields) return bits == 16 || bits == 32;
    if (compression == kDibRgb)
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return false; // run-length, JPEG and PNG blocks are not taken
}

} // namespace

bool CheckDib(const uint8_t* data, size_t size, DibLayout& layout) {
    if (!data || size < 4) return false;
    DibLayout l;
    l.headerSize = Le32(data);
    if (!KnownHeaderSize(l.headerSize) || l.headerSize > size) return false;

    const int32_t width = static_cast<int32_t>(Le32(data + 4));
    const int32_t height = static_cast<int32_t>(Le32(data + 8));
    const uint16_t planes = Le16(data + 12);
    l.bitCount = Le16(data + 14);
    l.compression = Le32(data + 16);
    const uint32_t colorsUsed = Le32(data + 32);

    // Sizes in 64 bits: the width and |height| of a 32-bit header, the table and the rows
    // stay far from overflow there (each factor below 2^33).
    const int64_t absHeight = height < 0 ? -int64_t{height} : int64_t{height};
    if (planes != 1 || !KnownBitCount(l.bitCount, l.compression)) return false;
    if (!PictureSizeAcceptable(width, absHeight)) return false;
    l.width = width;
    l.height = static_cast<int32_t>(absHeight);
    l.topDown = height < 0;

    if (l.bitCount <= 8) {
        const uint32_t full = 1u << l.bitCount;
        if (colorsUsed > full) return false;
        l.colorCount = colorsUsed ? colorsUsed : full;
    } else {
        // An optional palette ahead of true-colour rows; more entries than a palette can
        // have mark a damaged header.
        if (colorsUsed > 256) return false;
        l.colorCount = colorsUsed;
    }
    // A version 4 or 5 header holds its masks itself.
    l.maskBytes = (l.compression == kDibBitFields && l.headerSize == 40) ? 12 : 0;
    l.pixelOffset = uint64_t{l.headerSize} + l.maskBytes + uint64_t{l.colorCount} * 4;
    l.rowBytes = (uint64_t(l.width) * l.bitCount + 31) / 32 * 4;
    l.pixelBytes = l.rowBytes * uint64_t(l.height);
    if (l.pixelOffset > size || l.pixelBytes > size - l.pixelOffset) return false;
    layout = l;
    return true;
}
