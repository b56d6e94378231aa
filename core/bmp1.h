// Byte layout of the one-bit BMP files the program writes: a 14-byte file header,
// a 1076-byte header block (info header, room for masks and a 256-entry colour
// table, of which entries 0 = black and 1 = white are used), pixel rows from offset
// 1090, bottom row first, each padded to 4 bytes with zero bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kBmpHeaderBlock = 1076;
constexpr uint32_t kBmpPixelOffset = 14 + kBmpHeaderBlock; // 1090

// Bytes per row of a 1-bpp picture W pixels wide; 0 when W is not positive.
uint64_t Bmp1RowBytes(int64_t width);

// Whole file size for W x H, or 0 when the size does not fit the format (32-bit fields).
uint64_t Bmp1FileSize(int64_t width, int64_t height);

// Encodes a top-down picture of 0x00RRGGBB pixels: a pixel is white (bit set) when any of its
// colour bytes is non-zero, which for the program's black-and-white results is exactly the
// white pixels. Returns false (and leaves out empty) when the size is invalid or too large.
bool EncodeBmp1(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& out);

// The three pieces the writer emits: 14-byte file header, 1076-byte header block, pixel rows.
void Bmp1Headers(int32_t width, int32_t height, uint8_t fileHeader[14], uint8_t block[1076]);
void Bmp1Rows(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* rows);

// Packs one row of black-and-white 0x00RRGGBB pixels (white as above) into a one-bit row of
// `bytes` bytes: the leftmost pixel in the most significant bit of the first byte, a set bit
// white, every bit after the last pixel clear.
void Bmp1PackRow(const uint32_t* pixels, int32_t width, uint8_t* row, size_t bytes);
