#include "core/paths.h"

#include <gtest/gtest.h>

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
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ASSERT_GT(i, 0u);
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
}

} // namespace
