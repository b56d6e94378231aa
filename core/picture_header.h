// The size a picture file declares in its header, read before any pixel is decoded, so that
// a picture too large to handle is refused at once instead of after a full decode.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the header bytes come from: read copies up to size bytes from the file at offset
// into out and returns how many it copied. Fewer than asked means the file ends there or
// could not be read.
struct ByteSource {
    size_t (*read)(void* context, uint64_t offset, uint8_t* out, size_t size);
    void* context;
};

struct DeclaredSize {
    bool recognised = false; // the bytes begin as a PNG, JPEG, GIF, BMP, TIFF or ICO
    bool known = false;      // the header gave the size the decoder will use
    int64_t width = 0;
    int64_t height = 0;        // absolute value (a top-down BMP declares a negative height)
    int64_t decodedPixels = 0; // pixels the decoder holds: every frame of a GIF, else the picture
};

// Reads the declared size the way the picture decoder reads it: PNG (IHDR), JPEG (the first
// start of frame, stray bytes between segments skipped), GIF (the first frame; every frame
// is counted, as all are decoded), BMP (the info or core header), TIFF (the first image width
// and length of the first directory, of any integer type) and ICO (the first picture it
// holds, a PNG or a bitmap). Unknown formats give recognised = false; damaged headers and
// sizes the bytes do not reach give known = false.
DeclaredSize ReadDeclaredSize(const ByteSource& source);

// True when the decoder may be given the file: a format the header reader does not know
// (the decoder has the last word), or a declared size the program can handle. A known
// format whose size the header does not tell in full is refused: the decoder would be left
// to take whatever size it finds.
bool HeaderAllowsDecoding(const DeclaredSize& declared);
