#include "core/name_patterns.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Units of the character that begins at i: 2 for a surrogate pair, else 1.
size_t CharacterUnits(const std::u16string& text, size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

std::u16string Folded(const std::u16string& text) {
    std::u16string folded = text;
    for (char16_t& unit : folded) unit = FoldCase(unit);
    return folded;
}

// A name read as the threshold of a console run, an option or the clipboard word.
bool ReadAsOtherThanAName(const std::u16string& name) {
    return (!name.empty() && name[0] == u'-') || name == u"CLIPBOARD";
}

} // namespace

size_t FileNameStart(const std::u16string& name) {
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) return slash + 1;
    return name.size() >= 2 && name[1] == u':' ? 2 : 0;
}

bool IsNamePattern(const std::u16string& name) {
    return name.find_first_of(u"*?", FileNameStart(name)) != std::u16string::npos;
}

char16_t FoldCase(char16_t c) {
    const auto shifted = [c](int by) { return static_cast<char16_t>(c - by); };
    if (c < 0x80) return c >= u'a' && c <= u'z' ? shifted(32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return shifted(32);
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of upper then lower case, the odd one lower, except in the
    // two runs where the even one is; the dotless i, kra and n preceded by an apostrophe have
    // no pair.
    if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138 && c != 0x149) {
        const bool evenLower = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        return (c % 2 == 0) == evenLower ? shifted(1) : c;
    }
    if (c == 0x3C2) return 0x3A3; // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return shifted(32);
    if (c >= 0x430 && c <= 0x44F) return shifted(32);
    if (c >= 0x450 && c <= 0x45F) return shifted(80);
    return c;
}

bool MatchesPattern(const std::u16string& pattern, const std::u16string& name) {
    size_t p = 0, n = 0;
    // The last "*" seen and where in the name its run now ends: on a mismatch that run
    // takes one more character and matching goes on after the "*".
    size_t star = std::u16string::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            ++p;
            n += CharacterUnits(name, n);
        } else if (p < pattern.size() && FoldCase(pattern[p]) == FoldCase(name[n])) {
            ++p;
            ++n;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            starName += CharacterUnits(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

bool PatternMayList(const FolderEntry& entry) {
    constexpr uint32_t kNotListed = attribute::Hidden | attribute::System | attribute::Directory;
    return (entry.attributes & kNotListed) == 0 && entry.name != u"." && entry.name != u"..";
}

bool NameOrderBefore(const std::u16string& a, const std::u16string& b) {
    const std::u16string foldedA = Folded(a), foldedB = Folded(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

std::vector<std::u16string> PatternMatches(const std::u16string& pattern,
                                           const FolderLister& list) {
    const size_t start = FileNameStart(pattern);
    const std::u16string folder = pattern.substr(0, start);
    const std::u16string filePattern = pattern.substr(start);
    std::vector<std::u16string> found;
    for (const FolderEntry& entry : list(folder))
        if (PatternMayList(entry) && MatchesPattern(filePattern, entry.name))
            found.push_back(entry.name);
    std::sort(found.begin(), found.end(), NameOrderBefore);
    for (std::u16string& name : found) {
        name = folder + name;
        if (ReadAsOtherThanAName(name)) name = u".\\" + name;
    }
    return found;
}

std::vector<std::u16string> ExpandPatterns(const std::vector<std::u16string>& arguments,
                                           const FolderLister& list) {
    // The console run's rule (a name after the first beginning with "-"), on the arguments
    // as typed, so that no name a pattern finds can change the run mode.
    const bool consoleRun =
        std::any_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                    [](const std::u16string& a) { return !a.empty() && a[0] == u'-'; });
    std::vector<std::u16string> expanded;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        std::vector<std::u16string> found;
        if ((i == 0 || !consoleRun) && IsNamePattern(argument))
            found = PatternMatches(argument, list);
        if (found.empty() || (consoleRun && found.size() > 1))
            expanded.push_back(argument);
        else
            expanded.insert(expanded.end(), found.begin(), found.end());
    }
    return expanded;
}
