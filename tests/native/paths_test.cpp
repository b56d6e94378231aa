#include "core/paths.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ShortenPath, KeepsSeventyAndCutsSeventyOne) {
    const std::string seventy(70, 'a');
    EXPECT_EQ(ShortenPath(seventy), seventy);
    std::string longer;
    for (int i = 0; i < 71; ++i) longer += static_cast<char>('A' + i % 26);
    const std::string shortened = ShortenPath(longer);
    EXPECT_EQ(shortened.size(), 71u);
    EXPECT_EQ(shortened, longer.substr(0, 34) + "..." + longer.substr(37));
}

TEST(ShortenPath, CountsCharactersNotBytes) {
    // 70 two-byte characters stay whole; 71 are cut at character boundaries.
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += "\xd0\xb6"; // U+0436
    EXPECT_EQ(ShortenPath(seventy), seventy);
    std::string mixed = "C:\\\xe7\x8c\xab\\";                 // 5 characters, 7 bytes
    for (int i = 0; i < 66; ++i) mixed += "\xf0\x9f\x98\x80"; // 66 emoji
    mixed += ".png";                                          // 75 characters in all
    const std::string s = ShortenPath(mixed);
    EXPECT_EQ(CharCount(s, true), 71u);
    EXPECT_EQ(s.substr(0, 8), "C:\\\xe7\x8c\xab\\\xf0");
    EXPECT_EQ(s.substr(s.size() - 4), ".png");
    // Only whole sequences: every continuation byte follows a lead byte.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ASSERT_GT(i, 0u);
        }
    EXPECT_EQ(s.find("..."), 7u + 29 * 4); // 5 characters, then 29 emoji
    // A legacy code page counts bytes.
    EXPECT_EQ(ShortenPath(seventy, false).size(), 71u);
}

TEST(TargetName, TakesTheLastDotOfTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\pics\\cat.png", "C:\\pics\\cat_1bpp.bmp"},
        {"C:\\pics\\cat", "C:\\pics\\cat_1bpp.bmp"},
        {"a.b.png", "a.b_1bpp.bmp"},
        {"C:\\my.pics\\cat", "C:\\my.pics\\cat_1bpp.bmp"},
        {"C:/my.pics/cat", "C:/my.pics/cat_1bpp.bmp"},
        {"C:\\pics\\photo.jpeg", "C:\\pics\\photo_1bpp.bmp"},
        {"archive.tar.gz", "archive.tar_1bpp.bmp"},
        {"C:\\my.pics\\scan", "C:\\my.pics\\scan_1bpp.bmp"},
        {".hidden", "_1bpp.bmp"},
        {"", "_1bpp.bmp"},
        {"C:\\prog\\new_bitmap.bmp", "C:\\prog\\new_bitmap_1bpp.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(TargetName(c.first), c.second);
    }
}

TEST(TrimBlanks, RemovesSpacesAtBothEnds) {
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\tx\t"), "\tx\t");
}

TEST(WritableName, TrimsBlanksAndRefusesNamesTooLong) {
    EXPECT_EQ(WritableName("  C:\\p\\a_1bpp.bmp ", true), "C:\\p\\a_1bpp.bmp");
    const std::string fits = "C:\\" + std::string(256, 'x'); // 259 characters
    EXPECT_EQ(WritableName(fits, true), fits);
    EXPECT_EQ(WritableName(fits + "y", true), "");           // 260: never a cut name
    EXPECT_EQ(WritableName("  " + fits + "  ", true), fits); // blanks do not count
    // Characters, not bytes, under UTF-8; bytes under a legacy code page.
    std::string wide = "C:\\";
    for (int i = 0; i < 256; ++i) wide += "\xc3\xa9"; // 259 characters, 515 bytes
    EXPECT_EQ(WritableName(wide, true), wide);
    EXPECT_EQ(WritableName(wide, false), "");
    // A name no file can hold is refused, never written under another name.
    EXPECT_EQ(WritableName("out\nb.bmp", true), "");
    EXPECT_EQ(WritableName("out\rb.bmp", false), "");
    EXPECT_EQ(WritableName("prog\xed\xa0\x80.bmp", true), "");
    EXPECT_EQ(WritableName(" prog\xef\xbf\xbd.bmp", true), "prog\xef\xbf\xbd.bmp");
}

// Windows makes "x.h." the file x.h: the name written, whose extension picks the format.
TEST(WritableName, IsTheNameWindowsMakesOfTrailingDotsAndBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.h.", "x.h"},
        {"x.h . .", "x.h"},
        {" out.pbm. ", "out.pbm"},
        {"C:\\p\\x.xbm...", "C:\\p\\x.xbm"},
        {"a. b", "a. b"}, // only what ends the name
        {"my.pics\\cat", "my.pics\\cat"},
        {"\\\\?\\C:\\p\\x.h.", "\\\\?\\C:\\p\\x.h."}, // reaches the file system as written
        {"...", ""},                                  // no file name left: refused
        {"pics\\.", ""},
        {"pics/. .", ""},
        {"C:.", ""},
    };
    for (const auto& [target, name] : cases) EXPECT_EQ(WritableName(target, true), name) << target;
    const std::string fits = "C:\\" + std::string(256, 'x'); // 259 characters
    EXPECT_EQ(WritableName(fits + "..", true), fits);        // the dots are no part of the name
}

TEST(TemporaryFileName, AsLongAsTheTargetsNameWithinBounds) {
    const std::pair<size_t, size_t> lengths[] = {{0, 5},   {1, 5},   {5, 5},   {9, 9},
                                                 {12, 12}, {13, 12}, {250, 12}};
    for (const auto& [target, chars] : lengths) {
        SCOPED_TRACE(target);
        const std::string name = TemporaryFileName(target, 0x1234567890ull, 7);
        EXPECT_EQ(name.size(), chars);
        EXPECT_EQ(name[0], '~');
        EXPECT_EQ(name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 1),
                  std::string::npos);
    }
    EXPECT_EQ(TemporaryNameCount(5), 36u * 36 * 36 * 36);
    EXPECT_EQ(TemporaryFileName(5, 0, 0), "~0000");
    EXPECT_EQ(TemporaryFileName(5, 0, 37), "~0011");
}

// Retrying never comes back to a name already tried (a leftover of an earlier run) until
// every name of that length has been.
TEST(TemporaryFileName, AttemptsGiveDistinctNamesAcrossTheWholeRange) {
    const uint64_t count = TemporaryNameCount(5);
    std::set<std::string> seen;
    const uint64_t start = count - 1000; // the run crosses the wrap-around
    for (uint64_t attempt = 0; attempt < 20000; ++attempt)
        seen.insert(TemporaryFileName(5, start, attempt));
    EXPECT_EQ(seen.size(), 20000u);
    EXPECT_EQ(TemporaryFileName(5, start, 1000), "~0000");
    EXPECT_EQ(TemporaryFileName(5, 99, count), TemporaryFileName(5, 99, 0));
    EXPECT_NE(TemporaryFileName(12, 1, 0), TemporaryFileName(12, 2, 0));
}

// The native name of the target that a save links its file under.
TEST(NtPathOf, EachFormOfFullPath) {
    const struct {
        std::u16string full, nt;
    } cases[] = {
        {u"C:\\out\\a.bmp", u"\\??\\C:\\out\\a.bmp"},
        {u"\\\\server\\share\\a.bmp", u"\\??\\UNC\\server\\share\\a.bmp"},
        {u"\\\\?\\C:\\out\\a.bmp", u"\\??\\C:\\out\\a.bmp"},
        {u"\\\\?\\UNC\\server\\share\\a.bmp", u"\\??\\UNC\\server\\share\\a.bmp"},
        {u"\\\\.\\C:\\a.bmp", u"\\??\\C:\\a.bmp"},
    };
    for (const auto& c : cases) EXPECT_TRUE(NtPathOf(c.full) == c.nt);
}

// The echoed name keeps the outcome on one line and the terminal's state untouched.
TEST(VisibleName, ControlCharactersShowAsQuestionMarks) {
    const struct {
        std::string name;
        bool utf8;
        std::string shown;
    } cases[] = {
        {"a\rb.png", true, "a?b.png"},
        {"a\nb\tc\x1b[31m.png", true, "a?b?c?[31m.png"},
        {std::string("x\0y", 3), true, "x?y"},
        {"del\x7f", true, "del?"},
        {"next\xc2\x85line \xc2\x9b", true, "next?line ?"}, // U+0085, U+009B
        {"caf\xc3\xa9 \xc2\xa0\xe2\x80\xa8", true, "caf\xc3\xa9 \xc2\xa0\xe2\x80\xa8"}, // kept
        {"\xc2\x85", false, "\xc2\x85"}, // code-page bytes, not UTF-8
        {"plain name.png", true, "plain name.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleName(c.name, c.utf8), c.shown) << c.name;
}

} // namespace
