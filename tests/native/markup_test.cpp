#include "core/help_text.h"
#include "core/markup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything a document holds before the translated markup, written out by hand.
const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033\r\n"
                            "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}\r\n"
                            "{\\f1\\fnil\\fcharset0 Times New Roman;}\r\n"
                            "{\\f2\\fmodern\\fprq1\\fcharset0 Andale Mono;}\r\n"
                            "{\\f3\\fmodern\\fprq1\\fcharset0 Lucida CONSOLE;}\r\n"
                            "{\\f4\\froman\\fprq2\\fcharset0 Georgia;}\r\n"
                            "{\\f5\\fnil\\fcharset0 Open Sans;}}\r\n"
                            "{\\colortbl \r\n"
                            ";\\red128\\green0\\blue0\r\n"
                            ";\\red0\\green128\\blue0\r\n"
                            ";\\red128\\green128\\blue0\r\n"
                            ";\\red0\\green0\\blue128\r\n"
                            ";\\red128\\green0\\blue128\r\n"
                            ";\\red0\\green128\\blue128\r\n"
                            ";\\red128\\green128\\blue128\r\n"
                            ";\\red192\\green192\\blue192\r\n"
                            ";\\red255\\green0\\blue0\r\n"
                            ";\\red0\\green255\\blue0\r\n"
                            ";\\red255\\green255\\blue0\r\n"
                            ";\\red0\\green0\\blue255\r\n"
                            ";\\red255\\green0\\blue255\r\n"
                            ";\\red0\\green255\\blue255\r\n"
                            ";\\red255\\green255\\blue255;}\r\n"
                            "\\cf1\\f0\\fs11 \r\n";

const char kTrailer[] = "} ";

TEST(MarkupToRtf, EmptyMarkupGivesHeaderTablesAndClosingBrace) {
    EXPECT_EQ(MarkupToRtf(""), kHeader + kTrailer);
}

struct BodyCase {
    const char* markup;
    const char* body; // what the markup turns into between the header and "} "
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << '"' << c.markup << '"';
}

class MarkupBody : public testing::TestWithParam<BodyCase> {};

TEST_P(MarkupBody, TranslatesToExpectedBody) {
    EXPECT_EQ(MarkupToRtf(GetParam().markup), kHeader + GetParam().body + kTrailer);
}

const BodyCase kBodyCases[] = {
    // Plain text, line breaks and code page 1252 characters pass through.
    {"plain text\r\nnext \xE9 line", "plain text\r\nnext \xE9 line"},
    // A backslash is doubled, braces act as RTF groups and stay as they are.
    {"C:\\pictures\\{x}", "C:\\\\pictures\\\\{x}"},
    // Colours, by name in any letter case, select their index.
    {"[Black]a[maroon]b[WHITE]c", "\\cf0 a\\cf1 b\\cf15 c"},
    {"[black][maroon][green][olive][navy][purple][teal][grey][silver][red][lime][yellow]"
     "[blue][fuchsia][aqua][white]",
     "\\cf0 \\cf1 \\cf2 \\cf3 \\cf4 \\cf5 \\cf6 \\cf7 \\cf8 \\cf9 \\cf10 \\cf11 \\cf12 \\cf13 "
     "\\cf14 \\cf15 "},
    {"[rEd]", "\\cf9 "},
    // A colour tag holds the whole name and nothing else.
    {"[ red][red ][reds][gray]", "[ red][red ][reds][gray]"},
    // Font tags: letter, size in half-points; unknown letters select Times.
    {"[font:o,10]", "\\f5 \\fs20 "},
    {"[FONT:t,72]", "\\f1 \\fs144 "},
    {"[font:x,12]", "\\f1 \\fs24 "},
    {"[Font:C,8][font:a,9][font:L,11][font:g,12]",
     "\\f0 \\fs16 \\f2 \\fs18 \\f3 \\fs22 \\f4 \\fs24 "},
    // Sizes outside 7..72, or no number at all, delete the tag.
    {"a[font:c,6]b[font:c,73]c[font:c10]d[font:c,]e[font:c]f[font:]g", "abcdefg"},
    {"[font:c,-10]x[font:c,6.5]y", "xy"},
    // Rounding goes to the nearest whole size, halves to the even one.
    {"[font:c,7.5]|[font:c,8.5]|[font:c,72.5]|[font:c,6.51]",
     "\\f0 \\fs16 |\\f0 \\fs16 |\\f0 \\fs144 |\\f0 \\fs14 "},
    // The size may have blanks before it, a sign, an exponent, and ends at the first
    // character that cannot continue the number.
    {"[font:c, 9][font:g;+1.1e1][font:o,12pt][font:c,1e999]",
     "\\f0 \\fs18 \\f4 \\fs22 \\f5 \\fs24 "},
    // Emphasis and paragraph tags, in any letter case.
    {"[b]x[B]y[/b]", "\\b x\\b y\\b0 "},
    {"[i]x[/I][u]y[/U]", "\\i x\\i0 \\ul y\\ul0 "},
    {"[c][R][l][J]", "\\pard\\qc \\pard\\qr \\pard \\pard\\qj "},
    {"[eol][EOL][Eol][eop][eo\xA7][EO\xA7][np]", "\\line \\line \\line \\par \\par \\par \\page "},
    {"[*]item", "\x07 item"},
    // Highlight: the index follows directly, with no blank.
    {"[h:yellow]note[/h]", "{\\highlight11note}"},
    {"[H:BLACK]x[/H]", "{\\highlight0x}"},
    // An unknown highlight name deletes the opening tag; the closing one still closes.
    {"[h:nothing]x[/h]", "x}"},
    {"[h: yellow]x", "x"},
    // Brackets that form no known tag are copied.
    {"[nosuchtag] [\"target_img.bmp\"] [", "[nosuchtag] [\"target_img.bmp\"] ["},
    // Later passes see what earlier ones leave behind.
    {"[[font:c,99]b]", "\\b "},
    {"[[*]]", "[\x07 ]"},
    // A font or highlight tag without a closing bracket is left as it stands.
    {"[b][font:o,10]text[font:c,10", "\\b \\f5 \\fs20 text[font:c,10"},
    {"[h:red]x[/h] [h:red", "{\\highlight9x} [h:red"},
};

INSTANTIATE_TEST_SUITE_P(Tags, MarkupBody, testing::ValuesIn(kBodyCases));

// Tests that add colours put the built-in table back afterwards.
class AddedColors : public testing::Test {
  protected:
    void SetUp() override {
        AddColor("", 0, 0, 0);
        saved_ = ColorTable;
    }
    void TearDown() override { ColorTable = saved_; }

  private:
    std::vector<ColorEntry> saved_;
};

TEST_F(AddedColors, EmptyNameOnlyCreatesTheBuiltInTable) {
    ColorTable.clear();
    AddColor("", 1, 2, 3);
    ASSERT_EQ(ColorTable.size(), 16u);
    EXPECT_EQ(ColorTable[0].Name, "Black");
    EXPECT_EQ(ColorTable[0].Entry, ";\\red0\\green0\\blue0");
    EXPECT_EQ(ColorTable[15].Name, "White");
}

TEST_F(AddedColors, AppendedColorEndsTheDocumentTableAndIsSelectable) {
    AddColor("Mint", 1, -2, 300);
    const std::string rtf = MarkupToRtf("[MINT]a[h:mint]b");
    EXPECT_NE(rtf.find(";\\red255\\green255\\blue255\r\n;\\red1\\green-2\\blue300;}\r\n"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\cf16 a{\\highlight16b} "), std::string::npos) << rtf;
}

TEST_F(AddedColors, DuplicateNameLosesToTheLowerIndex) {
    AddColor("red", 1, 1, 1);
    const std::string rtf = MarkupToRtf("[Red]a[h:RED]b");
    EXPECT_NE(rtf.find("\\cf9 a{\\highlight9b} "), std::string::npos) << rtf;
}

TEST(ReplaceAll, ScansLeftToRightWithoutOverlapOrRescan) {
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceAll("abab", "a", "aa"), "aabaab");
    EXPECT_EQ(ReplaceAll("x\\y\\", "\\", "\\\\"), "x\\\\y\\\\");
}

TEST(ReplaceAll, ComparesLetterCaseExactly) {
    EXPECT_EQ(ReplaceAll("Ab ab AB", "ab", "-"), "Ab - AB");
}

TEST(ReplaceAll, LeavesTextWithoutMatchOrWithEmptySearchUnchanged) {
    EXPECT_EQ(ReplaceAll("text", "xyz", "-"), "text");
    EXPECT_EQ(ReplaceAll("text", "", "-"), "text");
    EXPECT_EQ(ReplaceAll("", "a", "-"), "");
}

TEST(SevenBitRtf, EscapesEveryByteFromHex80UpAndKeepsTheRest) {
    EXPECT_EQ(SevenBitRtf("{\\rtf1 caf\xE9 \xA7\x80\xFF\x7F}"),
              "{\\rtf1 caf\\'e9 \\'a7\\'80\\'ff\x7F}");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(HelpText, TranslatesToTheCommittedDocument) {
    const std::string golden =
        ReadFile(std::string(DUSKMOOR_SOURCE_DIR) + "/tests/native/golden/help.rtf");
    ASSERT_FALSE(golden.empty()) << "tests/native/golden/help.rtf is missing";
    EXPECT_EQ(MarkupToRtf(HelpMarkup()), golden);
}

} // namespace
