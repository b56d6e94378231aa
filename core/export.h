// The file formats a black-and-white result can be written in besides the 1-bpp BMP, chosen
// by the target's extension, and their bytes (each file whole, in memory).
#pragma once
#include "core/mono.h"

#include <cstdint>
#include <string>
#include <vector>

// A whole packed picture: rows top to bottom, PackedRowBytes(width) bytes each, 1 = white,
// the most significant bit leftmost, padding bits zero.
struct PackedPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bits;
};

// Packs a top-down picture of 0x00RRGGBB pixels: a pixel is white (bit set) when any of its
// colour bytes is non-zero, the rule of the BMP writer, which for black-and-white results is
// exactly the white pixels. An empty picture for a size that is not positive.
PackedPicture PackPixels(const uint32_t* pixels, int32_t width, int32_t height);

enum class OutputFormat { Bmp, Xbm, Pbm, CHeader, Lvgl };

// The LVGL image descriptor a .c target is written for.
enum class LvglVersion { V9, V8 };

// The format for a target name, by the extension of its file name, case ignored: ".xbm",
// ".pbm", ".h"; anything else (no extension included) is the BMP.
OutputFormat FormatForTarget(const std::string& target);

// N: the stem of the target's file name (without folders and its last extension) as a C
// identifier: ASCII letters, digits and "_" kept, any other character (a UTF-8 sequence when
// utf8 is set) becomes "_", and a "_" goes in front of a leading digit or of a C or C++
// keyword; an empty stem gives "_".
std::string CIdentifier(const std::string& target, bool utf8 = true);

// X11 bitmap text: "#define N_width W", "#define N_height H", then
// "static unsigned char N_bits[] = { 0x.., ... };". Rows padded to whole bytes, the least
// significant bit leftmost, a set bit black. Lines end with a line feed.
std::vector<uint8_t> EncodeXbm(const PackedPicture& picture, const std::string& name);

// Binary PBM: "P4", a line feed, "W H", a line feed, then the rows top to bottom padded to
// whole bytes, the most significant bit leftmost, a set bit black (padding bits zero).
std::vector<uint8_t> EncodePbm(const PackedPicture& picture);

// How a C header lays out its bytes. Rows: along each row, the most significant bit leftmost,
// each row padded. Pages: each byte 8 vertical pixels, the least significant bit on top,
// pages of 8 rows top to bottom, bytes left to right within a page (rows past the picture's
// bottom are zero bits).
// RowsLsb: along each row with the least significant bit leftmost (the XBM order). PagesMsb:
// pages as Pages with the most significant bit on top.
enum class HeaderLayout { Rows, RowsLsb, Pages, PagesMsb };

// What the comment at the top of a C header tells.
struct HeaderNote {
    std::string source; // the source picture's path; its file name is given
    MonoOptions options;
};

// C header for firmware: a comment (source file name, size, mode, threshold), then
// "#define N_WIDTH W", "#define N_HEIGHT H" and "const unsigned char N[] = { ... };". A set bit
// is a white (lit) pixel.
std::vector<uint8_t> EncodeCHeader(const PackedPicture& picture, const std::string& name,
                                   HeaderLayout layout, const HeaderNote& note);

// The file of a picture in a format other than the BMP (which is laid out row by row
// elsewhere): XBM, PBM or C header, named by the target (CIdentifier of target). Empty for
// the BMP.
std::vector<uint8_t> EncodeFormat(OutputFormat format, const PackedPicture& picture,
                                  const std::string& target, bool utf8, HeaderLayout layout,
                                  const HeaderNote& note);

// The mode as the console option writes it: "none", "floyd-steinberg", "atkinson", "ordered".
const char* DitherModeName(DitherMode mode);
