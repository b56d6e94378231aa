// The black-and-white renderings of a luminance plane (Y, 0..255 per pixel, as
// ComputeLumaPlane gives it) and the automatic threshold.
//
// Modes, with T the threshold:
// - None: white iff Y >= T (the plain rule).
// - FloydSteinberg: rows top to bottom, each left to right. v = Y + the error carried to the
//   pixel; white iff v >= T; e = v - (255 if white, else 0). Right gets e*7/16, below-left
//   e*3/16, below e*5/16 (each divided toward zero), below-right e minus those three. Error
//   falling outside the picture is dropped.
// - Atkinson: the same v, decision and e; (x+1,y), (x+2,y), (x-1,y+1), (x,y+1), (x+1,y+1) and
//   (x,y+2) each get e/8 (toward zero); the rest is dropped.
// - Ordered: M the 8 x 8 Bayer index matrix (M2 = [[0,2],[3,1]], M2n = [[4M, 4M+2],
//   [4M+3, 4M+1]]), rows by y mod 8, columns by x mod 8; white iff
//   128*Y + 255*(2*M + 1 - 64) >= 128*T.
// Invert swaps every pixel's colour after any mode.
//
// Packed rows: 1 bit per pixel, 1 = white, the most significant bit leftmost, each row padded
// to whole bytes with zero bits: (width + 7) / 8 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class DitherMode { None, FloydSteinberg, Atkinson, Ordered };

struct MonoOptions {
    DitherMode mode = DitherMode::None;
    bool invert = false;
    int threshold = 128; // 0..255
};

// What a conversion carries from one strip of rows to the next: the options, the next row's
// index and the error carried to the next one (Floyd-Steinberg) or two (Atkinson) rows.
struct MonoState {
    int width = 0;
    MonoOptions options;
    int64_t row = 0;
    // Per-position thresholds of the next row: 32 bytes (an 8-pixel pattern four times) and
    // a mask of the positions where a pixel can be white at all.
    uint8_t pattern[8][32] = {};
    uint8_t possible[8][32] = {};
    std::vector<int32_t> errors;     // carried to the next row, at index x + 1
    std::vector<int32_t> errorsNext; // Atkinson: carried to the row after it, at index x + 1
    std::vector<uint8_t> decisions;  // two rows of diffusion's decisions, 0 or 0xFF a pixel
    std::vector<uint8_t> rowBits;    // two packed rows, for the pixel form
    // Error diffusion only: 256 entries each Y passes through before it is diffused, or none.
    // StartMono clears it; the table must outlive the rows rendered with it.
    const uint8_t* tone = nullptr;
};

// Bytes of one packed row.
inline size_t PackedRowBytes(int width) {
    return width > 0 ? (static_cast<size_t>(width) + 7) / 8 : 0;
}

// Starts a picture of the given width (positive) at its top row, reusing the state's memory.
void StartMono(MonoState& state, int width, const MonoOptions& options);

// The next rows of the picture: rows x width luma bytes (rows after one another) into packed
// rows, each bitsStride bytes after the previous one (negative for bottom-up output). Bytes of
// a stride beyond PackedRowBytes(width) are left as they are.
void MonoRows(MonoState& state, const uint8_t* luma, int rows, uint8_t* bits, ptrdiff_t bitsStride);

// The same rows as 32-bit pixels: kWhitePixel (0x00FFFFFF) or kBlackPixel (0).
void MonoRowsToPixels(MonoState& state, const uint8_t* luma, int rows, uint32_t* pixels);

// A whole width x height picture as pixels, with state as reusable working memory.
void MonoPictureToPixels(MonoState& state, const uint8_t* luma, int width, int height,
                         const MonoOptions& options, uint32_t* pixels);

// The histogram of Y over a picture, filled a strip at a time.
struct LumaHistogram {
    uint64_t count[256] = {};
};

void AddToHistogram(LumaHistogram& histogram, const uint8_t* luma, size_t count);

// The automatic threshold (Otsu): the t in 1..255 maximising n0 * n1 * (mu0 - mu1)^2, class 0
// being Y < t and class 1 Y >= t, compared exactly; the smallest such t on a tie; 128 when no
// t leaves both classes non-empty. Exact for pictures of fewer than 2^40 pixels.
int OtsuThreshold(const LumaHistogram& histogram);
