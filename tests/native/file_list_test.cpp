/*
 * Follows a command line to what the program does at start. SplitCommandLine cuts the line into
 * UTF-16 arguments, and BuildFileList joins UTF-8 names into one string with a carriage return
 * after each. ChooseStartAction reads that string to choose between loading, a batch, a paste and
 * a console run, so it has to agree with CountNames and NameAt on where a name ends.
 * InformationAskedFor looks at the arguments themselves for help and version. The remaining tests
 * cover the threshold's number and compare the shown version with files of the source tree.
 */
#include "core/file_list.h"
#include "core/controls.h"
#include "core/help_text.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
// so a caller has to check that it found what it looks for.
std::string ReadSourceFile(const std::string& path) {
    std::ifstream in(std::string(DUSKMOOR_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> args;
};

TEST(CommandLine, SplitsByTheArgumentRules) {
    // The first word is the program and is dropped. Only spaces separate, so the tab case is one
    // long program name. A quote counts only where an argument starts: ab"cd ef" splits at its
    // space and keeps both quotes, while in "a"b the closing quote ends one argument and b begins
    // the next. An unclosed quote runs to the end of the line, and empty quotes give no argument.
    const SplitCase cases[] = {
        {u"duskmoor.exe", {}},
        {u"duskmoor.exe a.png b.jpg", {u"a.png", u"b.jpg"}},
        {u"duskmoor.exe   a.png    -128  ", {u"a.png", u"-128"}},
        {u"\"C:\\Program Files\\duskmoor.exe\" x", {u"x"}},
        {u"\"C:\\my dir\\d.exe\"", {}},
        {u"d.exe \"my picture.png\" -128", {u"my picture.png", u"-128"}},
        {u"d.exe a.png \"\" b.png", {u"a.png", u"b.png"}},
        {u"d.exe \"unclosed name.png -128", {u"unclosed name.png -128"}},
        {u"d.exe ab\"cd ef\"", {u"ab\"cd", u"ef\""}},
        {u"d.exe \"a\"b c", {u"a", u"b", u"c"}},
        {u"d.exe \"\"", {}},
        {u"d.exe\ttab", {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        EXPECT_EQ(SplitCommandLine(c.line), c.args);
    }
}

TEST(CommandLine, Utf16ToUtf8) {
    EXPECT_EQ(Utf16ToUtf8(u"caf\u00e9"), "caf\xc3\xa9");
    EXPECT_EQ(Utf16ToUtf8(u"\u043a\u043e\u0442.png"), "\xd0\xba\xd0\xbe\xd1\x82.png");
    EXPECT_EQ(Utf16ToUtf8(u"\u732b"), "\xe7\x8c\xab");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
    // A lone surrogate has no valid UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(FileList, NamesAndCounts) {
    // The last name has its carriage return too. NameAt counts from 1 and gives an empty string
    // past the end; CLIPBOARD without the return is not a name at all.
    const std::string list = BuildFileList({"a.png", "b c.jpg", "-128"});
    EXPECT_EQ(list, "a.png\rb c.jpg\r-128\r");
    EXPECT_EQ(CountNames(list), 3);
    EXPECT_EQ(NameAt(list, 1), "a.png");
    EXPECT_EQ(NameAt(list, 2), "b c.jpg");
    EXPECT_EQ(NameAt(list, 3), "-128");
    EXPECT_EQ(NameAt(list, 4), "");
    EXPECT_EQ(NameAt("CLIPBOARD", 1), "");
    EXPECT_EQ(StripTrailingSeparators("a\r\r"), "a");
}

// An argument is one name whatever it holds: a CR inside it neither splits it nor starts a
// console run, and the name it becomes is one no file call takes.
TEST(FileList, AnArgumentHoldingTheSeparatorStaysOneName) {
    struct Case {
        std::vector<std::string> args;
        StartAction action;
        std::vector<std::string> names;
    };
    // Building the list turns a carriage return inside an argument into a line feed. Left in, the
    // one argument a.png, return, -5 would read as a picture and a threshold and start a console
    // run; replaced, it is one name to load.
    const Case cases[] = {
        {{"dusk.png", "-128", "out\rb.bmp"},
         StartAction::ConsoleRun,
         {"dusk.png", "-128", "out\nb.bmp"}},
        {{"dusk.png\r-5", "-128", "x.bmp"},
         StartAction::ConsoleRun,
         {"dusk.png\n-5", "-128", "x.bmp"}},
        {{"a.png\rb.png"}, StartAction::LoadOne, {"a.png\nb.png"}},
        {{"a.png\r-5"}, StartAction::LoadOne, {"a.png\n-5"}},
        {{"a.png\rb.png", "c.png"}, StartAction::Batch, {"a.png\nb.png", "c.png"}},
        {{"\r"}, StartAction::LoadOne, {"\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::string list = BuildFileList(c.args);
        EXPECT_EQ(ChooseStartAction(list), c.action);
        ASSERT_EQ(CountNames(list), static_cast<int>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(NameAt(list, static_cast<int>(i) + 1), c.names[i]);
            // A replaced return is still a control character, so exactly the names whose argument
            // held one are refused.
            EXPECT_EQ(NameCarriedWhole(c.names[i], true),
                      c.args[i].find('\r') == std::string::npos);
        }
    }
}

TEST(Names, CarriedWholeOnlyWithoutControlCharactersAndAsWellFormedUtf8) {
    struct Case {
        std::string name;
        bool utf8, legacy; // under UTF-8, under a legacy code page
    };
    // Bytes below 0x20 fail under either encoding, while 0x7F passes. Malformed UTF-8 fails only
    // in the first column, since in a legacy code page the same bytes are just characters above
    // 0x7F.
    const Case cases[] = {
        {"C:\\pics\\dusk.png", true, true},
        {"caf\xc3\xa9 \xe7\x8c\xab \xf0\x9f\x98\x80.png", true, true},
        {"\xef\xbf\xbd.png", true, true}, // U+FFFD itself is a name like any other
        {"", true, true},
        {"out\rb.bmp", false, false},
        {"out\nb.bmp", false, false},
        {"tab\there", false, false},
        {std::string("nul\0x", 5), false, false},
        {"\x1f", false, false},
        {"del\x7f ~!", true, true},
        {"prog\xed\xa0\x80.bmp", false, true}, // U+D800 written out
        {"\xed\xbf\xbf", false, true},         // U+DFFF
        {"\xc0\xaf", false, true},             // overlong "/"
        {"\xe0\x80\xaf", false, true},         // overlong "/"
        {"\xf4\x90\x80\x80", false, true},     // past U+10FFFF
        {"cut\xe7\x8c", false, true},
        {"\x80", false, true},
        {"\xff", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameCarriedWhole(c.name, true), c.utf8);
        EXPECT_EQ(NameCarriedWhole(c.name, false), c.legacy);
    }
}

TEST(Names, UnpairedSurrogatesKeepTheirValueAndAreRefused) {
    const std::u16string pair = u"\U0001F600.png";
    EXPECT_EQ(Utf16NameToUtf8(pair), Utf16ToUtf8(pair));
    EXPECT_EQ(Utf16NameToUtf8(u"caf\u00e9"), "caf\xc3\xa9");
    // A surrogate is written as if it were a character of its own: D800 gives ED A0 80. In the
    // last row the two halves stand in the wrong order, so they form no pair and are written one
    // by one.
    const std::pair<std::u16string, std::string> unpaired[] = {
        {u"prog" + std::u16string(1, char16_t(0xD800)) + u".bmp", "prog\xed\xa0\x80.bmp"},
        {std::u16string(1, char16_t(0xDC00)), "\xed\xb0\x80"},
        {std::u16string{char16_t(0xDBFF), u'x'}, "\xed\xaf\xbfx"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xed\xb0\x80\xed\xa0\x80"},
    };
    for (const auto& [wide, bytes] : unpaired) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(Utf16NameToUtf8(wide), bytes);
        // The bytes kept this way are not well-formed UTF-8, which is what lets the check refuse
        // the name. With U+FFFD in its place it would pass and could mean a different file.
        EXPECT_FALSE(NameCarriedWhole(Utf16NameToUtf8(wide), true));
        // Never the look-alike with U+FFFD that the text conversion shows.
        EXPECT_NE(Utf16NameToUtf8(wide), Utf16ToUtf8(wide));
    }
}

struct DispatchCase {
    std::string list;
    StartAction action;
};

TEST(FileList, ChoosesTheStartAction) {
    // The first word is not read as an option: -128 before a.png is a batch of two, and -128 alone
    // is one picture to load. CLIPBOARD pastes only in capitals, alone and with its separator; a
    // following -5 makes even that a console run.
    const DispatchCase cases[] = {
        {"", StartAction::Nothing},
        {"CLIPBOARD\r", StartAction::Paste},
        {"CLIPBOARD", StartAction::Nothing}, // the paste command's marker counts no names
        {"clipboard\r", StartAction::LoadOne},
        {"a.png\r", StartAction::LoadOne},
        {"a.png\rb.png\rc.png\r", StartAction::Batch},
        {"a.png\r-128\r", StartAction::ConsoleRun},
        {"a.png\r-128\rout.bmp\r", StartAction::ConsoleRun},
        {"a.png\rb.png\r-128\r", StartAction::ConsoleRun},
        {"-128\ra.png\r", StartAction::Batch},
        {"-128\r", StartAction::LoadOne},
        {"CLIPBOARD\r-5\r", StartAction::ConsoleRun},
        // The console's word orders: any word after the first beginning with "-" asks for a
        // console run, an option as well as a threshold; without one the names are pictures.
        {"logo.png\r--auto\rlogo.h\r", StartAction::ConsoleRun},
        {"logo.png\rlogo.h\r--auto\r", StartAction::ConsoleRun},
        {"logo.png\r--auto\r", StartAction::ConsoleRun},
        {"in.png\rabc\r-128\r", StartAction::ConsoleRun},
        {"in.png\r128\rout.bmp\r--invert\r", StartAction::ConsoleRun},
        {"a.png\rb.png\r-128\r--out=gen\r", StartAction::ConsoleRun},
        {"a.png\rb.png\r--out=gen\r", StartAction::ConsoleRun},
        {"a.png\rb.png\r", StartAction::Batch},
        {"a.png\r2.png\r", StartAction::Batch},
        {"in.png\r128\rout.bmp\r", StartAction::Batch},
        {"--auto\rlogo.png\r", StartAction::Batch},
        {"--auto\r", StartAction::LoadOne},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ChooseStartAction(c.list), c.action);
    }
}

// Only a lone argument asks for the usage text or the version; with other arguments the
// same words stay names (a console run's options come after its names).
TEST(CommandLine, HelpAndVersionOnlyAsTheOnlyArgument) {
    struct Case {
        std::vector<std::u16string> args;
        std::string text;
    };
    // The match is exact: capitals, a trailing space or an added value give the empty text, which
    // means that nothing was asked for.
    const Case cases[] = {
        {{u"--help"}, UsageText()},
        {{u"-h"}, UsageText()},
        {{u"/?"}, UsageText()},
        {{u"--version"}, VersionLine()},
        {{}, ""},
        {{u"--HELP"}, ""},
        {{u"-H"}, ""},
        {{u"-?"}, ""},
        {{u"--help=1"}, ""},
        {{u"--version "}, ""},
        {{u"-128"}, ""},
        {{u"a.png"}, ""},
        {{u"--help", u"a.png"}, ""},
        {{u"a.png", u"-h"}, ""},
        {{u"a.png", u"-128", u"--help"}, ""},
        {{u"-h", u"-h"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : Utf16ToUtf8(c.args[0]));
        EXPECT_EQ(InformationAskedFor(c.args), c.text);
    }
}

TEST(CommandLine, UsageTextNamesEveryUseAndStatus) {
    const std::string text = UsageText();
    for (const char* part :
         {"duskmoor [PICTURE | CLIPBOARD]", "duskmoor PICTURE PICTURE...",
          "duskmoor PICTURE -THRESHOLD [TARGET]", "--help | -h | /?", "--version", "0..255",
          "_1bpp.bmp", "* or ?", "0  Successfully created TARGET with threshold N",
          "1  Error loading PICTURE", "2  Error converting PICTURE", "3  (on standard error)",
          "0xC000013A  interrupted", "with --size, --rotate=90 or --rotate=270", "--out=DIR",
          // Every console option with every value it takes.
          "--dither=none|floyd-steinberg|atkinson|ordered", "--invert", "--auto",
          "--background=window|white|black|#RRGGBB", "--rotate=0|90|180|270",
          "--flip=none|horizontal|vertical|both", "--size=WxH|Wx|xH",
          "--fit=contain|cover|stretch|none", "--brightness=-255..255", "--contrast=-100..100",
          "--gamma=0.10..10.00", "--layout=rows|rows-lsb|pages|pages-msb", "--lvgl=9|8",
          "--format=bmp|xbm|pbm|h|c", "THRESHOLD when it begins", "--auto logo.h"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Plain lines shorter than a console of 80 columns, each ended by CR LF, for any console.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_LT(line.size(), 80u) << line;
        for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    }
    // Each round moves start past one CR LF, so ending here proves that no text follows the last
    // line end.
    EXPECT_EQ(start, text.size());
}

// The version shown is the one the build and the version record give.
TEST(CommandLine, VersionIsTheProjectVersion) {
    // The build file is the reference: the number stands between VERSION and the next space. The
    // version line, the window caption and the resource script must all match it, so a version
    // change that misses one of them fails here.
    const std::string cmake = ReadSourceFile("CMakeLists.txt");
    const std::string project = "project(Duskmoor VERSION ";
    const size_t at = cmake.find(project);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + project.size();
    const std::string version = cmake.substr(from, cmake.find(' ', from) - from);
    EXPECT_EQ(VersionLine(), "Duskmoor " + version + "\r\n");
    EXPECT_EQ(std::string(kMainCaption), "Convert to 1bpp bitmap (v" + version + ")");
    const std::string rc = ReadSourceFile("res/duskmoor.rc");
    EXPECT_NE(rc.find("\"ProductVersion\", \"" + version + "\""), std::string::npos);
}

TEST(ConsoleThreshold, ReadsTheLeadingNumber) {
    // After the minus comes a decimal with optional fraction and exponent, read as far as it goes:
    // -1e is 1 and -abc is 0. A half goes to the even number, so -12.5 is 12 and -13.5 is 14. The
    // written digits decide: -127.49999999999999999 is 127, though its nearest double is 127.5 and
    // would round to 128. Huge values stop at 1000000000.
    const std::pair<const char*, int64_t> cases[] = {
        {"-128", 128},
        {"-0", 0},
        {"-255", 255},
        {"-abc", 0},
        {"-12.5", 12},
        {"-13.5", 14},
        {"-300", 300},
        {"  -7", 7},
        {"-1e2", 100},
        {"-1e", 1},
        {"-.5", 0},
        {"-1.5", 2},
        {"-2.5x", 2},
        {"-", 0},
        {"", 0},
        {"+-3", 0},
        {"-inf", 0},
        {"-nan", 0},
        {"-127.4999", 127},
        {"-1e400", 1000000000},
        // Rounded from the digits as written, not from their nearest double.
        {"-127.49999999999999999", 127},
        {"-2.5000000000000001", 3},
        {"-12.50000000000000000001", 13},
        {"-0.5", 0},
        {"-0.51", 1},
        {"-255.5", 256},
        {"-.5e1", 5},
        {"-25e-1", 2},
        {"-35E-1", 4},
        {"-1e-400", 0},
        {"-0000000000000000000128", 128},
        {"-99999999999", 1000000000},
        {"-1e99999999999999999999", 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ReadConsoleThreshold(c.first), c.second);
    }
    // Reading leaves 300 as 300; bringing it into 0..255 is this separate step.
    EXPECT_EQ(ClampThreshold(300), 255);
    EXPECT_EQ(ClampThreshold(-1), 0);
    EXPECT_EQ(ClampThreshold(77), 77);
}

} // namespace
