#include "core/markup.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

std::vector<ColorEntry> ColorTable;

namespace {

// The built-in colours. Index 0 selects the automatic colour (the control's text colour) and
// is never written into the document's colour table.
const ColorEntry kBuiltInColors[] = {
    {"Black", ";\\red0\\green0\\blue0"},        {"Maroon", ";\\red128\\green0\\blue0"},
    {"Green", ";\\red0\\green128\\blue0"},      {"Olive", ";\\red128\\green128\\blue0"},
    {"Navy", ";\\red0\\green0\\blue128"},       {"Purple", ";\\red128\\green0\\blue128"},
    {"Teal", ";\\red0\\green128\\blue128"},     {"Grey", ";\\red128\\green128\\blue128"},
    {"Silver", ";\\red192\\green192\\blue192"}, {"Red", ";\\red255\\green0\\blue0"},
    {"Lime", ";\\red0\\green255\\blue0"},       {"Yellow", ";\\red255\\green255\\blue0"},
    {"Blue", ";\\red0\\green0\\blue255"},       {"Fuchsia", ";\\red255\\green0\\blue255"},
    {"Aqua", ";\\red0\\green255\\blue255"},     {"White", ";\\red255\\green255\\blue255"},
};

const char kCrLf[] = "\r\n";

// The fixed font table; the last entry's second brace closes the table.
const char* const kFontTableEntries[] = {
    "{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}",
    "{\\f1\\fnil\\fcharset0 Times New Roman;}",
    "{\\f2\\fmodern\\fprq1\\fcharset0 Andale Mono;}",
    "{\\f3\\fmodern\\fprq1\\fcharset0 Lucida CONSOLE;}",
    "{\\f4\\froman\\fprq2\\fcharset0 Georgia;}",
    "{\\f5\\fnil\\fcharset0 Open Sans;}}",
};

// Code page 1252 upper case, one byte for one byte, so that positions in the upper-cased copy
// are positions in the original.
char UpperCase1252(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
        u = static_cast<unsigned char>(u - 0x20);
    } else if (u == 0x9A || u == 0x9C || u == 0x9E) { // s caron, oe ligature, z caron
        u = static_cast<unsigned char>(u - 0x10);
    } else if (u == 0xFF) { // y diaeresis
        u = 0x9F;
    }
    return static_cast<char>(u);
}

std::string UpperCase(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = UpperCase1252(c);
    return upper;
}

// The font code that a font tag's letter selects; letters not in the table select Times.
const char* FontCode(char letter) {
    switch (UpperCase1252(letter)) {
    case 'C': return "\\f0 ";
    case 'T': return "\\f1 ";
    case 'A': return "\\f2 ";
    case 'L': return "\\f3 ";
    case 'G': return "\\f4 ";
    case 'O': return "\\f5 ";
    default: return "\\f1 ";
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number (optional sign, digits, optional fraction, optional exponent) at the
// start of `text` after any leading blanks, up to the first character that cannot continue it.
// No number gives 0.
double ReadNumber(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::size_t pos = start;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissa = pos;
    std::size_t digits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) ++digits;
    }
    if (digits == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
            pos = exponent;
            while (pos < text.size() && IsDigit(text[pos])) ++pos;
        }
    }
    // from_chars takes no leading '+'; the sign was consumed above and is applied here.
    double value = 0;
    const char* first = text.data() + mantissa;
    const char* last = text.data() + pos;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // A number too large or too small for a double is far outside the usable font sizes
    // either way; 0 deletes the tag just as a huge size would.
    if (read.ec != std::errc()) value = 0;
    return negative ? -value : value;
}

// Replacement of one font tag "[FONT:" letter "," size "]": the font code and the size in
// half-points, or nothing when the size, rounded halves to even, lies outside 7..72.
std::string FontTagReplacement(const std::string& tag) {
    const double size = std::nearbyint(tag.size() > 8 ? ReadNumber(tag.substr(8)) : 0.0);
    if (!(size >= 7 && size <= 72)) return std::string();
    const char letter = tag.size() > 6 ? tag[6] : ']';
    return FontCode(letter) + std::string("\\fs") + std::to_string(static_cast<int>(size) * 2) +
           " ";
}

// Replacement of one highlight tag "[H:" name "]": "{\highlight" and the colour's index, or
// nothing when no colour has that name.
std::string HighlightTagReplacement(const std::string& tag) {
    const std::string name = UpperCase(tag.substr(3, tag.size() - 4));
    for (std::size_t i = 0; i < ColorTable.size(); ++i) {
        if (UpperCase(ColorTable[i].Name) == name) return "{\\highlight" + std::to_string(i);
    }
    return std::string();
}

// The document being translated and its upper-cased copy, in which tags are searched.
struct Document {
    std::string Text;
    std::string Upper;
};

// One translation pass: finds the tag (given in upper case) in any mix of letter cases and
// replaces every copy of the text found, until no copy is left. A tag whose text runs to a
// closing bracket (`toBracket`) is taken up to the first "]" at or after its start.
// Every replacement is free of "[", and each round removes at least one, so the loop ends.
template <typename Replace>
void RunPass(Document& document, const std::string& upperTag, bool toBracket, Replace replace) {
    for (;;) {
        const std::size_t at = document.Upper.find(upperTag);
        if (at == std::string::npos) return;
        std::size_t length = upperTag.size();
        if (toBracket) {
            const std::size_t close = document.Text.find(']', at);
            // No "]" after this tag means none after any later one either: leave them all.
            if (close == std::string::npos) return;
            length = close - at + 1;
        }
        const std::string found = document.Text.substr(at, length);
        document.Text = ReplaceAll(document.Text, found, replace(found));
        document.Upper = UpperCase(document.Text);
    }
}

void RunFixedPass(Document& document, const std::string& upperTag, const std::string& replacement) {
    RunPass(document, upperTag, false, [&](const std::string&) { return replacement; });
}

} // namespace

void AddColor(const std::string& name, std::int32_t red, std::int32_t green, std::int32_t blue) {
    if (ColorTable.empty()) ColorTable.assign(std::begin(kBuiltInColors), std::end(kBuiltInColors));
    if (name.empty()) return;
    ColorTable.push_back({name, ";\\red" + std::to_string(red) + "\\green" + std::to_string(green) +
                                    "\\blue" + std::to_string(blue)});
}

std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement) {
    if (search.empty()) return text;
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(search, from);
        if (at == std::string::npos) break;
        result.append(text, from, at - from);
        result += replacement;
        from = at + search.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string MarkupToRtf(const std::string& markup) {
    AddColor("", 0, 0, 0);

    std::string text = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033";
    text += kCrLf;
    text += "{\\fonttbl";
    for (const char* entry : kFontTableEntries) {
        text += entry;
        text += kCrLf;
    }
    text += "{\\colortbl ";
    text += kCrLf;
    for (std::size_t i = 1; i < ColorTable.size(); ++i) {
        text += ColorTable[i].Entry;
        if (i + 1 == ColorTable.size()) text += ";}";
        text += kCrLf;
    }
    text += "\\cf1\\f0\\fs11 ";
    text += kCrLf;
    text += ReplaceAll(markup, "\\", "\\\\");
    text += "} ";

    Document document{ReplaceAll(text, "[*]", "\x07 "), std::string()};
    document.Upper = UpperCase(document.Text);
    RunPass(document, "[FONT:", true, FontTagReplacement);
    for (std::size_t i = 0; i < ColorTable.size(); ++i) {
        RunFixedPass(document, "[" + UpperCase(ColorTable[i].Name) + "]",
                     "\\cf" + std::to_string(i) + " ");
    }
    // The fixed tags around the highlight tag, each pass in this order.
    static const char* const kStyleTags[][2] = {
        {"[B]", "\\b "},   {"[/B]", "\\b0 "}, {"[I]", "\\i "},
        {"[/I]", "\\i0 "}, {"[U]", "\\ul "},  {"[/U]", "\\ul0 "},
    };
    static const char* const kLayoutTags[][2] = {
        {"[/H]", "}"},       {"[C]", "\\pard\\qc "}, {"[R]", "\\pard\\qr "},
        {"[L]", "\\pard "},  {"[J]", "\\pard\\qj "}, {"[EOL]", "\\line "},
        {"[EOP]", "\\par "}, {"[EO\xA7]", "\\par "}, {"[NP]", "\\page "},
    };
    for (const auto& tag : kStyleTags) RunFixedPass(document, tag[0], tag[1]);
    RunPass(document, "[H:", true, HighlightTagReplacement);
    for (const auto& tag : kLayoutTags) RunFixedPass(document, tag[0], tag[1]);
    return document.Text;
}

std::string SevenBitRtf(const std::string& rtf) {
    static const char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(rtf.size());
    for (const char c : rtf) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            result += c;
        } else {
            result += "\\'";
            result += kHex[u >> 4];
            result += kHex[u & 0xF];
        }
    }
    return result;
}
