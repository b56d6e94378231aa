// The conversion of a picture's pixels into one-bit rows, strip after strip from the top
// down: the stage between whatever reads the pixels and whatever writes a file. A one-bit row
// holds the leftmost pixel in the most significant bit of its first byte, a set bit for
// white, and every bit after the last pixel clear. The rows follow the black-and-white
// rendering of core/mono (the plain rule, a dithering, inverted or not); the error a
// dithering carries goes on from one strip to the next.
#pragma once
#include "core/mono.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
    MonoOptions options;
    BitRows out;
    int32_t next = 0; // the row the next strip begins with
    // When set, strips are only counted into it, Y by Y, and no row is written: the first
    // pass of an automatic threshold.
    LumaHistogram* histogram = nullptr;
    MonoState mono;
    std::vector<uint8_t> luma; // a strip's Y
};

// A picture's conversion by the options, from its top row.
Bilevel StartBilevel(int32_t width, int32_t height, const MonoOptions& options, BitRows out);

// Starts the picture again at its top row: no error carried, the histogram (if any) empty.
void RestartBilevel(Bilevel& state);

// Converts the next `count` rows of the picture: width x count 0x00RRGGBB pixels, top row
// first (byte 3 ignored), which serve as working memory (the plain rule leaves them black or
// white). Rows beyond the picture's last are not taken. Returns the number of rows taken.
int32_t ConvertStrip(Bilevel& state, uint32_t* pixels, int32_t count);

// The same from the rows' Y (width x count bytes), as the rule compares it.
int32_t ConvertLumaStrip(Bilevel& state, const uint8_t* luma, int32_t count);
