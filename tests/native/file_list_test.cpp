#include "core/file_list.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> args;
};

TEST(CommandLine, SplitsByTheArgumentRules) {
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
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(FileList, NamesAndCounts) {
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

struct DispatchCase {
    std::string list;
    StartAction action;
};

TEST(FileList, ChoosesTheStartAction) {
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
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ChooseStartAction(c.list), c.action);
    }
}

TEST(ConsoleThreshold, ReadsTheLeadingNumber) {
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
    EXPECT_EQ(ClampThreshold(300), 255);
    EXPECT_EQ(ClampThreshold(-1), 0);
    EXPECT_EQ(ClampThreshold(77), 77);
}

} // namespace
