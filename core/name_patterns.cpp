#include "core/name_patterns.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Letter case as Windows ignores it in names: the upper case of its own case table, the one
// CompareStringOrdinal applies with case ignored, for every unit up to U+04FF. Each run
// folds first..last (or every other unit from first) by adding offset. Units that table
// keeps as they are stay themselves, even where the letter has an upper case elsewhere: the
// micro sign, the final sigma, the dotless i, the long s, the sharp s.
struct FoldRun {
    char16_t first, last;
    bool everyOther;
    int32_t offset;
};
constexpr char16_t kLastFolded = 0x4FF;
// clang-format off
constexpr FoldRun kFoldRuns[] = {
    // Latin-1
    {0xE0, 0xF6, false, -32}, {0xF8, 0xFE, false, -32}, {0xFF, 0xFF, false, 121},
    // Latin Extended-A: pairs of upper then lower case
    {0x101, 0x12F, true, -1}, {0x133, 0x137, true, -1}, {0x13A, 0x148, true, -1},
    {0x14B, 0x177, true, -1}, {0x17A, 0x17E, true, -1},
    // Latin Extended-B
    {0x180, 0x180, false, 195}, {0x183, 0x185, true, -1}, {0x188, 0x188, false, -1},
    {0x18C, 0x18C, false, -1}, {0x192, 0x192, false, -1}, {0x195, 0x195, false, 97},
    {0x199, 0x199, false, -1}, {0x19A, 0x19A, false, 163}, {0x19E, 0x19E, false, 130},
    {0x1A1, 0x1A5, true, -1}, {0x1A8, 0x1A8, false, -1}, {0x1AD, 0x1AD, false, -1},
    {0x1B0, 0x1B0, false, -1}, {0x1B4, 0x1B6, true, -1}, {0x1B9, 0x1B9, false, -1},
    {0x1BD, 0x1BD, false, -1}, {0x1BF, 0x1BF, false, 56}, {0x1C6, 0x1C6, false, -2},
    {0x1C9, 0x1C9, false, -2}, {0x1CC, 0x1CC, false, -2}, {0x1CE, 0x1DC, true, -1},
    {0x1DD, 0x1DD, false, -79}, {0x1DF, 0x1EF, true, -1}, {0x1F3, 0x1F3, false, -2},
    {0x1F5, 0x1F5, false, -1}, {0x1F9, 0x21F, true, -1}, {0x223, 0x233, true, -1},
    {0x23C, 0x23C, false, -1}, {0x23F, 0x240, false, 10815}, {0x242, 0x242, false, -1},
    {0x247, 0x24F, true, -1},
    // IPA: upper cases in Latin Extended-B, -C and -D
    {0x250, 0x250, false, 10783}, {0x251, 0x251, false, 10780}, {0x252, 0x252, false, 10782},
    {0x253, 0x253, false, -210}, {0x254, 0x254, false, -206}, {0x256, 0x257, false, -205},
    {0x259, 0x259, false, -202}, {0x25B, 0x25B, false, -203}, {0x25C, 0x25C, false, 42319},
    {0x260, 0x260, false, -205}, {0x261, 0x261, false, 42315}, {0x263, 0x263, false, -207},
    {0x265, 0x265, false, 42280}, {0x266, 0x266, false, 42308}, {0x268, 0x268, false, -209},
    {0x269, 0x269, false, -211}, {0x26A, 0x26A, false, 42308}, {0x26B, 0x26B, false, 10743},
    {0x26C, 0x26C, false, 42305}, {0x26F, 0x26F, false, -211}, {0x271, 0x271, false, 10749},
    {0x272, 0x272, false, -213}, {0x275, 0x275, false, -214}, {0x27D, 0x27D, false, 10727},
    {0x280, 0x280, false, -218}, {0x282, 0x282, false, 42307}, {0x283, 0x283, false, -218},
    {0x287, 0x287, false, 42282}, {0x288, 0x288, false, -218}, {0x289, 0x289, false, -69},
    {0x28A, 0x28B, false, -217}, {0x28C, 0x28C, false, -71}, {0x292, 0x292, false, -219},
    {0x29D, 0x29D, false, 42261}, {0x29E, 0x29E, false, 42258},
    // Greek and Coptic, the letters with tonos included
    {0x371, 0x373, true, -1}, {0x377, 0x377, false, -1}, {0x37B, 0x37D, false, 130},
    {0x3AC, 0x3AC, false, -38}, {0x3AD, 0x3AF, false, -37}, {0x3B1, 0x3C1, false, -32},
    {0x3C3, 0x3CB, false, -32}, {0x3CC, 0x3CC, false, -64}, {0x3CD, 0x3CE, false, -63},
    {0x3D7, 0x3D7, false, -8}, {0x3D9, 0x3EF, true, -1}, {0x3F2, 0x3F2, false, 7},
    {0x3F3, 0x3F3, false, -116}, {0x3F8, 0x3F8, false, -1}, {0x3FB, 0x3FB, false, -1},
    // Cyrillic
    {0x430, 0x44F, false, -32}, {0x450, 0x45F, false, -80}, {0x461, 0x481, true, -1},
    {0x48B, 0x4BF, true, -1}, {0x4C2, 0x4CE, true, -1}, {0x4CF, 0x4CF, false, -15},
    {0x4D1, 0x4FF, true, -1},
};
// clang-format on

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
    if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    if (c > kLastFolded) return c;
    // The last run that begins at or before the unit.
    const FoldRun* run =
        std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                         [](char16_t unit, const FoldRun& r) { return unit < r.first; }) -
        1;
    if (run < std::begin(kFoldRuns) || c > run->last) return c;
    if (run->everyOther && (c - run->first) % 2 != 0) return c;
    return static_cast<char16_t>(c + run->offset);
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
