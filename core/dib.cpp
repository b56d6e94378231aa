#include "core/dib.h"

#include "core/byte_order.h"
#include "core/picture_size.h"

namespace {

constexpr uint32_t kCoreHeader = 12;

bool KnownHeaderSize(uint32_t size) {
    return size == kCoreHeader || size == 40 || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

bool KnownBitCount(uint16_t bits, uint32_t compression, uint32_t headerSize) {
    if (headerSize == kCoreHeader) return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    switch (compression) {
    case kDibRgb:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kDibRle8: return bits == 8;
    case kDibRle4: return bits == 4;
    case kDibBitFields: return bits == 16 || bits == 32;
    default: return false; // JPEG, PNG and alpha bit-field blocks are not taken
    }
}

} // namespace

bool CheckDib(const uint8_t* data, size_t size, DibLayout& layout) {
    if (!data || size < 4) return false;
    DibLayout l;
    l.headerSize = Le32(data);
    if (!KnownHeaderSize(l.headerSize) || l.headerSize > size) return false;

    int64_t width, height;
    uint16_t planes;
    uint32_t colorsUsed = 0, sizeImage = 0;
    if (l.headerSize == kCoreHeader) {
        // Unsigned 16-bit sides, bottom-up rows, 3-byte table entries, no compression.
        width = Le16(data + 4);
        height = Le16(data + 6);
        planes = Le16(data + 8);
        l.bitCount = Le16(data + 10);
        l.entryBytes = 3;
    } else {
        width = static_cast<int32_t>(Le32(data + 4));
        height = static_cast<int32_t>(Le32(data + 8));
        planes = Le16(data + 12);
        l.bitCount = Le16(data + 14);
        l.compression = Le32(data + 16);
        sizeImage = Le32(data + 20);
        colorsUsed = Le32(data + 32);
    }

    // Sizes in 64 bits: the width and |height| of a 32-bit header, the table and the rows
    // stay far from overflow there (each factor below 2^33).
    const int64_t absHeight = height < 0 ? -height : height;
    if (planes != 1 || !KnownBitCount(l.bitCount, l.compression, l.headerSize)) return false;
    if (!PictureSizeAcceptable(width, absHeight)) return false;
    const bool runLength = l.compression == kDibRle8 || l.compression == kDibRle4;
    if (runLength && (height < 0 || sizeImage == 0)) return false;
    l.width = static_cast<int32_t>(width);
    l.height = static_cast<int32_t>(absHeight);
    l.topDown = height < 0;

    if (l.bitCount <= 8) {
        const uint32_t full = 1u << l.bitCount;
        if (colorsUsed > full) return false;
        l.colorCount = colorsUsed ? colorsUsed : full;
    } else {
        // An optional palette ahead of true-colour rows, of any length the block holds.
        l.colorCount = colorsUsed;
    }
    // Headers of 52 bytes and more hold their masks themselves.
    l.maskBytes = (l.compression == kDibBitFields && l.headerSize == 40) ? 12 : 0;
    l.pixelOffset = uint64_t{l.headerSize} + l.maskBytes + uint64_t{l.colorCount} * l.entryBytes;
    l.rowBytes = (uint64_t(l.width) * l.bitCount + 31) / 32 * 4;
    l.pixelBytes = runLength ? sizeImage : l.rowBytes * uint64_t(l.height);
    if (l.pixelOffset > size || l.pixelBytes > size - l.pixelOffset) return false;
    layout = l;
    return true;
}
