// The checks a device-independent bitmap from the clipboard (CF_DIB: info header, then any
// masks and colour table, then the pixel rows) passes before any of it is read. The block
// comes from another program, so every field is checked against the block's size.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the parts of a checked block lie.
struct DibLayout {
    uint32_t headerSize = 0;  // 40 (info header), 108 (version 4) or 124 (version 5)
    int32_t width = 0;        // > 0
    int32_t height = 0;       // > 0, the absolute value of the header's height
    bool topDown = false;     // the header's height was negative: top row first
    uint16_t bitCount = 0;    // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0; // 0 (no compression) or 3 (bit fields)
    uint32_t colorCount = 0;  // entries of the colour table
    uint64_t maskBytes = 0;   // the three masks that follow a 40-byte header with bit fields
    uint64_t pixelOffset = 0; // header + masks + colour table
    uint64_t rowBytes = 0;    // one row, padded to 4 bytes
    uint64_t pixelBytes = 0;  // rowBytes * height
};

constexpr uint32_t kDibRgb = 0;
constexpr uint32_t kDibBitFields = 3;

// True when the size bytes at data hold a whole uncompressed or bit-field picture of a size
// the program takes on (PictureSizeAcceptable): the header, the masks, the colour table and
// all the pixel rows lie inside the block. Fills layout then; otherwise leaves it alone.
bool CheckDib(const uint8_t* data, size_t size, DibLayout& layout);
