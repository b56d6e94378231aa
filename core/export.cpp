#include "core/export.h"

namespace {

// The file name: the text after the last "\" or "/".
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

bool IsKeyword(const std::string& word) {
    for (const char* k : kKeywords)
        if (word == k) return true;
    return false;
}

bool ValidPicture(const PackedPicture& p) {
    return p.width > 0 && p.height > 0 &&
           p.bits.size() >= PackedRowBytes(p.width) * static_cast<size_t>(p.height);
}

bool White(const PackedPicture& p, int x, int y) {
    const size_t at = static_cast<size_t>(y) * PackedRowBytes(p.width) + static_cast<size_t>(x) / 8;
    return (p.bits[at] >> (7 - x % 8)) & 1;
}

// Each packed byte with its bits flipped (black set), and how many pixels it holds.
template <class Byte> void ForEachBlackByte(const PackedPicture& p, Byte emit) {
    const size_t rowBytes = PackedRowBytes(p.width);
    const int lastBits =
        p.width - 8 * static_cast<int>(rowBytes - 1); // pixels in a row's last byte
    for (int y = 0; y < p.height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint8_t b = static_cast<uint8_t>(~p.bits[y * rowBytes + i]);
            emit(b, i + 1 == rowBytes ? lastBits : 8);
        }
}

uint8_t ReverseBits(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r << 1 | ((b >> i) & 1));
    return r;
}

// Bytes as "0x..", ", " between them, twelve to a line, each line indented by indent.
void AppendHexList(std::string& text, const std::vector<uint8_t>& bytes, const char* indent,
                   const char* end) {
    static const char kHex[] = "0123456789abcdef";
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

PackedPicture PackPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    PackedPicture picture;
    if (width <= 0 || height <= 0) return picture;
    picture.width = width;
    picture.height = height;
    const size_t rowBytes = PackedRowBytes(width);
    picture.bits.assign(rowBytes * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* bits = picture.bits.data() + static_cast<size_t>(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x)
            if (row[x] & 0x00FFFFFFu) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return picture;
}

OutputFormat FormatForTarget(const std::string& target) {
    const std::string name = FileNameOf(target);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return OutputFormat::Bmp;
    const std::string extension = LowerAscii(name.substr(dot + 1));
    if (extension == "xbm") return OutputFormat::Xbm;
    if (extension == "pbm") return OutputFormat::Pbm;
    if (extension == "h") return OutputFormat::CHeader;
    return OutputFormat::Bmp;
}

std::string CIdentifier(const std::string& target, bool utf8) {
    const std::string name = FileNameOf(target);
    const std::string stem = name.substr(0, name.rfind('.'));
    std::string id;
    for (size_t i = 0; i < stem.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        id += keep ? stem[i] : '_';
        // The rest of a UTF-8 sequence is one character with its lead byte.
        if (utf8 && c >= 0xC0)
            while (i + 1 < stem.size() && (static_cast<unsigned char>(stem[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    if (id.empty() || (id[0] >= '0' && id[0] <= '9') || IsKeyword(id)) id.insert(0, "_");
    return id;
}

std::vector<uint8_t> EncodeXbm(const PackedPicture& picture, const std::string& name) {
    if (!ValidPicture(picture)) return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(PackedRowBytes(picture.width) * static_cast<size_t>(picture.height));
    ForEachBlackByte(picture, [&](uint8_t black, int pixels) {
        bytes.push_back(static_cast<uint8_t>(ReverseBits(black) & ((1u << pixels) - 1)));
    });
    std::string text = "#define " + name + "_width " + std::to_string(picture.width) +
                       "\n#define " + name + "_height " + std::to_string(picture.height) +
                       "\nstatic unsigned char " + name + "_bits[] = {\n";
    AppendHexList(text, bytes, "   ", "};\n");
    return Bytes(text);
}

std::vector<uint8_t> EncodePbm(const PackedPicture& picture) {
    if (!ValidPicture(picture)) return {};
    std::vector<uint8_t> out =
        Bytes("P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n");
    ForEachBlackByte(picture, [&](uint8_t black, int pixels) {
        out.push_back(static_cast<uint8_t>(black & (0xFF00u >> pixels)));
    });
    return out;
}

std::vector<uint8_t> EncodeCHeader(const PackedPicture& picture, const std::string& name,
                                   HeaderLayout layout, const HeaderNote& note) {
    if (!ValidPicture(picture)) return {};
    std::vector<uint8_t> bytes;
    if (layout == HeaderLayout::Rows) {
        bytes.assign(picture.bits.begin(),
                     picture.bits.begin() +
                         static_cast<ptrdiff_t>(PackedRowBytes(picture.width) *
                                                static_cast<size_t>(picture.height)));
    } else {
        for (int page = 0; page * 8 < picture.height; ++page)
            for (int x = 0; x < picture.width; ++x) {
                unsigned b = 0;
                for (int k = 0; k < 8 && page * 8 + k < picture.height; ++k)
                    b |= static_cast<unsigned>(White(picture, x, page * 8 + k)) << k;
                bytes.push_back(static_cast<uint8_t>(b));
            }
    }
    const std::string file = FileNameOf(note.source);
    std::string text = "/* ";
    if (!file.empty()) text += file + ", ";
    text += std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            ", dithering " + DitherModeName(note.options.mode) +
            (note.options.invert ? ", inverted" : "") + ", threshold " +
            std::to_string(note.options.threshold) + " */\n";
    text += "#define " + name + "_WIDTH " + std::to_string(picture.width) + "\n#define " + name +
            "_HEIGHT " + std::to_string(picture.height) + "\nconst unsigned char " + name +
            "[] = {\n";
    AppendHexList(text, bytes, "    ", "\n};\n");
    return Bytes(text);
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
                                  const std::string& target, bool utf8, HeaderLayout layout,
                                  const HeaderNote& note) {
    switch (format) {
    case OutputFormat::Xbm: return EncodeXbm(picture, CIdentifier(target, utf8));
    case OutputFormat::Pbm: return EncodePbm(picture);
    case OutputFormat::CHeader:
        return EncodeCHeader(picture, CIdentifier(target, utf8), layout, note);
    case OutputFormat::Bmp:
    case OutputFormat::Lvgl: break; // not yet written: no target chooses it
    }
    return {};
}
