/*
 * Checks how typed names with wildcards are recognised, matched, ordered and expanded into file
 * names. The tests go from the parts to the whole: the split of a name and the match of one
 * pattern, then letter folding, the entry filter and the sort order, and last ExpandPatterns, run
 * against a folder tree held in memory. Expanded joins that tree to the expansion and returns
 * UTF-8 text, which the last two tests compare or pass on to the file list functions.
 */
#include "core/name_patterns.h"
#include "core/file_list.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

TEST(NamePatterns, OnlyTheFileNamePartMakesAPattern) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"*.png", true},
        {u"a?.png", true},
        {u"pics\\*", true},
        {u"pics/b*.jpg", true},
        {u"C:*.png", true},
        {u"\\\\?\\C:\\pics\\*.png", true},
        {u"\\\\?\\C:\\pics\\a.png", false}, // the "?" of a long path is no wildcard
        {u"d*\\a.png", false},
        {u"a.png", false},
        {u"-128", false},
        {u"", false},
    };
    for (const auto& [name, pattern] : cases) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(IsNamePattern(name), pattern);
    }
    // The result is an index into the whole name, one past the last separator: in
    // "pics/sub\a*.png" the backslash is at 8, so the file name starts at 9. A drive colon ends
    // the folder part too, which gives 2 for "C:a*.png".
    EXPECT_EQ(FileNameStart(u"pics/sub\\a*.png"), 9u);
    EXPECT_EQ(FileNameStart(u"C:a*.png"), 2u);
    EXPECT_EQ(FileNameStart(u"a*.png"), 0u);
}

TEST(NamePatterns, MatchesByTheWildcardRules) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    };
    // A star may take nothing, so "a*b" matches "ab", and it may have to take more than the first
    // fit: in "axxbxxb" the first "b" is not the end, so the star must reach on to the second.
    // Each letter of the pattern needs its own character, so "*a*a*a*a" with four fails on the
    // three of "banana".
    const Case cases[] = {
        {u"*", u"a.png", true},
        {u"*", u"README", true},
        {u"*.png", u"a.png", true},
        {u"*.png", u".png", true},
        {u"*.png", u"a.png.bak", false},
        {u"*.png", u"a.pngx", false}, // no short-name match as FindFirstFile gives
        {u"*.png", u"apng", false},
        {u"*.*", u"a.b", true},
        {u"*.*", u"README", false},
        {u"a*", u"a", true},
        {u"a*b", u"ab", true},
        {u"a*b", u"axxbxxb", true},
        {u"a*b", u"axxbxxc", false},
        {u"*a*a*", u"banana", true},
        {u"*a*a*a*a", u"banana", false},
        {u"?", u"a", true},
        {u"?", u"", false},
        {u"?", u"ab", false},
        {u"a?.png", u"a1.png", true},
        {u"a?.png", u"a.png", false}, // "?" is exactly one character, also before the dot
        {u"a??.png", u"a12.png", true},
        {u"*?", u"", false},
        {u"**.png", u"x.png", true},
        {u"", u"", true},
        {u"", u"a", false},
        // Letter case is ignored.
        {u"*.PNG", u"dusk.png", true},
        {u"DUSK.*", u"Dusk.Png", true},
        {u"\u00c9t\u00e9*", u"\u00e9T\u00c9.png", true},             // Latin-1
        {u"\u0141\u00f3d\u017a*", u"\u0142\u00d3D\u0179.png", true}, // Latin Extended-A
        {u"\u03a3\u03b9\u03c3*", u"\u03c3\u0399\u03c3.png", true},   // Greek
        {u"\u0386*", u"\u03ac\u03bb\u03c6\u03b1.png", true},         // with tonos
        {u"\u038f\u038e\u038a*", u"\u03ce\u03cd\u03af", true},
        {u"\u03c3*", u"\u03c2.png", false}, // the final sigma is its own, as Windows has it
        {u"\u00b5*", u"\u039c.png", false}, // so is the micro sign
        {u"\u00b5*", u"\u03bc.png", false},
        {u"\u043a\u043e\u0442*", u"\u041a\u041e\u0422.png", true}, // Cyrillic
        {u"\u0451*", u"\u0401.png", true},
        {u"\u0490*", u"\u0491.png", true}, // past U+045F
        {u"\u04c1\u04c0*", u"\u04c2\u04cf.png", true},
        {u"\u01c4*", u"\u01c6.png", true}, // Latin Extended-B
        {u"s*", u"\u00df.png", false},     // sharp s is not "s"
        {u"i*", u"\u0131.png", false},     // nor the dotless i
        // "?" takes a whole surrogate pair.
        {u"?.png", u"\U0001F600.png", true},
        {u"??.png", u"\U0001F600.png", false},
        {u"*\U0001F600*", u"a\U0001F600b", true},
        {u"a*\U0001F600", u"a\U0001F601\U0001F600", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.pattern) + " / " + Utf16ToUtf8(c.name));
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
    }
}

TEST(NamePatterns, FoldsEachLetterPairOfLatinExtendedA) {
    // Independent of the runs: every pair that Unicode gives a simple upper case in the block.
    const std::pair<char16_t, char16_t> pairs[] = {
        {0x101, 0x100}, {0x12F, 0x12E}, {0x133, 0x132}, {0x137, 0x136}, {0x13A, 0x139},
        {0x148, 0x147}, {0x14B, 0x14A}, {0x177, 0x176}, {0x17A, 0x179}, {0x17E, 0x17D},
        {0xFF, 0x178},  {0xE0, 0xC0},   {0xFE, 0xDE},   {0x3C9, 0x3A9}, {0x45F, 0x40F},
    };
    // The distance differs from pair to pair: 1 for 0x101, 32 for 0xE0 and 80 for 0x45F, while
    // 0xFF goes up to 0x178, so no single offset passes. An upper-case letter must fold to itself,
    // or two spellings of one name would not meet.
    for (const auto& [lower, upper] : pairs) {
        EXPECT_EQ(FoldCase(lower), upper) << std::hex << int(lower);
        EXPECT_EQ(FoldCase(upper), upper) << std::hex << int(upper);
    }
    // These units must come back unchanged. 0xF7 and 0xD7 are signs in the middle of the Latin-1
    // letters, so taking 0x20 off that whole range would turn 0xF7 into 0xD7.
    for (char16_t same : {char16_t(0x131), char16_t(0x138), char16_t(0x149), char16_t(0x17F),
                          char16_t(0xF7), char16_t(0xDF), char16_t(0xD7), char16_t('_')})
        EXPECT_EQ(FoldCase(same), same) << std::hex << int(same);
}

// The upper case of every unit up to U+04FF as Windows compares names, recorded under Wine
// from the call itself (tests/win/names_test checks the record against it).
TEST(NamePatterns, FoldsEveryUnitAsWindowsComparesNames) {
    std::ifstream in(std::string(DUSKMOOR_SOURCE_DIR) + "/tests/native/golden/ordinal_fold.txt");
    ASSERT_TRUE(in) << "the recorded fold";
    std::map<char16_t, char16_t> upper;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        unsigned unit = 0, up = 0;
        // Both fields are hexadecimal, the unit and then its upper case. A line that does not give
        // two numbers ends the test at once; if it were skipped, its unit would be expected to
        // fold to itself.
        ASSERT_TRUE(fields >> std::hex >> unit >> up) << line;
        upper[static_cast<char16_t>(unit)] = static_cast<char16_t>(up);
    }
    // Walks all 1280 units, not just the recorded ones, so a fold that changes a unit it should
    // leave alone fails too.
    for (unsigned unit = 0; unit <= 0x4FF; ++unit) {
        const auto found = upper.find(static_cast<char16_t>(unit));
        const char16_t expected =
            found == upper.end() ? static_cast<char16_t>(unit) : found->second;
        EXPECT_EQ(FoldCase(static_cast<char16_t>(unit)), expected) << std::hex << unit;
    }
    // Past the record every unit is itself.
    for (unsigned unit : {0x500u, 0x561u, 0x1E01u, 0xFF41u, 0xFFFFu})
        EXPECT_EQ(FoldCase(static_cast<char16_t>(unit)), unit) << std::hex << unit;
}

TEST(NamePatterns, OnlyFilesTheShellsShowAreListed) {
    // Any one of Hidden, System and Directory is enough to keep an entry out, while the archive
    // and read-only bits make no difference.
    const std::pair<FolderEntry, bool> cases[] = {
        {{u"a.png", 0}, true},
        {{u"a.png", 0x20 /* archive */}, true},
        {{u"a.png", 0x1 /* read-only */}, true},
        {{u"a.png", attribute::Hidden}, false},
        {{u"a.png", attribute::System}, false},
        {{u"a.png", attribute::Directory}, false},
        {{u".", attribute::Directory}, false},
        {{u"..", attribute::Directory}, false},
    };
    for (const auto& [entry, listed] : cases) {
        SCOPED_TRACE(entry.attributes);
        EXPECT_EQ(PatternMayList(entry), listed);
    }
}

TEST(NamePatterns, NameOrderIsCaseInsensitiveOrdinal) {
    std::vector<std::u16string> names = {u"b.png",  u"a10.png",    u"A2.png",  u"_x.png",
                                         u"a2.png", u"Ab.png",     u"a_b.png", u"aB.png",
                                         u"1.png",  u"\u00e9.png", u"z.png",   u"\u00c9a.png"};
    // std::sort does not keep the order of equal elements, so NameOrderBefore has to settle names
    // that differ in case alone: "A2.png" goes before "a2.png" by the codes as written. Digits are
    // compared one by one and not as a number, which puts "a10.png" before "A2.png".
    std::sort(names.begin(), names.end(), NameOrderBefore);
    // Upper-cased, then by code: digits, letters, "_" (after the upper-case letters), Latin-1.
    const std::vector<std::u16string> expected = {
        u"1.png",   u"a10.png", u"A2.png", u"a2.png", u"Ab.png",     u"aB.png",
        u"a_b.png", u"b.png",   u"z.png",  u"_x.png", u"\u00e9.png", u"\u00c9a.png"};
    EXPECT_EQ(names, expected);
}

// A folder tree for the expansion: folder part as written -> entries in listing order.
const std::map<std::u16string, std::vector<FolderEntry>> kFolders = {
    {u"",
     {{u"b.png", 0},
      {u"a.png", 0},
      {u"-x.png", 0},
      {u"CLIPBOARD", 0},
      {u"c.txt", 0},
      {u".hidden.png", attribute::Hidden},
      {u"dir.png", attribute::Directory}}},
    {u"pics\\", {{u"one.png", 0}, {u"two.png", 0}, {u"-x.png", 0}}},
    {u"solo/", {{u"only.png", 0}}},
    {u"-/", {{u"out.png", 0}, {u"in.png", 0}}},
};

// The folder text must equal a key exactly, separator included: "pics\" is found, "pics/" is not.
// An unknown folder gives an empty list. Hidden entries and directories are passed on, so leaving
// them out is up to ExpandPatterns.
std::vector<FolderEntry> ListFake(const std::u16string& folder) {
    const auto found = kFolders.find(folder);
    return found == kFolders.end() ? std::vector<FolderEntry>() : found->second;
}

std::vector<std::string> Expanded(const std::vector<std::u16string>& typed) {
    std::vector<std::string> names;
    for (const std::u16string& name : ExpandPatterns(typed, ListFake))
        names.push_back(Utf16ToUtf8(name));
    return names;
}

TEST(NamePatterns, ExpandsPictureNamesAndKeepsTheRunModeAsTyped) {
    using Names = std::vector<std::string>;
    struct Case {
        std::vector<std::u16string> typed;
        Names expanded;
    };
    // In the first row the files arrive as b, a, -x and leave sorted, "-" (0x2D) before the
    // letters; the hidden file and the directory drop out although both fit the pattern. A found
    // name that begins with "-", or that is CLIPBOARD, gets ".\" in front so that it still reads
    // as a file, while "pics\-x.png" already begins with its folder.
    const Case cases[] = {
        // Window and batch: every pattern, in name order, beside the other names.
        {{u"*.png"}, {".\\-x.png", "a.png", "b.png"}},
        {{u"z.png", u"pics\\*"}, {"z.png", "pics\\-x.png", "pics\\one.png", "pics\\two.png"}},
        {{u"?.PNG", u"c.txt"}, {"a.png", "b.png", "c.txt"}},
        {{u"CLIPBOAR?"}, {".\\CLIPBOARD"}},
        {{u"solo/*"}, {"solo/only.png"}},
        {{u"nothing*.png"}, {"nothing*.png"}},
        {{u"missing\\*.png", u"a.png"}, {"missing\\*.png", "a.png"}},
        {{u"-1*"}, {"-1*"}},                         // matches nothing here: stays
        {{u"-*", u"b.png"}, {".\\-x.png", "b.png"}}, // no "-" after the first: a batch
        {{u"b.png", u"-/*"}, {"b.png", "-/*"}},      // a console run: not the threshold
        {{u"-/*", u"b.png"},
         {".\\-/in.png", ".\\-/out.png", "b.png"}}, // a folder beginning with "-"
        // A console run: the source only, and only when it matches one file.
        {{u"solo/*", u"-128"}, {"solo/only.png", "-128"}},
        {{u"b*", u"-40", u"out?.bmp"}, {"b.png", "-40", "out?.bmp"}},
        {{u"*.png", u"-128"}, {"*.png", "-128"}},
        {{u"pics\\t*", u"-128", u"*.bmp", u"--invert"},
         {"pics\\two.png", "-128", "*.bmp", "--invert"}},
        {{u"a.png", u"-1?"}, {"a.png", "-1?"}},
        {{u"none*", u"-128"}, {"none*", "-128"}},
        {{u"a.png", u"-128", u"out.bmp"}, {"a.png", "-128", "out.bmp"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const std::u16string& t : c.typed) typed += Utf16ToUtf8(t) + " ";
        SCOPED_TRACE(typed);
        EXPECT_EQ(Expanded(c.typed), c.expanded);
    }
}

TEST(NamePatterns, NoFoundNameChangesTheStartAction) {
    // In {"?", "*"} the first pattern finds nothing and stays, so a bare -x.png from the second
    // would stand after the first name and turn the list into a console run. The ".\" in front
    // prevents that.
    const std::vector<std::vector<std::u16string>> typed = {{u"*"},
                                                            {u"*.png"},
                                                            {u"CLIPBOAR?"},
                                                            {u"-*"},
                                                            {u"?", u"*"},
                                                            {u"*", u"-128"},
                                                            {u"-*", u"-128", u"*"},
                                                            {u"pics\\-*"},
                                                            {u"b*"},
                                                            {u"a.png", u"-*"},
                                                            {u"*.txt"},
                                                            {u"-/*"},
                                                            {u"-/*", u"*"}};
    for (const std::vector<std::u16string>& arguments : typed) {
        std::vector<std::string> before;
        for (const std::u16string& a : arguments) before.push_back(Utf16ToUtf8(a));
        const std::string typedList = BuildFileList(before);
        const std::string expandedList = BuildFileList(Expanded(arguments));
        SCOPED_TRACE(typedList);
        EXPECT_EQ(AsksForConsoleRun(expandedList), AsksForConsoleRun(typedList));
        // Paste is ruled out for each list and not compared with the typed one: "*" and
        // "CLIPBOAR?" both find the file CLIPBOARD, and it must be opened as a file.
        EXPECT_NE(ChooseStartAction(expandedList), StartAction::Paste);
    }
}

} // namespace
