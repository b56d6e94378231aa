// The checks a device-independent bitmap from the clipboard (CF_DIB: info header, then any
// masks and colour table, then the pixel rows) passes before any of it is read. The block
// comes from another program, so every field is checked against the block's size.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the parts of a checked block lie.
struct DibLayout {
    uint32_t headerSize = 0;  // 12 (core), 40 (info), 52, 56, 108 (version 4) or 124 (version 5)
    int32_t width = 0;        // > 0
    int32_t height = 0;       // > 0, the absolute value of the header's height
    bool topDown = false;     // the header's height was negative: top row first
    uint16_t bitCount = 0;    // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0; // 0 (none), 1 (run-length 8), 2 (run-length 4) or 3 (bit fields)
    uint32_t colorCount = 0;  // entries of the colour table
    uint32_t entryBytes = 4;  // bytes of one entry: 3 after a core header, else 4
    uint64_t maskBytes = 0;   // the three masks that follow a 40-byte header with bit fields
    uint64_t pixelOffset = 0; // header + masks + colour table
    uint64_t rowBytes = 0;    // one row, padded to 4 bytes (as decoded, for run-length data)
    uint64_t pixelBytes = 0;  // rowBytes * height; the run-length data's own size for RLE
};

constexpr uint32_t kDibRgb = 0;
constexpr uint32_t kDibRle8 = 1;
constexpr uint32_t kDibRle4 = 2;
constexpr uint32_t kDibBitFields = 3;

// True when the size bytes at data hold a whole picture of a size the program takes on
// (PictureSizeAcceptable): the header, the masks, the colour table and all the pixel data
// lie inside the block. Uncompressed and bit-field pictures have all their rows there;
// run-length pictures (bottom-up only) have the data size their header gives (never zero),
// and are decoded by the platform into a bitmap of the checked size. Refused: JPEG, PNG and
// alpha bit-field blocks, other header sizes, palettes longer than their bit count indexes,
// and anything that runs past the block. Fills layout then; otherwise leaves it alone.
bool CheckDib(const uint8_t* data, size_t size, DibLayout& layout);
