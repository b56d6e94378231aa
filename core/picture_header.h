// The size a picture file declares in its header, read before any pixel is decoded, so that
// a picture too large to handle is refused at once instead of after a full decode.
#pragma once
#include <cstddef>
#include <cstdint>

struct DeclaredSize {
    bool known = false; // the bytes are a PNG, JPEG, GIF, BMP or TIFF whose header gave it
    int64_t width = 0;
    int64_t height = 0; // absolute value (a top-down BMP declares a negative height)
};

// Reads the declared size from a whole file's bytes: PNG (IHDR), JPEG (the first start of
// frame), GIF (the logical screen), BMP (the info or core header) and TIFF (image width and
// length of the first directory). Unknown formats, damaged headers and sizes the bytes do not
// reach give known = false: the decoder then has the last word.
DeclaredSize ReadDeclaredSize(const uint8_t* data, size_t size);
