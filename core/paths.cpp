#include "core/paths.h"

#include "core/text.h"

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offset of character number index (0-based), or text.size() past the end.
size_t OffsetOfChar(const std::string& text, size_t index, bool utf8) {
    if (!utf8) return index < text.size() ? index : text.size();
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (chars == index) return i;
        ++chars;
    }
    return text.size();
}

} // namespace

size_t CharCount(const std::string& text, bool utf8) {
    if (!utf8) return text.size();
    size_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string ShortenPath(const std::string& text, bool utf8) {
    const size_t n = CharCount(text, utf8);
    if (n <= 70) return text;
    const size_t headEnd = OffsetOfChar(text, 34, utf8);
    const size_t tailStart = OffsetOfChar(text, n - 34, utf8);
    return text.substr(0, headEnd) + "..." + text.substr(tailStart);
}

std::string TargetName(const std::string& source) {
    const size_t folderEnd = source.find_last_of("\\/");
    const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    const size_t dot = source.rfind('.');
    const bool dotInName = dot != std::string::npos && dot >= nameStart;
    return (dotInName ? source.substr(0, dot) : source) + "_1bpp.bmp";
}

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string WritableName(const std::string& target, bool utf8) {
    std::string name = TrimBlanks(target);
    // Windows drops the dots and blanks that end a name ("x.h." and "x.h . " are the file
    // x.h): that is the file written, so its name is the one the format and the length go by.
    // A "\\?\" name reaches the file system as written, dots and all.
    if (name.rfind("\\\\?\\", 0) != 0) {
        const size_t last = name.find_last_not_of(". ");
        name.erase(last == std::string::npos ? 0 : last + 1);
    }
    // Nothing left of the file name ("pics\.", "..."): a folder, never a file to write.
    const bool noFileName = name.empty() || name.find_last_of("\\/:") == name.size() - 1;
    if (noFileName || CharCount(name, utf8) > kMaxPathChars || !NameCarriedWhole(name, utf8))
        name.clear();
    return name;
}

namespace {

size_t TemporaryChars(size_t targetNameChars) {
    return targetNameChars < kTemporaryMinChars   ? kTemporaryMinChars
           : targetNameChars > kTemporaryMaxChars ? kTemporaryMaxChars
                                                  : targetNameChars;
}

} // namespace

uint64_t TemporaryNameCount(size_t targetNameChars) {
    uint64_t count = 1;
    for (size_t i = 1; i < TemporaryChars(targetNameChars); ++i) count *= 36;
    return count; // at most 36^11, well inside 64 bits
}

std::string TemporaryFileName(size_t targetNameChars, uint64_t start, uint64_t attempt) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const size_t chars = TemporaryChars(targetNameChars);
    uint64_t n = (start % TemporaryNameCount(targetNameChars) + attempt) %
                 TemporaryNameCount(targetNameChars);
    std::string name(chars, '0');
    name[0] = '~';
    for (size_t i = chars - 1; i > 0; --i, n /= 36) name[i] = kDigits[n % 36];
    return name;
}

std::u16string NtPathOf(const std::u16string& fullPath) {
    const std::u16string nt = u"\\??\\";
    if (fullPath.rfind(u"\\\\?\\", 0) == 0 || fullPath.rfind(u"\\\\.\\", 0) == 0)
        return nt + fullPath.substr(4);
    if (fullPath.rfind(u"\\\\", 0) == 0) return nt + u"UNC\\" + fullPath.substr(2);
    return nt + fullPath;
}

std::string VisibleName(const std::string& name, bool utf8) {
    std::string shown;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            shown += '?';
        } else if (utf8 && c == 0xC2 && i + 1 < name.size() &&
                   static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            shown += '?'; // U+0080..U+009F, two bytes
            ++i;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}
