// The conversion of a picture's pixels into one-bit rows, strip after strip from the top
// down: the stage between whatever reads the pixels and whatever writes a file. A one-bit row
// holds the leftmost pixel in the most significant bit of its first byte, a set bit for
// white, and every bit after the last pixel clear.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the one-bit rows go: row y, counted from the top, at first + y * step, each `bytes`
// long (a negative step for a file that stores its bottom row first).
struct BitRows {
    uint8_t* first = nullptr;
    ptrdiff_t step = 0;
    size_t bytes = 0;
};

// The rows of a W x H picture as a one-bit BMP file stores them: bottom row first, each
// padded to 4 bytes; rows is the start of the file's pixel data.
BitRows Bmp1BitRows(uint8_t* rows, int32_t width, int32_t height);

// One picture's conversion in progress.
struct Bilevel {
    int32_t width = 0;
    int32_t height = 0;
    int threshold = 128;
    BitRows out;
    int32_t next = 0; // the row the next strip begins with
};

Bilevel StartBilevel(int32_t width, int32_t height, int threshold, BitRows out);

// Converts the next `count` rows of the picture: width x count 0x00RRGGBB pixels, top row
// first (byte 3 ignored), which serve as working memory and are left black or white. Rows
// beyond the picture's last are not taken. Returns the number of rows converted.
int32_t ConvertStrip(Bilevel& state, uint32_t* pixels, int32_t count);
