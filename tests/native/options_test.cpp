#include "core/options.h"

#include "core/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ConsoleArguments Read(const std::vector<std::string>& names) {
    return ReadConsoleArguments(BuildFileList(names));
}

TEST(ConsoleOptions, TodaysGrammarIsUnchanged) {
    ConsoleArguments a = Read({"in.png", "-128"});
    EXPECT_EQ(a.source, "in.png");
    EXPECT_EQ(a.threshold, "-128");
    EXPECT_EQ(a.target, "");
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.options.mode, DitherMode::None);
    EXPECT_FALSE(a.options.invert || a.options.automatic);

    a = Read({"in.png", "-12.5", "out.bmp", "ignored", "too"});
    EXPECT_EQ(a.threshold, "-12.5");
    EXPECT_EQ(a.target, "out.bmp");
    EXPECT_EQ(a.error, "");
    // The threshold is always name 2, whatever it holds.
    a = Read({"in.png", "--auto"});
    EXPECT_EQ(a.threshold, "--auto");
    EXPECT_FALSE(a.options.automatic);
}

TEST(ConsoleOptions, OptionsAroundTheTarget) {
    ConsoleArguments a =
        Read({"in.png", "-0", "--dither=atkinson", "--invert", "fw\\logo.h", "--layout=pages"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.target, "fw\\logo.h");
    EXPECT_EQ(a.options.mode, DitherMode::Atkinson);
    EXPECT_TRUE(a.options.invert);
    EXPECT_FALSE(a.options.automatic);
    EXPECT_EQ(a.options.layout, HeaderLayout::Pages);

    a = Read({"in.png", "-1", "--auto", "--dither=ordered", "--dither=floyd-steinberg"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.target, "");
    EXPECT_TRUE(a.options.automatic);
    EXPECT_EQ(a.options.mode, DitherMode::FloydSteinberg) << "a later option overrides";

    const char* modes[] = {"none", "floyd-steinberg", "atkinson", "ordered"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Read({"a", "-1", std::string("--dither=") + modes[i]}).options.mode,
                  static_cast<DitherMode>(i));
    EXPECT_EQ(Read({"a", "-1", "--layout=rows"}).options.layout, HeaderLayout::Rows);
}

struct ErrorCase {
    const char* option;
    const char* error;
};

TEST(ConsoleOptions, UnknownOrBadOptionsNameThemselves) {
    const ErrorCase cases[] = {
        {"--bogus", "Unknown option \"--bogus\""},
        {"--Dither=none", "Unknown option \"--Dither=none\""},
        {"--", "Unknown option \"--\""},
        {"--out.bmp", "Unknown option \"--out.bmp\""},
        {"--dither=sepia", "Bad value in option \"--dither=sepia\": takes none, floyd-steinberg, "
                           "atkinson or ordered"},
        {"--dither",
         "Bad value in option \"--dither\": takes none, floyd-steinberg, atkinson or ordered"},
        {"--dither=", "Bad value in option \"--dither=\": takes none, floyd-steinberg, atkinson or "
                      "ordered"},
        {"--invert=yes", "Bad value in option \"--invert=yes\": takes no value"},
        {"--auto=", "Bad value in option \"--auto=\": takes no value"},
        {"--layout=columns", "Bad value in option \"--layout=columns\": takes rows or pages"},
        {"--layout", "Bad value in option \"--layout\": takes rows or pages"},
    };
    for (const ErrorCase& c : cases) {
        const ConsoleArguments a = Read({"in.png", "-128", "out.h", c.option, "--invert"});
        EXPECT_EQ(a.error, c.error) << c.option;
    }
    // The first bad option is the one named.
    EXPECT_EQ(Read({"in.png", "-128", "--x", "--y"}).error, "Unknown option \"--x\"");
}

} // namespace
