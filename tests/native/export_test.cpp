#include "core/export.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TargetCase {
    const char* target;
    OutputFormat format;
};

TEST(Export, FormatByExtension) {
    const TargetCase cases[] = {
        {"out.xbm", OutputFormat::Xbm},          {"OUT.XBM", OutputFormat::Xbm},
        {"a\\b\\x.Pbm", OutputFormat::Pbm},      {"logo.h", OutputFormat::CHeader},
        {"C:/fw/LOGO.H", OutputFormat::CHeader}, {"out.bmp.h", OutputFormat::CHeader},
        {"out.bmp", OutputFormat::Bmp},          {"out", OutputFormat::Bmp},
        {"out.hpp", OutputFormat::Bmp},          {"out.h.bmp", OutputFormat::Bmp},
        {"out.png", OutputFormat::Bmp},          {"dir.h\\out", OutputFormat::Bmp},
        {"dir.xbm/out", OutputFormat::Bmp},      {"out.xbm2", OutputFormat::Bmp},
    };
    for (const TargetCase& c : cases) EXPECT_EQ(FormatForTarget(c.target), c.format) << c.target;
}

struct NameCase {
    const char* target;
    bool utf8;
    const char* id;
};

TEST(Export, IdentifierFromTheStem) {
    const NameCase cases[] = {
        {"C:\\pics\\logo.h", true, "logo"},
        {"3d-logo.h", true, "_3d_logo"},
        {"my logo.v2.xbm", true, "my_logo_v2"},
        {"a.b/c.d\\Splash_2", true, "Splash_2"},
        {"caf\xC3\xA9.h", true, "caf_"},
        {"caf\xC3\xA9.h", false, "caf__"},
        {"int.h", true, "_int"},
        {"default.xbm", true, "_default"},
        {"class.h", true, "_class"},
        {"Int.h", true, "Int"},
        {".h", true, "_"},
        {"_x.h", true, "_x"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(CIdentifier(c.target, c.utf8), c.id) << c.target;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// 3 x 2: white black white / black black white.
PackedPicture Tiny() {
    return PackedPicture{3, 2, {0xA0, 0x20}};
}

TEST(Export, XbmText) {
    EXPECT_EQ(Text(EncodeXbm(Tiny(), "dot")), "#define dot_width 3\n"
                                              "#define dot_height 2\n"
                                              "static unsigned char dot_bits[] = {\n"
                                              "   0x02, 0x03};\n");
}

TEST(Export, PbmBytes) {
    EXPECT_EQ(Text(EncodePbm(Tiny())), std::string("P4\n3 2\n\x40\xC0", 9));
    // Nine pixels a row: the second byte of each row holds one pixel and seven zero bits.
    const PackedPicture wide{9, 1, {0xFF, 0x00}};
    EXPECT_EQ(Text(EncodePbm(wide)), std::string("P4\n9 1\n\x00\x80", 9));
}

TEST(Export, CHeaderInBothLayouts) {
    HeaderNote note{"C:\\in\\cat.png", MonoOptions{DitherMode::Atkinson, true, 97}};
    EXPECT_EQ(Text(EncodeCHeader(Tiny(), "cat", HeaderLayout::Rows, note)),
              "/* cat.png, 3 x 2, dithering atkinson, inverted, threshold 97 */\n"
              "#define cat_WIDTH 3\n"
              "#define cat_HEIGHT 2\n"
              "const unsigned char cat[] = {\n"
              "    0xa0, 0x20\n"
              "};\n");
    note = HeaderNote{"tiny.png", MonoOptions{}};
    EXPECT_EQ(Text(EncodeCHeader(Tiny(), "t", HeaderLayout::Pages, note)),
              "/* tiny.png, 3 x 2, dithering none, threshold 128 */\n"
              "#define t_WIDTH 3\n"
              "#define t_HEIGHT 2\n"
              "const unsigned char t[] = {\n"
              "    0x01, 0x00, 0x03\n"
              "};\n");
}

TEST(Export, InvalidPictureGivesNothing) {
    EXPECT_TRUE(EncodePbm(PackedPicture{0, 1, {}}).empty());
    EXPECT_TRUE(EncodeXbm(PackedPicture{9, 2, {0, 0, 0}}, "n").empty()); // 4 bytes needed
    EXPECT_TRUE(EncodeCHeader(PackedPicture{1, -1, {0}}, "n", HeaderLayout::Pages, {}).empty());
}

} // namespace

namespace {

// Pixels as the result canvas holds them: white and black, and the button face where a view
// shows no converted pixel (not black, so a set bit, as in the BMP).
TEST(Export, PackPixelsSetsTheBitsOfPixelsThatAreNotBlack) {
    const uint32_t W = 0x00FFFFFF, B = 0, F = 0x00F5F5F5, A = 0xFF000000; // A: black, top byte set
    const std::vector<uint32_t> px = {
        W, B, B, B, B, B, B, B, W, W, //
        B, W, F, A, B, B, B, W, B, W, //
    };
    const PackedPicture p = PackPixels(px.data(), 10, 2);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.bits, (std::vector<uint8_t>{0x80, 0xC0, 0x61, 0x40}));
    EXPECT_TRUE(PackPixels(px.data(), 0, 2).bits.empty());
    EXPECT_EQ(PackPixels(px.data(), 10, 0).width, 0);
}

} // namespace
