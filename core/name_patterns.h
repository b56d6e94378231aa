// Names holding "*" or "?", which no Windows file name can: the files of a folder that such
// a name stands for, in name order, as a Windows program must find them for itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One entry of a folder listing: its file name and its attribute bits.
struct FolderEntry {
    std::u16string name;
    uint32_t attributes;
};

// File attribute bits, as the Windows headers define them.
namespace attribute {
constexpr uint32_t Hidden = 0x2, System = 0x4, Directory = 0x10;
} // namespace attribute

// Where the file name part of a name begins: after its last "\" or "/", or after the ":" of
// a drive ("C:*.png"). Everything before it is the folder part, taken as written.
size_t FileNameStart(const std::u16string& name);

// True when the file name part holds "*" or "?". Wildcards in the folder part do not count:
// such a name is taken as written (and "\\?\" paths keep their meaning).
bool IsNamePattern(const std::u16string& name);

// A unit in upper case as Windows ignores letter case in names (CompareStringOrdinal with
// case ignored), for every unit up to U+04FF: Latin, IPA, Greek and Cyrillic letters; every
// later unit is itself.
char16_t FoldCase(char16_t unit);

// A file name against the file name part of a pattern: "*" matches any run of characters
// (none included), "?" exactly one character (a surrogate pair is one), every other
// character itself with letter case ignored. "*.*" needs a "." in the name.
bool MatchesPattern(const std::u16string& pattern, const std::u16string& name);

// An entry a pattern may stand for: a file (not a folder, not "." or ".."), neither hidden
// nor system, as the listings of the Windows shells show them.
bool PatternMayList(const FolderEntry& entry);

// Name order: case-insensitive ordinal, as Windows compares names (each unit in upper case
// by FoldCase, then by value; "a10" before "a2"); names equal so are ordered by their units.
bool NameOrderBefore(const std::u16string& a, const std::u16string& b);

// Lists a folder given by a pattern's folder part as written ("" is the current folder);
// nothing when it cannot be read.
using FolderLister = std::function<std::vector<FolderEntry>(const std::u16string& folder)>;

// The names a pattern stands for, in name order, each written with the pattern's folder
// part. One that would be read as something else, beginning with "-" (an option or a
// threshold) or the word CLIPBOARD, is written with ".\" in front. Empty when nothing
// matches.
std::vector<std::u16string> PatternMatches(const std::u16string& pattern, const FolderLister& list);

// The arguments with each picture name that is a pattern replaced by the names it stands
// for. The run mode is the one the arguments ask for as typed: in a console run (an argument
// after the first begins with "-") only the source, argument 1, is a picture name, and it is
// replaced only when it matches exactly one file; threshold and target stay as typed. A
// pattern left as typed fails to load as any missing picture does.
std::vector<std::u16string> ExpandPatterns(const std::vector<std::u16string>& arguments,
                                           const FolderLister& list);
