/*
 * Pins the exact text and bytes made from a target name, a packed one-bit picture and the choices
 * that go with them. The target name picks the format through FormatForTarget and becomes a symbol
 * through CIdentifier or XbmName; EncodeFormat joins the naming with the encoder. Many tests share
 * one tiny picture, so the bit orders of the formats can be compared by hand. Picture sets need
 * their calls in order: StartPictureSet, AddToPictureSet for each picture, then FinishPictureSet.
 * A picture that cannot be written gives an empty result or false.
 */
#include "core/export.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

struct TargetCase {
    const char* target;
    OutputFormat format;
};

TEST(Export, FormatByExtension) {
    // The extension is what follows the last dot of the last path part, compared without case,
    // with either slash as separator. So out.bmp.h is a header and out.h.bmp a BMP, while the dot
    // in dir.c\icon belongs to the directory. Unknown extensions and names without one fall back
    // to BMP.
    const TargetCase cases[] = {
        {"out.xbm", OutputFormat::Xbm},          {"OUT.XBM", OutputFormat::Xbm},
        {"a\\b\\x.Pbm", OutputFormat::Pbm},      {"logo.h", OutputFormat::CHeader},
        {"C:/fw/LOGO.H", OutputFormat::CHeader}, {"out.bmp.h", OutputFormat::CHeader},
        {"out.bmp", OutputFormat::Bmp},          {"out", OutputFormat::Bmp},
        {"out.hpp", OutputFormat::Bmp},          {"out.h.bmp", OutputFormat::Bmp},
        {"icon.c", OutputFormat::Lvgl},          {"D:\\ui\\ICON.C", OutputFormat::Lvgl},
        {"icon.cpp", OutputFormat::Bmp},         {"dir.c\\icon", OutputFormat::Bmp},
        {"out.png", OutputFormat::Bmp},          {"dir.h\\out", OutputFormat::Bmp},
        {"dir.xbm/out", OutputFormat::Bmp},      {"out.xbm2", OutputFormat::Bmp},
    };
    for (const TargetCase& c : cases) EXPECT_EQ(FormatForTarget(c.target), c.format) << c.target;
}

struct NameCase {
    const char* target;
    NameText text;
    const char* id;
};

TEST(Export, IdentifierFromTheStem) {
    const NameText U = NameText::Utf8, P = NameText::CodePage;
    // Letters, digits and a single underscore after one of them stay. Another character becomes
    // its code in hex, as _u20_ for a space; a byte that is not valid UTF-8, or a non-ASCII byte
    // of a code page, becomes _xc3_. Neighbouring escapes share an underscore. The prefix img_
    // comes in front when the name would not begin with a letter or would clash with a keyword or
    // a name such as main, NULL or PORTB. Thus 3d-logo gives img_, 3d, _u2d_ and logo.
    const NameCase cases[] = {
        {"C:\\pics\\logo.h", U, "logo"},
        {"a.b/c.d\\Splash_2", U, "Splash_2"},
        {"Int.h", U, "Int"},
        {"a_.h", U, "a_"},
        {"B2.h", U, "B2"},       // not a binary constant
        {"A0x.h", U, "A0x"},     // not a pin
        {"PORTM.h", U, "PORTM"}, // no such port
        {"3d-logo.h", U, "img_3d_u2d_logo"},
        {"my logo.v2.xbm", U, "my_u20_logo_u2e_v2"},
        {"caf\xC3\xA9.h", U, "caf_ue9_"},
        {"caf\xC3\xA9.h", P, "caf_xc3_xa9_"},
        {"\xC3\xA9.h", U, "img_ue9_"},
        {"\xC3\xBC.h", U, "img_ufc_"},
        {"\xE5\x9B\xBE\xE6\xA0\x87.h", U, "img_u56fe_u6807_"},
        {"\xF0\x9F\x98\x80.h", U, "img_u1f600_"},
        {"\xC0\x80z.h", U, "img_xc0_x80_z"}, // an overlong form is two bytes
        {"\xFF.h", U, "img_xff_"},
        {"\xF8\x90\x80\x80.h", U, "img_xf8_x90_x80_x80_"}, // no lead byte
        {"\xED\xA0\x80.h", U, "img_xed_xa0_x80_"},         // a surrogate
        {"int.h", U, "img_int"},
        {"class.h", U, "img_class"},
        {"main.h", U, "img_main"},
        {"PORTB.h", U, "img_PORTB"},
        {"B101.h", U, "img_B101"},
        {"A0.h", U, "img_A0"},
        {"HIGH.h", U, "img_HIGH"},
        {"NULL.h", U, "img_NULL"},
        {"PROGMEM.h", U, "img_PROGMEM"},
        {".h", U, "img"},
        {"_x.h", U, "img_u5f_x"},
        {"a__b.h", U, "a_u5f_u5f_b"},
        {"a_-b.h", U, "a_u5f_u2d_b"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(CIdentifier(c.target, c.text), c.id) << c.target;
}

// XBM files keep the names they always had.
TEST(Export, XbmNameAsBefore) {
    const NameText U = NameText::Utf8, P = NameText::CodePage;
    // Here an unfit character becomes a plain underscore without its code, so different stems can
    // share a name. The two bytes C3 A9 are one character and one underscore as UTF-8, but two
    // underscores as a code page. A leading digit or a keyword gets an underscore in front, not
    // img_.
    const NameCase cases[] = {
        {"C:\\pics\\logo.xbm", U, "logo"},
        {"3d-logo.xbm", U, "_3d_logo"},
        {"my logo.v2.xbm", U, "my_logo_v2"},
        {"a.b/c.d\\Splash_2", U, "Splash_2"},
        {"caf\xC3\xA9.xbm", U, "caf_"},
        {"caf\xC3\xA9.xbm", P, "caf__"},
        {"int.xbm", U, "_int"},
        {"default.xbm", U, "_default"},
        {"Int.xbm", U, "Int"},
        {".xbm", U, "_"},
        {"_x.xbm", U, "_x"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(XbmName(c.target, c.text), c.id) << c.target;
}

// Stricter than the grammar: C++ reserves names with a double underscore everywhere and names with
// a leading one at global scope, so both are refused.
bool ValidName(const std::string& id) {
    // The cast is needed because isalpha is undefined for negative values, which bytes above 0x7F
    // are where char is signed.
    if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return id.find("__") == std::string::npos;
}

// Stems that differ give names that differ, each one a name C and C++ take as it is.
TEST(Export, IdentifiersOfDifferentStemsDiffer) {
    // These would collide if each unfit character simply became an underscore: a b, a_b, a-b and
    // a.b would all be a_b. Others probe the added prefix, and the last is a byte that is not
    // UTF-8.
    const char* const stems[] = {
        "a b",  "a_b", "a-b", "a__b",  "a_",    "a",     "A",  "_a",  "a.b",  "a_-b",
        "a-_b", "",    "-",   "_",     "__",    "1",     "_1", "1a",  "int",  "Int",
        "main", "B1",  "B2",  "e",     "aé",    "a_é",   "é",  "ü",   "图标", "图",
        "标",   "ab ", " ab", "a b c", "a b_c", "a_b c", "x0", "x_0", "x-0",  "\xFF",
    };
    std::set<std::string> ids;
    for (const char* stem : stems) {
        const std::string id = CIdentifier(std::string(stem) + ".h", NameText::Utf8);
        EXPECT_TRUE(ValidName(id)) << stem << " gives " << id;
        EXPECT_TRUE(ids.insert(id).second) << stem << " gives " << id << " twice";
    }
}

HeaderNote Note(const char* source, MonoOptions options) {
    HeaderNote note;
    note.source = source;
    note.options = options;
    return note;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// 3 x 2: white black white / black black white.
PackedPicture Tiny() {
    // A set bit is white and the first pixel is the top bit: 0xA0 begins 101, 0x20 begins 001.
    // Each row starts on a new byte, with the five unused bits zero.
    return PackedPicture{3, 2, {0xA0, 0x20}};
}

TEST(Export, XbmText) {
    // XBM turns both conventions round: a set bit is black and the first pixel is the lowest bit.
    // The first row has only its middle pixel black, so 0x02; the second has its first two black,
    // so 0x03.
    EXPECT_EQ(Text(EncodeXbm(Tiny(), "dot")), "#define dot_width 3\n"
                                              "#define dot_height 2\n"
                                              "static unsigned char dot_bits[] = {\n"
                                              "   0x02, 0x03};\n");
}

TEST(Export, PbmBytes) {
    // PBM keeps the first pixel in the top bit but sets the bit for black, so 101 becomes 010,
    // 0x40, and 001 becomes 110, 0xC0. The unused bits stay zero and are not inverted with the
    // rest. The length 9 is seven header bytes and two rows.
    EXPECT_EQ(Text(EncodePbm(Tiny())), std::string("P4\n3 2\n\x40\xC0", 9));
    // Nine pixels a row: the second byte of each row holds one pixel and seven zero bits.
    const PackedPicture wide{9, 1, {0xFF, 0x00}};
    // The length must be given here, or the string would end at the zero byte of its data.
    EXPECT_EQ(Text(EncodePbm(wide)), std::string("P4\n9 1\n\x00\x80", 9));
}

TEST(Export, CHeaderForFlashAndSeveralFiles) {
    HeaderNote note = Note("C:\\in\\cat.png", MonoOptions{DitherMode::Atkinson, true, 97});
    // The guard, the macros and the array carry the picture's name, so several such headers can be
    // included together. The PROGMEM macro is empty off AVR, and the unused attribute stops
    // warnings about a static array nobody reads. The inversion in the note is only told in the
    // comment: the bytes are still those of Tiny.
    EXPECT_EQ(Text(EncodeCHeader(Tiny(), "cat", HeaderLayout::Rows, note)),
              "#ifndef cat_H_INCLUDED\n"
              "#define cat_H_INCLUDED\n"
              "\n"
              "/* cat.png, 3 x 2, dithering atkinson, threshold 97, inverted, layout rows */\n"
              "#if defined(__AVR__)\n"
              "#include <avr/pgmspace.h>\n"
              "#define cat_PROGMEM PROGMEM\n"
              "#else\n"
              "#define cat_PROGMEM\n"
              "#endif\n"
              "#if defined(__GNUC__)\n"
              "#define cat_UNUSED __attribute__((unused))\n"
              "#else\n"
              "#define cat_UNUSED\n"
              "#endif\n"
              "#define cat_WIDTH 3\n"
              "#define cat_HEIGHT 2\n"
              "static const unsigned char cat[] cat_PROGMEM cat_UNUSED = {\n"
              "    0xa0, 0x20\n"
              "};\n"
              "\n"
              "#endif\n");
}

// The bytes of the array, whatever comes before it.
std::string ArrayText(const std::vector<uint8_t>& file) {
    const std::string text = Text(file);
    const size_t open = text.find("= {\n");
    // The 4 skips the searched text with its line break. The indent of the first data line stays,
    // so the expected strings begin with four spaces.
    return text.substr(open + 4, text.find("\n}", open) - open - 4);
}

TEST(Export, HeaderLayouts) {
    // Tiny: white black white / black black white.
    const struct {
        // The row layouts put eight pixels of a row in a byte, the page layouts eight rows of one
        // column. Tiny's columns are white-black, black-black and white-white, so pages gives
        // 0x01, 0x00, 0x03 with the top row in the lowest bit, and pages-msb 0x80, 0x00, 0xc0 with
        // it in the highest. For rows-lsb, 101 is 0x05 and 001 is 0x04.
        HeaderLayout layout;
        const char* bytes;
        const char* name;
    } cases[] = {
        {HeaderLayout::Rows, "    0xa0, 0x20", "rows"},
        {HeaderLayout::RowsLsb, "    0x05, 0x04", "rows-lsb"},
        {HeaderLayout::Pages, "    0x01, 0x00, 0x03", "pages"},
        {HeaderLayout::PagesMsb, "    0x80, 0x00, 0xc0", "pages-msb"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = EncodeCHeader(Tiny(), "t", c.layout, {});
        EXPECT_EQ(ArrayText(file), c.bytes) << c.name;
        // Including the closing mark in the search keeps rows from matching rows-lsb.
        EXPECT_NE(Text(file).find(std::string(", layout ") + c.name + " */"), std::string::npos);
    }
    // Nine rows: the second page holds the ninth row in its first bit.
    const PackedPicture tall{1, 9, {0x80, 0, 0, 0, 0, 0, 0, 0, 0x80}};
    EXPECT_EQ(ArrayText(EncodeCHeader(tall, "t", HeaderLayout::Pages, {})), "    0x01, 0x01");
    EXPECT_EQ(ArrayText(EncodeCHeader(tall, "t", HeaderLayout::PagesMsb, {})), "    0x80, 0x80");
}

// The first line of a header's comment.
std::string Comment(const HeaderNote& note, bool automatic = false) {
    HeaderNote n = note;
    n.automatic = automatic;
    const std::string text = Text(EncodeCHeader(Tiny(), "t", HeaderLayout::Rows, n));
    const size_t open = text.find("/* ");
    return text.substr(open, text.find('\n', open) - open);
}

TEST(Export, CommentTellsWhatWasSet) {
    EXPECT_EQ(Comment({}), "/* 3 x 2, dithering none, threshold 128, layout rows */");
    HeaderNote note = Note("x\\logo.png", MonoOptions{DitherMode::Ordered, false, 117});
    EXPECT_EQ(Comment(note, true),
              "/* logo.png, 3 x 2, dithering ordered, threshold auto (117), layout rows */");
    note.prepare.backgroundGiven = true;
    // With the first field false the three bytes are told as a colour, #12ab00; a default
    // Background reads window, as in the last case.
    note.prepare.background = Background{false, 0x12, 0xAB, 0x00};
    note.prepare.size = SizeRequest{128, 0};
    note.prepare.fit = Fit::Cover;
    note.prepare.rotation = Rotation::R270;
    note.prepare.mirror = Mirror::Vertical;
    // Gamma is held in hundredths: 45 reads 0.45, and 1000 further down reads 10.00.
    note.prepare.tone = Tone{-20, 35, 45};
    EXPECT_EQ(Comment(note),
              "/* logo.png, 3 x 2, dithering ordered, threshold 117, layout rows, background "
              "#12ab00, size 128 x auto, fit cover, rotated 270, mirrored vertically, brightness "
              "-20, contrast 35, gamma 0.45 */");
    // Back to the defaults, so size, fit, rotation, brightness and contrast must vanish from the
    // comment.
    note.prepare = PrepareOptions{};
    note.prepare.backgroundGiven = true;
    note.prepare.mirror = Mirror::Both;
    note.prepare.tone.gammaHundredths = 1000;
    EXPECT_EQ(Comment(note), "/* logo.png, 3 x 2, dithering ordered, threshold 117, layout rows, "
                             "background window, mirrored both ways, gamma 10.00 */");
}

TEST(Export, LvglImages) {
    const HeaderNote note = Note("icons\\dot.png", MonoOptions{});
    // The part both versions share. The palette has two entries of four bytes, black then white; a
    // set bit is white, so the row bytes serve as palette indexes unchanged. The empty
    // LV_ATTRIBUTE macros let the array compile where lvgl.h defines none.
    const std::string preamble = "#if defined(LV_LVGL_H_INCLUDE_SIMPLE)\n"
                                 "#include \"lvgl.h\"\n"
                                 "#else\n"
                                 "#include \"lvgl/lvgl.h\"\n"
                                 "#endif\n"
                                 "\n"
                                 "#ifndef LV_ATTRIBUTE_MEM_ALIGN\n"
                                 "#define LV_ATTRIBUTE_MEM_ALIGN\n"
                                 "#endif\n"
                                 "#ifndef LV_ATTRIBUTE_LARGE_CONST\n"
                                 "#define LV_ATTRIBUTE_LARGE_CONST\n"
                                 "#endif\n"
                                 "\n"
                                 "/* dot.png, 3 x 2, dithering none, threshold 128 */\n"
                                 "const LV_ATTRIBUTE_MEM_ALIGN LV_ATTRIBUTE_LARGE_CONST uint8_t "
                                 "dot_map[] = {\n"
                                 "    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, /* "
                                 "palette: black, white */\n"
                                 "    0xa0, 0x20\n"
                                 "};\n"
                                 "\n";
    // data_size counts the palette too: 8 bytes and two rows of 1 byte make 10. Version 9 also
    // gets the stride, the bytes in a row, which version 8 does not have.
    EXPECT_EQ(Text(EncodeLvgl(Tiny(), "dot", LvglVersion::V9, note)),
              preamble + "const lv_image_dsc_t dot = {\n"
                         "    .header.magic = LV_IMAGE_HEADER_MAGIC,\n"
                         "    .header.cf = LV_COLOR_FORMAT_I1,\n"
                         "    .header.flags = 0,\n"
                         "    .header.w = 3,\n"
                         "    .header.h = 2,\n"
                         "    .header.stride = 1,\n"
                         "    .data_size = 10,\n"
                         "    .data = dot_map,\n"
                         "};\n");
    EXPECT_EQ(Text(EncodeLvgl(Tiny(), "dot", LvglVersion::V8, note)),
              preamble + "const lv_img_dsc_t dot = {\n"
                         "    .header.cf = LV_IMG_CF_INDEXED_1BIT,\n"
                         "    .header.always_zero = 0,\n"
                         "    .header.reserved = 0,\n"
                         "    .header.w = 3,\n"
                         "    .header.h = 2,\n"
                         "    .data_size = 10,\n"
                         "    .data = dot_map,\n"
                         "};\n");
}

TEST(Export, LvglSizeLimits) {
    // Version 8 holds a side in 11 bits, at most 2047, version 9 in 16 bits, at most 65535. The
    // cases stand at the limits and one past them.
    const struct {
        int32_t width, height;
        LvglVersion version;
        bool written;
    } cases[] = {
        {2047, 1, LvglVersion::V8, true},   {2048, 1, LvglVersion::V8, false},
        {1, 2047, LvglVersion::V8, true},   {1, 2048, LvglVersion::V8, false},
        {2048, 1, LvglVersion::V9, true},   {65535, 1, LvglVersion::V9, true},
        {65536, 1, LvglVersion::V9, false}, {1, 65536, LvglVersion::V9, false},
    };
    for (const auto& c : cases) {
        // The bits have exactly the length the size asks for, so an empty result comes from the
        // limit and not from a picture with too little data.
        const PackedPicture p{c.width, c.height,
                              std::vector<uint8_t>(PackedRowBytes(c.width) * c.height, 0)};
        EncodeChoices choices;
        choices.lvgl = c.version;
        EXPECT_EQ(!EncodeFormat(OutputFormat::Lvgl, p, "x.c", choices, {}).empty(), c.written)
            << c.width << " x " << c.height;
    }
}

TEST(Export, FormatsByTheirChoices) {
    EncodeChoices choices;
    choices.layout = HeaderLayout::PagesMsb;
    choices.lvgl = LvglVersion::V8;
    const HeaderNote note = Note("a.png", MonoOptions{});
    // Comparing with the direct call proves two things at once: the name was made from the target,
    // and the choice for this format, here the layout, was handed on.
    EXPECT_EQ(EncodeFormat(OutputFormat::CHeader, Tiny(), "d\\3d.h", choices, note),
              EncodeCHeader(Tiny(), "img_3d", HeaderLayout::PagesMsb, note));
    EXPECT_EQ(EncodeFormat(OutputFormat::Lvgl, Tiny(), "d\\ic on.c", choices, note),
              EncodeLvgl(Tiny(), "ic_u20_on", LvglVersion::V8, note));
    choices.names = NameText::CodePage;
    EXPECT_EQ(EncodeFormat(OutputFormat::Xbm, Tiny(), "\xC3\xA9x.xbm", choices, note),
              EncodeXbm(Tiny(), "__x"));
    EXPECT_EQ(EncodeFormat(OutputFormat::CHeader, Tiny(), "\xC3\xA9.h", choices, note),
              EncodeCHeader(Tiny(), "img_xc3_xa9_", HeaderLayout::PagesMsb, note));
    EXPECT_TRUE(EncodeFormat(OutputFormat::Bmp, Tiny(), "a.bmp", choices, note).empty());
}

HeaderNote From(const char* source) {
    return Note(source, MonoOptions{});
}

TEST(Export, SetHeaderNamesEachPictureAndClosesWithTheLists) {
    PictureSet set = StartPictureSet(OutputFormat::CHeader, "out\\My Icons.h", {});
    const PackedPicture wide{9, 1, {0xFF, 0x80}};
    ASSERT_TRUE(AddToPictureSet(set, Tiny(), From("a\\dot.png")));
    ASSERT_TRUE(AddToPictureSet(set, wide, From("b\\3d.png")));
    // The same N again fails and leaves the set as it was.
    const std::string before = set.text;
    // Only the stem counts: c\dot.bmp has another directory and extension but would define the
    // array dot a second time.
    EXPECT_FALSE(AddToPictureSet(set, wide, From("c\\dot.bmp")));
    EXPECT_FALSE(AddToPictureSet(set, PackedPicture{1, 0, {}}, From("c\\none.png")));
    EXPECT_EQ(set.text, before);
    const std::string text = Text(FinishPictureSet(set));
    // Each picture as its single header holds it, guard apart.
    for (const auto& single :
         {EncodeCHeader(Tiny(), "dot", HeaderLayout::Rows, From("a\\dot.png")),
          EncodeCHeader(wide, "img_3d", HeaderLayout::Rows, From("b\\3d.png"))}) {
        const std::string s = Text(single);
        const std::string block = s.substr(s.find("/*"), s.find("\n#endif\n") - s.find("/*"));
        EXPECT_NE(text.find(block), std::string::npos) << block;
    }
    const std::string n = "My_u20_Icons";
    const std::string guard = "#ifndef " + n + "_H_INCLUDED\n#define " + n + "_H_INCLUDED\n\n";
    EXPECT_EQ(text.substr(0, guard.size()), guard);
    EXPECT_NE(text.find("#define " + n + "_PROGMEM PROGMEM\n"), std::string::npos);
    // The lists run in the order of adding, so one index serves all three. Only the pointer table
    // carries the PROGMEM macro; on AVR it has to be read with the pgmspace calls, the widths and
    // heights like ordinary arrays.
    const std::string closing = "#define " + n +
                                "_count 2\n"
                                "static const unsigned char *const " +
                                n + "_images[] " + n + "_PROGMEM " + n +
                                "_UNUSED = {\n    dot, img_3d\n};\n"
                                "static const unsigned int " +
                                n + "_widths[] " + n +
                                "_UNUSED = {\n    3, 9\n};\n"
                                "static const unsigned int " +
                                n + "_heights[] " + n + "_UNUSED = {\n    2, 1\n};\n\n#endif\n";
    // Without this check a shorter text would wrap the unsigned subtraction below, and substr
    // would throw.
    ASSERT_GE(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    EXPECT_TRUE(FinishPictureSet(StartPictureSet(OutputFormat::CHeader, "x.h", {})).empty());
}

TEST(Export, SetOfLvglImages) {
    EncodeChoices choices;
    choices.lvgl = LvglVersion::V8;
    PictureSet set = StartPictureSet(OutputFormat::Lvgl, "ui.c", choices);
    ASSERT_TRUE(AddToPictureSet(set, Tiny(), From("ui.png"))); // named as the set
    // 2048 pixels take exactly 256 bytes, so it is the version 8 limit of 2047 that refuses this
    // picture. The set stays usable, and the final count of 2 shows that nothing was left behind.
    EXPECT_FALSE(
        AddToPictureSet(set, PackedPicture{2048, 1, std::vector<uint8_t>(256)}, From("big.png")));
    ASSERT_TRUE(AddToPictureSet(set, Tiny(), From("b.png")));
    const std::string text = Text(FinishPictureSet(set));
    // The first picture comes out as in a file of its own, preamble included. It can share the
    // set's name because the set's symbols have suffixes, as ui_count, while the picture takes ui
    // and ui_map.
    const std::string single = Text(EncodeLvgl(Tiny(), "ui", LvglVersion::V8, From("ui.png")));
    EXPECT_EQ(text.substr(0, single.size()), single);
    // Both includes of the preamble lie within the first 200 characters, so one found later would
    // mean a second preamble.
    EXPECT_EQ(text.find("#include", 200), std::string::npos); // lvgl.h once
    const std::string closing = "const unsigned int ui_count = 2;\n"
                                "const lv_img_dsc_t *const ui_images[] = {\n    &ui, &b\n};\n"
                                "const unsigned int ui_widths[] = {\n    3, 3\n};\n"
                                "const unsigned int ui_heights[] = {\n    2, 2\n};\n";
    ASSERT_GE(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
}

TEST(Export, InvalidPictureGivesNothing) {
    // Each picture breaks one rule: no width, too few bytes for two rows, a negative height, and
    // one byte where nine pixels need two.
    EXPECT_TRUE(EncodePbm(PackedPicture{0, 1, {}}).empty());
    EXPECT_TRUE(EncodeXbm(PackedPicture{9, 2, {0, 0, 0}}, "n").empty()); // 4 bytes needed
    EXPECT_TRUE(EncodeCHeader(PackedPicture{1, -1, {0}}, "n", HeaderLayout::Pages, {}).empty());
    EXPECT_TRUE(EncodeLvgl(PackedPicture{9, 1, {0}}, "n", LvglVersion::V9, {}).empty());
}

} // namespace

namespace {

// Pixels as the result canvas holds them: white and black, and the button face where a view
// shows no converted pixel (not black, so a set bit, as in the BMP).
TEST(Export, PackPixelsSetsTheBitsOfPixelsThatAreNotBlack) {
    const uint32_t W = 0x00FFFFFF, B = 0, F = 0x00F5F5F5, A = 0xFF000000; // A: black, top byte set
    // The second row packs as 0110 0001, 0x61: F sets its bit, and A does not because only the
    // lower three bytes count. The last two pixels go to the top of a second byte, so white-white
    // is 0xC0 and black-white 0x40.
    const std::vector<uint32_t> px = {
        W, B, B, B, B, B, B, B, W, W, //
        B, W, F, A, B, B, B, W, B, W, //
    };
    const PackedPicture p = PackPixels(px.data(), 10, 2);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.bits, (std::vector<uint8_t>{0x80, 0xC0, 0x61, 0x40}));
    EXPECT_TRUE(PackPixels(px.data(), 0, 2).bits.empty());
    // Without rows the given width is dropped too: the result is an empty picture, not one 10
    // wide.
    EXPECT_EQ(PackPixels(px.data(), 10, 0).width, 0);
}

} // namespace
