/*
 * Converts UTF-16 to UTF-8 and checks whether a name survives the trip. Both public conversions
 * run Convert, which joins surrogate pairs and passes each code point to AppendUtf8; they differ
 * only in what becomes of an unpaired surrogate. NameCarriedWhole later walks the bytes with
 * SequenceLength, which refuses the surrogates that a name conversion kept.
 */
#include "core/text.h"

namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // A kept surrogate also comes through here: U+D800 becomes ED A0 80, which SequenceLength
        // decodes and then refuses by its value.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// keepUnpaired: an unpaired surrogate is written as itself, otherwise as U+FFFD.
std::string Convert(const std::u16string& text, bool keepUnpaired) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i
            // skips the low half, which would otherwise be converted again as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF && !keepUnpaired) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
size_t SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t c, least;
    // least is the smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is not read past it.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string Utf16ToUtf8(const std::u16string& text) {
    return Convert(text, false);
}

std::string Utf16NameToUtf8(const std::u16string& name) {
    return Convert(name, true);
}

bool NameCarriedWhole(const std::string& name, bool utf8) {
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20) return false;
        if (!utf8) {
            ++i;
            continue;
        }
        const size_t length = SequenceLength(name, i);
        // A length of 0 has to end the walk here, as i would no longer advance.
        if (length == 0) return false;
        i += length;
    }
    return true;
}
