// The file formats a black-and-white result can be written in besides the 1-bpp BMP, chosen
// by the target's extension, and their bytes (each file whole, in memory).
#pragma once
#include "core/mono.h"
#include "core/prepare.h"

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
// ".pbm", ".h", ".c" (an LVGL image); anything else (no extension included) is the BMP.
OutputFormat FormatForTarget(const std::string& target);

// How the bytes of a file name are to be read: UTF-8, or a code page of single bytes (each
// byte past ASCII then stands for itself).
enum class NameText { Utf8, CodePage };

// N: the stem of the target's file name (without folders and its last extension) as a name
// that C89 and C++ take and that no compiler or common platform header claims. A stem of ASCII
// letters, digits and single "_" that starts with a letter is kept as it is. Any other
// character becomes "u" and its code point in hex ("x" and the byte's value for a byte that is
// no UTF-8 sequence or under NameText::CodePage), with "_" on either side (one "_" between two
// of them); a "_" next to another "_", at the start or before such a character is written the
// same way. "img_" goes in front of a name that starts with a digit, is a keyword, "main" or
// a platform macro; "img" in front of one that starts with "_"; an empty stem gives "img".
// Two stems give one name only when one of them already reads like another's form (an ASCII
// stem holding "_u" hex "_", or starting "img").
std::string CIdentifier(const std::string& target, NameText text);

// The name of an XBM file's defines and array, kept as XBM files were always named: the stem
// with ASCII letters, digits and "_" kept and any other character (a UTF-8 sequence under
// NameText::Utf8) as "_", and a "_" in front of a leading digit or a C or C++ keyword; an
// empty stem gives "_".
std::string XbmName(const std::string& target, NameText text);

// X11 bitmap text: "#define N_width W", "#define N_height H", then
// "static unsigned char N_bits[] = { 0x.., ... };". Rows padded to whole bytes, the least
// significant bit leftmost, a set bit black. Lines end with a line feed.
std::vector<uint8_t> EncodeXbm(const PackedPicture& picture, const std::string& name);

// Binary PBM: "P4", a line feed, "W H", a line feed, then the rows top to bottom padded to
// whole bytes, the most significant bit leftmost, a set bit black (padding bits zero).
std::vector<uint8_t> EncodePbm(const PackedPicture& picture);

// How a C header lays out its bytes. Rows: along each row, the most significant bit leftmost,
// each row padded. RowsLsb: the same with the least significant bit leftmost (the XBM order).
// Pages: each byte 8 vertical pixels, the least significant bit on top, pages of 8 rows top to
// bottom, bytes left to right within a page (rows past the picture's bottom are zero bits).
// PagesMsb: pages with the most significant bit on top.
enum class HeaderLayout { Rows, RowsLsb, Pages, PagesMsb };

// The layout as the console option writes it: "rows", "rows-lsb", "pages", "pages-msb".
const char* HeaderLayoutName(HeaderLayout layout);

// What the comment at the top of a C header or LVGL image tells: everything that made its
// bytes, each only when set.
struct HeaderNote {
    std::string source; // the source picture's path; its file name is given
    MonoOptions options;
    bool automatic = false; // the threshold was found over the picture
    PrepareOptions prepare;
};

// How a header or an LVGL image is written, and how its name is read.
struct EncodeChoices {
    HeaderLayout layout = HeaderLayout::Rows;
    LvglVersion lvgl = LvglVersion::V9;
    NameText names = NameText::Utf8;
};

// C header for firmware, for C89 and C++ alike: the comment, an include guard, a private
// N_PROGMEM (PROGMEM from <avr/pgmspace.h> on AVR, so that the array stays in flash, empty
// elsewhere) and N_UNUSED (unused-variable warnings off for GCC-family compilers), then
// "#define N_WIDTH W", "#define N_HEIGHT H" and "static const unsigned char N[] N_PROGMEM
// N_UNUSED = { ... };". A set bit is a white (lit) pixel. Empty for an invalid picture.
std::vector<uint8_t> EncodeCHeader(const PackedPicture& picture, const std::string& name,
                                   HeaderLayout layout, const HeaderNote& note);

// The largest side an LVGL image descriptor holds: 2047 for LVGL 8, 65535 for LVGL 9.
int32_t LvglMaxSide(LvglVersion version);

// LVGL image source, C99: the comment, lvgl.h included as LVGL's own converter does, the data
// array N_map (an 8-byte palette, index 0 black and index 1 white, each B, G, R, 0xFF, then the
// rows MSB first, a set bit white) and the descriptor N: lv_image_dsc_t with
// LV_COLOR_FORMAT_I1 for LVGL 9, lv_img_dsc_t with LV_IMG_CF_INDEXED_1BIT for LVGL 8. Empty
// for an invalid picture or one with a side past LvglMaxSide.
std::vector<uint8_t> EncodeLvgl(const PackedPicture& picture, const std::string& name,
                                LvglVersion version, const HeaderNote& note);

// The file of a picture in a format other than the BMP (which is laid out row by row
// elsewhere): XBM, PBM, C header or LVGL image, named by the target (XbmName for the XBM,
// CIdentifier for the others).
// Empty for the BMP and for a picture the format cannot hold.
std::vector<uint8_t> EncodeFormat(OutputFormat format, const PackedPicture& picture,
                                  const std::string& target, const EncodeChoices& choices,
                                  const HeaderNote& note);

// Several pictures in one C header or LVGL image: each picture as its single file would hold
// it under its own N (its source's stem), then, under the target's N, N_count and, in the
// order added, N_images[] (the arrays, in flash on AVR, or the LVGL descriptors), N_widths[]
// and N_heights[] as unsigned int.
struct PictureSet {
    OutputFormat format = OutputFormat::CHeader; // CHeader or Lvgl
    EncodeChoices choices;
    std::string name; // the target's N
    std::vector<std::string> names;
    std::vector<int32_t> widths, heights;
    std::string text; // the pictures so far
};

PictureSet StartPictureSet(OutputFormat format, const std::string& target,
                           const EncodeChoices& choices);

// Adds one picture, named by its source. False, with the set left as it was, when the
// picture is invalid, too large for the format, or its N is already in the set.
bool AddToPictureSet(PictureSet& set, const PackedPicture& picture, const HeaderNote& note);

// The whole file. Empty when no picture was added.
std::vector<uint8_t> FinishPictureSet(const PictureSet& set);

// The mode as the console option writes it: "none", "floyd-steinberg", "atkinson", "ordered".
const char* DitherModeName(DitherMode mode);
