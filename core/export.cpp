/*
 * Turns a black-and-white picture into the bytes of an XBM, PBM, C header or LVGL source file.
 * PackPixels makes the packed picture, FormatForTarget picks a format from the target's extension,
 * and EncodeFormat derives a C name from the target and hands both to that format's encoder.
 * Several pictures share one file through a PictureSet: start it, add each picture, then finish
 * it, with the text, names and sides gathered in the set between calls. Packed bits are set for
 * white with the leftmost pixel in the top bit. A refused picture shows as an empty result or as
 * false.
 */
#include "core/export.h"

namespace {

// The file name: the text after the last "\" or "/".
std::string FileNameOf(const std::string& path) {
    // A path that ends in a separator gives an empty name, which XbmName later turns into "_" and
    // CIdentifier into "img".
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only A to Z change, so the result does not depend on the locale and bytes of 0x80 and more pass
// through untouched.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Words a C or C++ compiler takes as keywords, which no array may be named.
const char* const kKeywords[] = {"_Alignas",
                                 "_Alignof",
                                 "_Atomic",
                                 "_BitInt",
                                 "_Bool",
                                 "_Complex",
                                 "_Decimal128",
                                 "_Decimal32",
                                 "_Decimal64",
                                 "_Generic",
                                 "_Imaginary",
                                 "_Noreturn",
                                 "_Static_assert",
                                 "_Thread_local",
                                 "alignas",
                                 "alignof",
                                 "and",
                                 "and_eq",
                                 "asm",
                                 "auto",
                                 "bitand",
                                 "bitor",
                                 "bool",
                                 "break",
                                 "case",
                                 "catch",
                                 "char",
                                 "char16_t",
                                 "char32_t",
                                 "char8_t",
                                 "class",
                                 "co_await",
                                 "co_return",
                                 "co_yield",
                                 "compl",
                                 "concept",
                                 "const",
                                 "const_cast",
                                 "consteval",
                                 "constexpr",
                                 "constinit",
                                 "continue",
                                 "decltype",
                                 "default",
                                 "delete",
                                 "do",
                                 "double",
                                 "dynamic_cast",
                                 "else",
                                 "enum",
                                 "explicit",
                                 "export",
                                 "extern",
                                 "false",
                                 "float",
                                 "for",
                                 "friend",
                                 "goto",
                                 "if",
                                 "inline",
                                 "int",
                                 "long",
                                 "mutable",
                                 "namespace",
                                 "new",
                                 "noexcept",
                                 "not",
                                 "not_eq",
                                 "nullptr",
                                 "operator",
                                 "or",
                                 "or_eq",
                                 "private",
                                 "protected",
                                 "public",
                                 "register",
                                 "reinterpret_cast",
                                 "requires",
                                 "restrict",
                                 "return",
                                 "short",
                                 "signed",
                                 "sizeof",
                                 "static",
                                 "static_assert",
                                 "static_cast",
                                 "struct",
                                 "switch",
                                 "template",
                                 "this",
                                 "thread_local",
                                 "throw",
                                 "true",
                                 "try",
                                 "typedef",
                                 "typeid",
                                 "typename",
                                 "typeof",
                                 "typeof_unqual",
                                 "union",
                                 "unsigned",
                                 "using",
                                 "virtual",
                                 "void",
                                 "volatile",
                                 "wchar_t",
                                 "while",
                                 "xor",
                                 "xor_eq"};

// The comparison is exact and case-sensitive, and the scan is linear, so the order of the table
// does not matter.
bool IsKeyword(const std::string& word) {
    for (const char* k : kKeywords)
        if (word == k) return true;
    return false;
}

// Object-like macros that the C library, AVR's and Arduino's headers define, which an array
// of that name would be replaced by; and "main".
const char* const kTaken[] = {
    "main",     "NULL",        "EOF",          "BUFSIZ",       "FILENAME_MAX", "CHAR_BIT",
    "errno",    "stdin",       "stdout",       "stderr",       "TRUE",         "FALSE",
    "PROGMEM",  "PSTR",        "SP",           "SPH",          "SPL",          "SREG",
    "RAMEND",   "RAMSTART",    "FLASHEND",     "E2END",        "SPM_PAGESIZE", "HIGH",
    "LOW",      "INPUT",       "OUTPUT",       "INPUT_PULLUP", "LED_BUILTIN",  "PI",
    "HALF_PI",  "TWO_PI",      "DEG_TO_RAD",   "RAD_TO_DEG",   "EULER",        "LSBFIRST",
    "MSBFIRST", "CHANGE",      "FALLING",      "RISING",       "DEFAULT",      "EXTERNAL",
    "INTERNAL", "INTERNAL1V1", "INTERNAL2V56", "SERIAL",       "DISPLAY",      "BIN",
    "OCT",      "DEC",         "HEX",          "BYTE",         "SS",           "MOSI",
    "MISO",     "SCK",         "SDA",          "SCL",          "LED",          "BLACK",
    "WHITE",    "INVERSE",     "RX",           "TX",
};

bool AllOf(const std::string& text, size_t from, const char* set) {
    // Nothing left to test counts as a failure; otherwise a plain "A", "D" or "B" would pass as a
    // pin or binary macro.
    if (from >= text.size()) return false;
    return text.find_first_not_of(set, from) == std::string::npos;
}

// Pin, port and binary-constant macros come in families: A0.., D0.., B0..B11111111, PORTB,
// PINB, DDRB, PB0.
bool IsPlatformFamily(const std::string& w) {
    const size_t n = w.size();
    // At most two digits follow the letter: "A7" and "D13" match, "A100" does not.
    if ((w[0] == 'A' || w[0] == 'D') && n <= 3 && AllOf(w, 1, "0123456789")) return true;
    // One to eight binary digits follow the B, so "B101" matches and "B102" does not.
    if (w[0] == 'B' && n <= 9 && AllOf(w, 1, "01")) return true;
    const char* const ports = "ABCDEFGHJKL";
    for (const char* prefix : {"PORT", "PIN", "DDR"}) {
        const std::string p = prefix;
        // The length test allows exactly one letter after the prefix: "PORTB" matches, "PORTAL"
        // does not, and neither does "PORTI", whose last letter is not in the list.
        if (n == p.size() + 1 && w.compare(0, p.size(), p) == 0 &&
            std::string(ports).find(w.back()) != std::string::npos)
            return true;
    }
    // Port pins run from 0 to 7, so "PB7" is refused as a name and "PB8" is left alone.
    return n == 3 && w[0] == 'P' && std::string(ports).find(w[1]) != std::string::npos &&
           w[2] >= '0' && w[2] <= '7';
}

// CIdentifier asks this wider question; XbmName asks only IsKeyword, so an XBM may carry a name
// that a C header would have prefixed.
bool IsTaken(const std::string& word) {
    if (IsKeyword(word) || IsPlatformFamily(word)) return true;
    for (const char* t : kTaken)
        if (word == t) return true;
    return false;
}

bool AsciiAlnum(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// One character of a stem: a code point, or a byte that stands for itself.
struct StemChar {
    // A code point when byte is false, else the raw byte, which is then 0x80 or more.
    uint32_t value;
    // CIdentifier writes such a character with "x" before its hex digits, and a code point with
    // "u".
    bool byte;
};

// The stem's characters; a byte that begins no whole, shortest UTF-8 sequence of a scalar
// value is taken alone.
std::vector<StemChar> StemChars(const std::string& stem, NameText text) {
    std::vector<StemChar> chars;
    for (size_t i = 0; i < stem.size();) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        // ASCII reads the same in either encoding. Higher bytes of code page text are not decoded
        // here, so each one stands alone as a byte.
        if (c < 0x80 || text == NameText::CodePage) {
            chars.push_back({c, c >= 0x80});
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence. Zero marks a byte that cannot lead: a
        // continuation byte (0x80 to 0xBF) or anything from 0xF8 up.
        const size_t length = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        uint32_t value = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        // The bounds test must come before the loop, which reads stem[i + k] only while whole
        // holds; a sequence cut off by the end of the stem is never read past it.
        bool whole = length != 0 && i + length <= stem.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(stem[i + k]);
            whole = (t & 0xC0) == 0x80;
            // Each continuation byte adds six bits: 0xC3 0xA9 starts with 0x03 and becomes 0x03 <<
            // 6 | 0x29 = 0xE9.
            value = value << 6 | (t & 0x3Fu);
        }
        // The smallest value that needs this length. 0xC0 0xAF decodes to 0x2F, below 0x80, so the
        // pair is not accepted as a second spelling of "/". Surrogates and values above 0x10FFFF
        // are refused in the next test.
        const uint32_t least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        whole = whole && value >= least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (whole) {
            chars.push_back({value, false});
            i += length;
        } else {
            // Only the one bad byte is used up, so decoding resumes at the next byte, which may
            // begin a good sequence.
            chars.push_back({c, true});
            ++i;
        }
    }
    return chars;
}

std::string Hex(uint32_t value) {
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    // The body runs at least once, so zero gives "0" and not an empty string. Other values carry
    // no leading zeros: 0xE9 gives "e9".
    do {
        digits.insert(digits.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value);
    return digits;
}

// The encoders and AddToPictureSet test this before reading any bits, and the helpers below rely
// on it. The buffer may be longer than the picture needs; the surplus is not written.
bool ValidPicture(const PackedPicture& p) {
    return p.width > 0 && p.height > 0 &&
           p.bits.size() >= PackedRowBytes(p.width) * static_cast<size_t>(p.height);
}

bool White(const PackedPicture& p, int x, int y) {
    // The coordinates must lie inside the picture, as nothing is checked here. For x = 10 the
    // pixel is in the row's second byte, at bit 7 - 2 = 5.
    const size_t at = static_cast<size_t>(y) * PackedRowBytes(p.width) + static_cast<size_t>(x) / 8;
    return (p.bits[at] >> (7 - x % 8)) & 1;
}

// Each packed byte with its bits flipped (black set), and how many pixels it holds.
template <class Byte> void ForEachBlackByte(const PackedPicture& p, Byte emit) {
    const size_t rowBytes = PackedRowBytes(p.width);
    // For a width of 10 a row has two bytes and the last one holds 10 - 8 = 2 pixels; for a width
    // of 16 it holds 8.
    const int lastBits =
        p.width - 8 * static_cast<int>(rowBytes - 1); // pixels in a row's last byte
    for (int y = 0; y < p.height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            // The flip also turns the clear padding bits after a row's last pixel into set ones,
            // so emit must mask them off with the pixel count it is given.
            const uint8_t b = static_cast<uint8_t>(~p.bits[y * rowBytes + i]);
            emit(b, i + 1 == rowBytes ? lastBits : 8);
        }
}

uint8_t ReverseBits(uint8_t b) {
    uint8_t r = 0;
    // The lowest bit is taken first and pushed furthest up, so 0x01 becomes 0x80 and 0xC0 becomes
    // 0x03.
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r << 1 | ((b >> i) & 1));
    return r;
}

// Bytes as "0x..", ", " between them, twelve to a line, each line indented by indent.
void AppendHexList(std::string& text, const std::vector<uint8_t>& bytes, const char* indent,
                   const char* end) {
    static const char kHex[] = "0123456789abcdef";
    // The closing text goes out with the last byte in place of a separator, so the list has no
    // trailing comma. An empty list would write nothing at all, not even the closing text; the
    // callers pass pictures already checked to have at least one row.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 12 == 0) text += indent;
        text += "0x";
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
        if (i + 1 == bytes.size())
            text += end;
        else
            text += (i % 12 == 11) ? ",\n" : ", ";
    }
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

// The source must hold width * height pixels, row after row without padding. A side of zero or
// less gives back the picture before pixels is read, and ValidPicture then fails unless its
// default sides say otherwise.
PackedPicture PackPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    PackedPicture picture;
    if (width <= 0 || height <= 0) return picture;
    picture.width = width;
    picture.height = height;
    const size_t rowBytes = PackedRowBytes(width);
    // The loop below only sets bits, so everything must start clear. This also leaves the padding
    // at the end of each row at zero.
    picture.bits.assign(rowBytes * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* bits = picture.bits.data() + static_cast<size_t>(y) * rowBytes;
        // Any nonzero colour counts as white and only pure black stays clear; the top byte of the
        // pixel is ignored. The pixels should therefore be black or white already, since no
        // threshold is applied here.
        for (int32_t x = 0; x < width; ++x)
            if (row[x] & 0x00FFFFFFu) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return picture;
}

OutputFormat FormatForTarget(const std::string& target) {
    // The directories go first, so that a dot in a folder name is not taken for the start of an
    // extension.
    const std::string name = FileNameOf(target);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return OutputFormat::Bmp;
    // Only the text after the last dot counts, in any case: "a.b.XBM" is an XBM. No dot, or an
    // extension not listed here, falls back to Bmp.
    const std::string extension = LowerAscii(name.substr(dot + 1));
    if (extension == "xbm") return OutputFormat::Xbm;
    if (extension == "pbm") return OutputFormat::Pbm;
    if (extension == "h") return OutputFormat::CHeader;
    if (extension == "c") return OutputFormat::Lvgl;
    return OutputFormat::Bmp;
}

std::string XbmName(const std::string& target, NameText text) {
    const std::string name = FileNameOf(target);
    // Without a dot rfind gives npos and the whole name is kept. Only the last extension is
    // dropped, so "my-pic.v2.xbm" has the stem "my-pic.v2" and becomes "my_pic_v2".
    const std::string stem = name.substr(0, name.rfind('.'));
    std::string id;
    for (size_t i = 0; i < stem.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // Every replaced character becomes the same "_", so different files can share a name:
        // "a-b" and "a_b" both give "a_b". CIdentifier spells such characters out instead.
        id += keep ? stem[i] : '_';
        // The rest of a UTF-8 sequence is one character with its lead byte.
        if (text == NameText::Utf8 && c >= 0xC0)
            while (i + 1 < stem.size() && (static_cast<unsigned char>(stem[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    // An identifier may not be empty, start with a digit or be a keyword; "3d" becomes "_3d" and
    // an empty stem becomes "_".
    if (id.empty() || (id[0] >= '0' && id[0] <= '9') || IsKeyword(id)) id.insert(0, "_");
    return id;
}

// Letters and digits stay, and other characters are written as their hex value between
// underscores: "a-b.png" gives "a_u2d_b". The result is a usable C name for any target, but two
// targets can still share one, as "cat.png" and "cat.bmp" do.
std::string CIdentifier(const std::string& target, NameText text) {
    const std::string name = FileNameOf(target);
    const std::vector<StemChar> chars = StemChars(name.substr(0, name.rfind('.')), text);
    // A raw byte is never kept, even if its value looks like a letter; only decoded ASCII letters
    // and digits are.
    const auto kept = [&](size_t i) { return !chars[i].byte && AsciiAlnum(chars[i].value); };
    std::string id;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (kept(i)) {
            id += static_cast<char>(chars[i].value);
            continue;
        }
        // A single "_" between letters and digits stays; any other would make "__", lead the
        // name or read like the edge of a written character.
        if (!chars[i].byte && chars[i].value == '_' && i > 0 && kept(i - 1) &&
            (i + 1 == chars.size() || kept(i + 1))) {
            id += '_';
            continue;
        }
        // The underscore that closes one written character also opens the next, so "a--" gives
        // "a_u2d_u2d_" without a double underscore, which C++ reserves.
        if (id.empty() || id.back() != '_') id += '_';
        id += (chars[i].byte ? "x" : "u") + Hex(chars[i].value) + "_";
    }
    if (id.empty()) return "img";
    // The name already begins with "_", so the prefix brings none of its own: "-a" gives
    // "img_u2d_a".
    if (id[0] == '_') return "img" + id;
    // A leading digit or a name in use gets the prefix with its underscore: "3d" becomes "img_3d"
    // and "PI" becomes "img_PI".
    if ((id[0] >= '0' && id[0] <= '9') || IsTaken(id)) return "img_" + id;
    return id;
}

std::vector<uint8_t> EncodeXbm(const PackedPicture& picture, const std::string& name) {
    if (!ValidPicture(picture)) return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(PackedRowBytes(picture.width) * static_cast<size_t>(picture.height));
    ForEachBlackByte(picture, [&](uint8_t black, int pixels) {
        // XBM keeps the leftmost pixel in the lowest bit and sets bits for black, so the byte is
        // reversed first and the padding is then at the top. With 2 pixels the mask is 0x03, with
        // 8 it is 0xFF.
        bytes.push_back(static_cast<uint8_t>(ReverseBits(black) & ((1u << pixels) - 1)));
    });
    // The name is pasted in as it is, so it must already be a valid identifier, as XbmName makes
    // it.
    std::string text = "#define " + name + "_width " + std::to_string(picture.width) +
                       "\n#define " + name + "_height " + std::to_string(picture.height) +
                       "\nstatic unsigned char " + name + "_bits[] = {\n";
    AppendHexList(text, bytes, "   ", "};\n");
    return Bytes(text);
}

std::vector<uint8_t> EncodePbm(const PackedPicture& picture) {
    if (!ValidPicture(picture)) return {};
    // The binary form has exactly one whitespace byte between the height and the pixel data;
    // another one would be read as pixels.
    std::vector<uint8_t> out =
        Bytes("P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n");
    ForEachBlackByte(picture, [&](uint8_t black, int pixels) {
        // PBM also sets bits for black but keeps the leftmost pixel on top, so no reversal is
        // needed and the padding is at the bottom: 2 pixels give 0xFF00 >> 2 = 0x3FC0, whose low
        // byte is 0xC0.
        out.push_back(static_cast<uint8_t>(black & (0xFF00u >> pixels)));
    });
    return out;
}

namespace {

// The header's bytes in its layout.
std::vector<uint8_t> LaidOut(const PackedPicture& picture, HeaderLayout layout) {
    // Set bits stay white in all four layouts, unlike in XBM and PBM. The page layouts can differ
    // in length from the row ones: 10 x 3 pixels take 6 bytes in rows and 10 in pages.
    std::vector<uint8_t> bytes;
    const size_t size = PackedRowBytes(picture.width) * static_cast<size_t>(picture.height);
    if (layout == HeaderLayout::Rows || layout == HeaderLayout::RowsLsb) {
        // Copying stops at the picture's own size, because ValidPicture accepts a longer buffer.
        bytes.assign(picture.bits.begin(), picture.bits.begin() + static_cast<ptrdiff_t>(size));
        if (layout == HeaderLayout::RowsLsb)
            for (uint8_t& b : bytes) b = ReverseBits(b);
        return bytes;
    }
    const bool msbOnTop = layout == HeaderLayout::PagesMsb;
    // A page is a band of eight rows and each byte is one column of it, written left to right. A
    // height of 10 gives two pages.
    for (int page = 0; page * 8 < picture.height; ++page)
        for (int x = 0; x < picture.width; ++x) {
            unsigned b = 0;
            // The last page may be short: with 10 rows its second page reads only rows 8 and 9,
            // and the other six bits stay clear.
            for (int k = 0; k < 8 && page * 8 + k < picture.height; ++k)
                b |= static_cast<unsigned>(White(picture, x, page * 8 + k))
                     << (msbOnTop ? 7 - k : k);
            bytes.push_back(static_cast<uint8_t>(b));
        }
    return bytes;
}

std::string Side(int32_t side) {
    // A side that is not positive was not asked for and follows from the rest, so the note says
    // "auto".
    return side > 0 ? std::to_string(side) : "auto";
}

// The comment's text: everything that made the bytes, each only when set. A layout only for
// a header.
std::string NoteText(const PackedPicture& picture, const HeaderNote& note, const char* layout) {
    std::string file = FileNameOf(note.source);
    // A comment must not end inside a name.
    for (size_t at; (at = file.find("*/")) != std::string::npos;) file.replace(at, 2, "* /");
    std::string text = "/* ";
    if (!file.empty()) text += file + ", ";
    text += std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            ", dithering " + DitherModeName(note.options.mode) + ", threshold " +
            (note.automatic ? "auto (" + std::to_string(note.options.threshold) + ")"
                            : std::to_string(note.options.threshold));
    if (note.options.invert) text += ", inverted";
    // LVGL blocks pass a null layout, since the choice of layout applies only to headers.
    if (layout) text += std::string(", layout ") + layout;
    const PrepareOptions& prepare = note.prepare;
    if (prepare.backgroundGiven) {
        static const char kHex[] = "0123456789abcdef";
        std::string colour = "#";
        for (uint8_t c :
             {prepare.background.red, prepare.background.green, prepare.background.blue}) {
            colour += kHex[c >> 4];
            colour += kHex[c & 15];
        }
        text += ", background " + (prepare.background.window ? std::string("window") : colour);
    }
    if (prepare.size.width > 0 || prepare.size.height > 0) {
        static const char* const kFits[] = {"contain", "cover", "stretch", "none"};
        // The fit's numeric value is the index, so the table must keep the enum's order and grow
        // with it. The mirror table below depends on its enum in the same way.
        text += ", size " + Side(prepare.size.width) + " x " + Side(prepare.size.height) +
                ", fit " + kFits[static_cast<int>(prepare.fit)];
    }
    if (prepare.rotation != Rotation::R0)
        text += ", rotated " + std::to_string(90 * static_cast<int>(prepare.rotation));
    static const char* const kMirrors[] = {"", "horizontally", "vertically", "both ways"};
    if (prepare.mirror != Mirror::None)
        text += std::string(", mirrored ") + kMirrors[static_cast<int>(prepare.mirror)];
    if (prepare.tone.brightness != 0)
        text += ", brightness " + std::to_string(prepare.tone.brightness);
    if (prepare.tone.contrast != 0) text += ", contrast " + std::to_string(prepare.tone.contrast);
    if (prepare.tone.gammaHundredths != 100) {
        const int g = prepare.tone.gammaHundredths;
        // Two decimals are built from whole hundredths, and the tens digit is written even when it
        // is zero: 105 gives "1.05" and 220 gives "2.20".
        text += ", gamma " + std::to_string(g / 100) + "." + std::to_string(g % 100 / 10) +
                std::to_string(g % 10);
    }
    return text + " */\n";
}

// N_PROGMEM and N_UNUSED.
std::string StorageMacros(const std::string& n) {
    // The macro names carry the picture's name, so several generated headers can be included
    // together. On AVR the array goes to flash through PROGMEM; elsewhere that macro is empty. The
    // unused attribute keeps GCC and Clang from warning where a file includes the header but does
    // not use the array.
    return "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#define " + n +
           "_PROGMEM PROGMEM\n#else\n#define " + n + "_PROGMEM\n#endif\n#if defined(__GNUC__)\n" +
           "#define " + n + "_UNUSED __attribute__((unused))\n#else\n#define " + n +
           "_UNUSED\n#endif\n";
}

std::string HeaderBlock(const PackedPicture& picture, const std::string& n, HeaderLayout layout,
                        const HeaderNote& note) {
    // The storage macros must come ahead of the array that uses them. The include guard is left to
    // the callers, so that one guard can enclose several blocks.
    std::string text = NoteText(picture, note, HeaderLayoutName(layout)) + StorageMacros(n) +
                       "#define " + n + "_WIDTH " + std::to_string(picture.width) + "\n#define " +
                       n + "_HEIGHT " + std::to_string(picture.height) +
                       "\nstatic const unsigned char " + n + "[] " + n + "_PROGMEM " + n +
                       "_UNUSED = {\n";
    AppendHexList(text, LaidOut(picture, layout), "    ", "\n};\n");
    return text;
}

std::string HeaderGuardOpen(const std::string& n) {
    // The guard is built from the name, so two headers whose names are equal hide each other when
    // both are included.
    return "#ifndef " + n + "_H_INCLUDED\n#define " + n + "_H_INCLUDED\n\n";
}

const char kHeaderGuardClose[] = "\n#endif\n";

// As LVGL's own converter writes it, so that a project set up for its files takes these.
const char kLvglPreamble[] = "#if defined(LV_LVGL_H_INCLUDE_SIMPLE)\n#include \"lvgl.h\"\n#else\n"
                             "#include \"lvgl/lvgl.h\"\n#endif\n\n"
                             "#ifndef LV_ATTRIBUTE_MEM_ALIGN\n#define LV_ATTRIBUTE_MEM_ALIGN\n"
                             "#endif\n#ifndef LV_ATTRIBUTE_LARGE_CONST\n"
                             "#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n";

bool FitsLvgl(const PackedPicture& picture, LvglVersion version) {
    return picture.width <= LvglMaxSide(version) && picture.height <= LvglMaxSide(version);
}

std::string LvglBlock(const PackedPicture& picture, const std::string& n, LvglVersion version,
                      const HeaderNote& note) {
    const size_t rowBytes = PackedRowBytes(picture.width);
    const size_t size = rowBytes * static_cast<size_t>(picture.height);
    // The two palette entries take four bytes each, index 0 black and index 1 white. This matches
    // the packed bits, which therefore follow unflipped.
    std::string text = "\n" + NoteText(picture, note, nullptr) +
                       "const LV_ATTRIBUTE_MEM_ALIGN LV_ATTRIBUTE_LARGE_CONST uint8_t " + n +
                       "_map[] = {\n    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, /* "
                       "palette: black, white */\n";
    AppendHexList(text,
                  std::vector<uint8_t>(picture.bits.begin(),
                                       picture.bits.begin() + static_cast<ptrdiff_t>(size)),
                  "    ", "\n};\n\n");
    const std::string w = std::to_string(picture.width), h = std::to_string(picture.height);
    // The two versions differ in the descriptor's type and header fields; only version 9 takes a
    // magic value and the row stride in bytes.
    if (version == LvglVersion::V9)
        text += "const lv_image_dsc_t " + n +
                " = {\n    .header.magic = LV_IMAGE_HEADER_MAGIC,\n"
                "    .header.cf = LV_COLOR_FORMAT_I1,\n    .header.flags = 0,\n"
                "    .header.w = " +
                w + ",\n    .header.h = " + h +
                ",\n    .header.stride = " + std::to_string(rowBytes) + ",\n";
    else
        text += "const lv_img_dsc_t " + n +
                " = {\n    .header.cf = LV_IMG_CF_INDEXED_1BIT,\n    .header.always_zero = 0,\n"
                "    .header.reserved = 0,\n    .header.w = " +
                w + ",\n    .header.h = " + h + ",\n";
    // The size counts the 8 palette bytes too: a 16 x 2 picture has 2 bytes a row, 4 in all, and a
    // data_size of 12.
    return text + "    .data_size = " + std::to_string(8 + size) + ",\n    .data = " + n +
           "_map,\n};\n";
}

std::string NumberList(const std::vector<int32_t>& values) {
    std::string text;
    // The caller writes the opening brace and this text closes it. Twelve values go on a line and
    // the last has no comma.
    for (size_t i = 0; i < values.size(); ++i)
        text += (i % 12 == 0 ? "\n    " : " ") + std::to_string(values[i]) +
                (i + 1 < values.size() ? "," : "");
    return text + "\n};\n";
}

} // namespace

std::vector<uint8_t> EncodeCHeader(const PackedPicture& picture, const std::string& name,
                                   HeaderLayout layout, const HeaderNote& note) {
    if (!ValidPicture(picture)) return {};
    return Bytes(HeaderGuardOpen(name) + HeaderBlock(picture, name, layout, note) +
                 kHeaderGuardClose);
}

int32_t LvglMaxSide(LvglVersion version) {
    // The descriptor's header holds each side in 11 bits (LVGL 8) or 16 bits (LVGL 9).
    return version == LvglVersion::V8 ? 2047 : 65535;
}

std::vector<uint8_t> EncodeLvgl(const PackedPicture& picture, const std::string& name,
                                LvglVersion version, const HeaderNote& note) {
    // The side limit is tested before any text is built, so a picture too large for the version
    // gives an empty result, not a truncated descriptor.
    if (!ValidPicture(picture) || !FitsLvgl(picture, version)) return {};
    return Bytes(kLvglPreamble + LvglBlock(picture, name, version, note));
}

const char* HeaderLayoutName(HeaderLayout layout) {
    switch (layout) {
    case HeaderLayout::RowsLsb: return "rows-lsb";
    case HeaderLayout::Pages: return "pages";
    case HeaderLayout::PagesMsb: return "pages-msb";
    case HeaderLayout::Rows: break;
    }
    return "rows";
}

PictureSet StartPictureSet(OutputFormat format, const std::string& target,
                           const EncodeChoices& choices) {
    PictureSet set;
    // A set exists only as LVGL source or as a C header, so any other format asked for becomes a
    // header.
    set.format = format == OutputFormat::Lvgl ? OutputFormat::Lvgl : OutputFormat::CHeader;
    set.choices = choices;
    set.name = CIdentifier(target, choices.names);
    return set;
}

// All refusals come before the first change, so after false the set is as it was and more pictures
// can still be added.
bool AddToPictureSet(PictureSet& set, const PackedPicture& picture, const HeaderNote& note) {
    if (!ValidPicture(picture)) return false;
    const bool lvgl = set.format == OutputFormat::Lvgl;
    if (lvgl && !FitsLvgl(picture, set.choices.lvgl)) return false;
    // The picture is named after its own source, while the set's name comes from the target and is
    // used for the shared tables.
    const std::string n = CIdentifier(note.source, set.choices.names);
    // Two arrays of one name would not compile together. The extension is not part of the name, so
    // "cat.png" and "cat.bmp" clash and the second is refused.
    for (const std::string& taken : set.names)
        if (taken == n) return false;
    // An LVGL block starts with its own blank line; a header block does not, so one is put before
    // each block but the first.
    const std::string block =
        lvgl ? LvglBlock(picture, n, set.choices.lvgl, note)
             : (set.names.empty() ? "" : "\n") + HeaderBlock(picture, n, set.choices.layout, note);
    set.text += block;
    // The names and both lists of sides grow together, so entry i describes the same picture in
    // each of the tables FinishPictureSet writes.
    set.names.push_back(n);
    set.widths.push_back(picture.width);
    set.heights.push_back(picture.height);
    return true;
}

std::vector<uint8_t> FinishPictureSet(const PictureSet& set) {
    // An empty set gives an empty result, because C allows no empty initializer lists of this kind
    // in the tables.
    if (set.names.empty()) return {};
    const std::string& t = set.name;
    const std::string count = std::to_string(set.names.size());
    std::string images;
    // Six entries go on a line. LVGL entries are descriptors and need "&" to become pointers;
    // header entries are arrays, which turn into pointers by themselves.
    for (size_t i = 0; i < set.names.size(); ++i)
        images += (i % 6 == 0 ? "\n    " : " ") +
                  std::string(set.format == OutputFormat::Lvgl ? "&" : "") + set.names[i] +
                  (i + 1 < set.names.size() ? "," : "");
    images += "\n};\n";
    if (set.format == OutputFormat::Lvgl) {
        const char* dsc = set.choices.lvgl == LvglVersion::V9 ? "lv_image_dsc_t" : "lv_img_dsc_t";
        // The LVGL result is a source file, so it has no include guard, and the preamble comes
        // once ahead of all blocks.
        return Bytes(kLvglPreamble + set.text + "\nconst unsigned int " + t + "_count = " + count +
                     ";\nconst " + dsc + " *const " + t + "_images[] = {" + images +
                     "const unsigned int " + t + "_widths[] = {" + NumberList(set.widths) +
                     "const unsigned int " + t + "_heights[] = {" + NumberList(set.heights));
    }
    bool named = false; // a picture named as the target has its macros already
    for (const std::string& n : set.names) named = named || n == t;
    // On AVR the pointer table lies in flash with the arrays and must be read with the pgm_read
    // functions, while the widths and heights carry no PROGMEM and are read as ordinary data.
    return Bytes(HeaderGuardOpen(t) + set.text + "\n" + (named ? "" : StorageMacros(t)) +
                 "#define " + t + "_count " + count + "\nstatic const unsigned char *const " + t +
                 "_images[] " + t + "_PROGMEM " + t + "_UNUSED = {" + images +
                 "static const unsigned int " + t + "_widths[] " + t + "_UNUSED = {" +
                 NumberList(set.widths) + "static const unsigned int " + t + "_heights[] " + t +
                 "_UNUSED = {" + NumberList(set.heights) + kHeaderGuardClose);
}

const char* DitherModeName(DitherMode mode) {
    switch (mode) {
    case DitherMode::FloydSteinberg: return "floyd-steinberg";
    case DitherMode::Atkinson: return "atkinson";
    case DitherMode::Ordered: return "ordered";
    case DitherMode::None: break;
    }
    return "none";
}

std::vector<uint8_t> EncodeFormat(OutputFormat format, const PackedPicture& picture,
                                  const std::string& target, const EncodeChoices& choices,
                                  const HeaderNote& note) {
    // XBM is handled ahead of the switch because it has its own naming rule; its case below only
    // breaks.
    if (format == OutputFormat::Xbm) return EncodeXbm(picture, XbmName(target, choices.names));
    const std::string name = CIdentifier(target, choices.names);
    switch (format) {
    case OutputFormat::Xbm: break;
    case OutputFormat::Pbm: return EncodePbm(picture);
    case OutputFormat::CHeader: return EncodeCHeader(picture, name, choices.layout, note);
    case OutputFormat::Lvgl: return EncodeLvgl(picture, name, choices.lvgl, note);
    case OutputFormat::Bmp: break;
    }
    // Bmp is not encoded here and ends in an empty result, the same as a refused picture, so
    // callers must handle Bmp before relying on emptiness as failure.
    return {};
}
