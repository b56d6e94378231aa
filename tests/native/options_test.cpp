/*
 * Checks how the words of a console run become a source, a threshold, a target and a set of
 * options, and how the outcome line and the target names are built from them. Most tests send
 * their words through Read, which packs them into a file list and parses that list, then compare
 * the fields or the error text. The option tests start from a default ConsoleOptions and change
 * the expected fields, so a side effect on another field shows up. The tests share no state and
 * can run in any order.
 */
#include "core/options.h"

#include "core/file_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Packs the words with BuildFileList first because ReadConsoleArguments takes one list text and
// not separate words. A change to the list format is therefore exercised by nearly every test
// below.
ConsoleArguments Read(const std::vector<std::string>& names) {
    return ReadConsoleArguments(BuildFileList(names));
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

// Every field, so that a case shows an option changing nothing but its own.
void ExpectSame(const ConsoleOptions& a, const ConsoleOptions& b) {
    // EXPECT lets the comparison go on after a difference, so one call reports each field that is
    // wrong. A new option field has to be added here as well, or a case would pass although that
    // field changed.
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.automatic, b.automatic);
    EXPECT_EQ(a.layout, b.layout);
    EXPECT_EQ(a.lvgl, b.lvgl);
    const PrepareOptions &p = a.prepare, &q = b.prepare;
    EXPECT_EQ(p.background.window, q.background.window);
    EXPECT_EQ(p.background.red, q.background.red);
    EXPECT_EQ(p.background.green, q.background.green);
    EXPECT_EQ(p.background.blue, q.background.blue);
    EXPECT_EQ(p.backgroundGiven, q.backgroundGiven);
    EXPECT_EQ(p.rotation, q.rotation);
    EXPECT_EQ(p.mirror, q.mirror);
    EXPECT_EQ(p.size.width, q.size.width);
    EXPECT_EQ(p.size.height, q.size.height);
    EXPECT_EQ(p.fit, q.fit);
    EXPECT_EQ(p.tone.brightness, q.tone.brightness);
    EXPECT_EQ(p.tone.contrast, q.tone.contrast);
    EXPECT_EQ(p.tone.gammaHundredths, q.tone.gammaHundredths);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.outFolder, b.outFolder);
    EXPECT_EQ(a.formatGiven, b.formatGiven);
    EXPECT_EQ(a.format, b.format);
}

struct OrderCase {
    std::vector<std::string> names;
    const char* threshold;
    const char* target;
    const char* error; // empty when the words make a run
};

// After the source every "--" word is an option; of the others the first is the threshold when
// it begins with "-" or a digit, else the target with --auto; later words are ignored.
TEST(ConsoleArguments, WordOrders) {
    // The rows below keep bare pointers into this string, so it has to stay alive and unchanged
    // until the loop has ended.
    const std::string missing = kMissingThreshold;
    // Traced for "in.png --auto -40 out.h": --auto is set aside as an option, -40 begins with "-"
    // and is the threshold even so, and out.h is left as the target. For "in.png abc -128 --auto"
    // the first other word is abc, so it becomes the target and -128 is ignored. Without --auto
    // the same abc leaves the run without a threshold.
    const OrderCase cases[] = {
        {{"in.png", "-128"}, "-128", "", ""},
        {{"in.png", "-12.5", "out.bmp", "ignored", "too"}, "-12.5", "out.bmp", ""},
        {{"in.png", "-128", "out.bmp", "-5"}, "-128", "out.bmp", ""},
        {{"in.png", "-abc", "out.bmp"}, "-abc", "out.bmp", ""},
        {{"in.png", "128", "out.bmp", "--invert"}, "128", "out.bmp", ""},
        {{"in.png", "7"}, "7", "", ""},
        {{"in.png", "--dither=atkinson", "-0", "--invert", "fw\\logo.h"}, "-0", "fw\\logo.h", ""},
        // Once a trap: this wrote an all-white logo.h at threshold 0.
        {{"logo.png", "--auto", "logo.h"}, "", "logo.h", ""},
        // Once a trap: this wrote logo_1bpp.bmp and no logo.h.
        {{"logo.png", "logo.h", "--auto"}, "", "logo.h", ""},
        {{"in.png", "--auto"}, "", "", ""},
        {{"in.png", "--auto", "-40", "out.h"}, "-40", "out.h", ""},
        {{"in.png", "abc", "-128", "--auto"}, "", "abc", ""},
        // A digit is a threshold wherever it stands first: the rule has no exception.
        {{"in.png", "--auto", "2logo.h"}, "2logo.h", "", ""},
        {{"-x.png", "-128"}, "-128", "", ""}, // the first word is always the source
        // Not a file named -128.
        {{"in.png", "abc", "-128"}, "", "", missing.c_str()},
        {{"in.png", "out.bmp", "-128"}, "", "", missing.c_str()},
        {{"in.png", "--invert"}, "", "", missing.c_str()},
        {{"a.png", "b.png", "-128"}, "", "", missing.c_str()}, // one source without --out
        {{"in.png", "--5"}, "", "", "Unknown option \"--5\""},
        {{"in.png", "-128", "--help"}, "-128", "", "Unknown option \"--help\""},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(Joined(c.names));
        const ConsoleArguments a = Read(c.names);
        EXPECT_EQ(a.error, c.error);
        EXPECT_EQ(a.source, c.names[0]);
        EXPECT_EQ(a.sources, std::vector<std::string>{c.names[0]});
        // The source is checked even after an error, but threshold and target are not. The "-128"
        // in the row with --help is therefore never compared.
        if (*c.error) continue;
        EXPECT_EQ(a.threshold, c.threshold);
        EXPECT_EQ(a.target, c.target);
        EXPECT_FALSE(a.options.out);
    }
}

struct OutCase {
    std::vector<std::string> names;
    std::vector<std::string> sources;
    const char* threshold;
    const char* error;
};

// With --out every name before the first one beginning with "-" is a source.
TEST(ConsoleArguments, ManyPicturesIntoAFolder) {
    const OutCase cases[] = {
        {{"a.png", "b.png", "-128", "--out=gen"}, {"a.png", "b.png"}, "-128", ""},
        {{"icons/*.png", "-128", "--out=gen", "--format=h"}, {"icons/*.png"}, "-128", ""},
        {{"a.png", "b.png", "c.png", "--auto", "--out=gen"}, {"a.png", "b.png", "c.png"}, "", ""},
        {{"a.png", "--out=gen", "b.png", "--auto"},
         {"a.png"},
         "",
         "Option \"--out=gen\" takes no target, but \"b.png\" was given"},
        {{"a.png", "b.png", "-128", "c.bmp", "--out=gen"},
         {"a.png", "b.png"},
         "-128",
         "Option \"--out=gen\" takes no target, but \"c.bmp\" was given"},
        {{"a.png", "b.png", "--out=gen"}, {"a.png", "b.png"}, "", kMissingThreshold},
        {{"a.png", "128", "--out=gen"}, {"a.png", "128"}, "", kMissingThreshold},
    };
    for (const OutCase& c : cases) {
        SCOPED_TRACE(Joined(c.names));
        const ConsoleArguments a = Read(c.names);
        EXPECT_EQ(a.error, c.error);
        EXPECT_EQ(a.sources, c.sources);
        EXPECT_EQ(a.source, c.sources[0]);
        // Checked for the failing rows too, unlike in WordOrders: sources, threshold and folder
        // must be filled in even when the error is about a surplus target or a missing threshold.
        EXPECT_EQ(a.threshold, c.threshold);
        EXPECT_TRUE(a.options.out);
        EXPECT_EQ(a.options.outFolder, "gen");
    }
    // The folder may hold a space and a backslash and is taken as written after the "=".
    const ConsoleArguments h = Read({"x.png", "-1", "--format=h", "--out=C:\\out dir"});
    EXPECT_EQ(h.options.outFolder, "C:\\out dir");
    EXPECT_TRUE(h.options.formatGiven);
    EXPECT_EQ(h.options.format, OutputFormat::CHeader);
    EXPECT_EQ(h.target, "");
}

struct ValueCase {
    const char* option;
    std::function<void(ConsoleOptions&)> expect; // from the defaults
};

TEST(ConsoleOptions, EveryValueTaken) {
    // An empty function means that the value equals the default, as with --dither=none or
    // --gamma=1. In a size, 0 stands for the side left out, so "384x" gives {384, 0}. Each side
    // may go up to 32767, and 16384x8192, which is 134217728 pixels, is still taken. Gamma is kept
    // in hundredths to stay a whole number: "2.25" gives 225 and ".5" gives 50.
    const ValueCase cases[] = {
        {"--dither=none", [](ConsoleOptions&) {}},
        {"--dither=floyd-steinberg",
         [](ConsoleOptions& o) { o.mode = DitherMode::FloydSteinberg; }},
        {"--dither=atkinson", [](ConsoleOptions& o) { o.mode = DitherMode::Atkinson; }},
        {"--dither=ordered", [](ConsoleOptions& o) { o.mode = DitherMode::Ordered; }},
        {"--invert", [](ConsoleOptions& o) { o.invert = true; }},
        {"--layout=rows", [](ConsoleOptions&) {}},
        {"--layout=rows-lsb", [](ConsoleOptions& o) { o.layout = HeaderLayout::RowsLsb; }},
        {"--layout=pages", [](ConsoleOptions& o) { o.layout = HeaderLayout::Pages; }},
        {"--layout=pages-msb", [](ConsoleOptions& o) { o.layout = HeaderLayout::PagesMsb; }},
        {"--lvgl=9", [](ConsoleOptions&) {}},
        {"--lvgl=8", [](ConsoleOptions& o) { o.lvgl = LvglVersion::V8; }},
        {"--background=window", [](ConsoleOptions& o) { o.prepare.backgroundGiven = true; }},
        {"--background=white",
         [](ConsoleOptions& o) {
             o.prepare.backgroundGiven = true;
             o.prepare.background = {false, 255, 255, 255};
         }},
        {"--background=black",
         [](ConsoleOptions& o) {
             o.prepare.backgroundGiven = true;
             o.prepare.background = {false, 0, 0, 0};
         }},
        {"--background=#A0b1C2",
         [](ConsoleOptions& o) {
             o.prepare.backgroundGiven = true;
             o.prepare.background = {false, 0xA0, 0xB1, 0xC2};
         }},
        {"--background=#ff0009",
         [](ConsoleOptions& o) {
             o.prepare.backgroundGiven = true;
             o.prepare.background = {false, 255, 0, 9};
         }},
        {"--rotate=0", [](ConsoleOptions&) {}},
        {"--rotate=90", [](ConsoleOptions& o) { o.prepare.rotation = Rotation::R90; }},
        {"--rotate=180", [](ConsoleOptions& o) { o.prepare.rotation = Rotation::R180; }},
        {"--rotate=270", [](ConsoleOptions& o) { o.prepare.rotation = Rotation::R270; }},
        {"--flip=none", [](ConsoleOptions&) {}},
        {"--flip=horizontal", [](ConsoleOptions& o) { o.prepare.mirror = Mirror::Horizontal; }},
        {"--flip=vertical", [](ConsoleOptions& o) { o.prepare.mirror = Mirror::Vertical; }},
        {"--flip=both", [](ConsoleOptions& o) { o.prepare.mirror = Mirror::Both; }},
        {"--size=128x64",
         [](ConsoleOptions& o) {
             o.prepare.size = {128, 64};
         }},
        {"--size=296X128",
         [](ConsoleOptions& o) {
             o.prepare.size = {296, 128};
         }},
        {"--size=384x",
         [](ConsoleOptions& o) {
             o.prepare.size = {384, 0};
         }},
        {"--size=x1",
         [](ConsoleOptions& o) {
             o.prepare.size = {0, 1};
         }},
        {"--size=32767x",
         [](ConsoleOptions& o) {
             o.prepare.size = {32767, 0};
         }},
        {"--size=1x32767",
         [](ConsoleOptions& o) {
             o.prepare.size = {1, 32767};
         }},
        {"--size=16384x8192",
         [](ConsoleOptions& o) {
             o.prepare.size = {16384, 8192};
         }},
        {"--size=0128x064",
         [](ConsoleOptions& o) {
             o.prepare.size = {128, 64};
         }},
        {"--brightness=-255", [](ConsoleOptions& o) { o.prepare.tone.brightness = -255; }},
        {"--brightness=255", [](ConsoleOptions& o) { o.prepare.tone.brightness = 255; }},
        {"--brightness=+7", [](ConsoleOptions& o) { o.prepare.tone.brightness = 7; }},
        {"--brightness=-0", [](ConsoleOptions&) {}},
        {"--contrast=-100", [](ConsoleOptions& o) { o.prepare.tone.contrast = -100; }},
        {"--contrast=100", [](ConsoleOptions& o) { o.prepare.tone.contrast = 100; }},
        {"--contrast=35", [](ConsoleOptions& o) { o.prepare.tone.contrast = 35; }},
        {"--gamma=0.10", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 10; }},
        {"--gamma=0.1", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 10; }},
        {"--gamma=10", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 1000; }},
        {"--gamma=10.00", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 1000; }},
        {"--gamma=2.25", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 225; }},
        {"--gamma=1.5", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 150; }},
        {"--gamma=.5", [](ConsoleOptions& o) { o.prepare.tone.gammaHundredths = 50; }},
        {"--gamma=1", [](ConsoleOptions&) {}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.option);
        // The option comes last, after a complete run, so threshold and target are settled without
        // it and an error can only come from the option.
        const ConsoleArguments a = Read({"in.png", "-128", "out.h", c.option});
        EXPECT_EQ(a.error, "");
        ConsoleOptions expected;
        c.expect(expected);
        ExpectSame(a.options, expected);
        EXPECT_EQ(a.target, "out.h");
    }
    // A fit, a format and a folder in the company they need.
    const Fit fits[] = {Fit::Contain, Fit::Cover, Fit::Stretch, Fit::None};
    const char* fitNames[] = {"contain", "cover", "stretch", "none"};
    // fits and fitNames are matched by index, so both must keep the same order and length. The
    // width-only size "4x" is enough to satisfy --fit.
    for (int i = 0; i < 4; ++i) {
        const ConsoleArguments a =
            Read({"in.png", "-1", std::string("--fit=") + fitNames[i], "--size=4x"});
        EXPECT_EQ(a.error, "") << fitNames[i];
        EXPECT_EQ(a.options.prepare.fit, fits[i]) << fitNames[i];
    }
    const OutputFormat formats[] = {OutputFormat::Bmp, OutputFormat::Xbm, OutputFormat::Pbm,
                                    OutputFormat::CHeader, OutputFormat::Lvgl};
    // The names follow the order of formats above; "h" is the plain C header and "c" the LVGL
    // output.
    const char* formatNames[] = {"bmp", "xbm", "pbm", "h", "c"};
    for (int i = 0; i < 5; ++i) {
        const ConsoleArguments a =
            Read({"in.png", "-1", std::string("--format=") + formatNames[i], "--out=o"});
        EXPECT_EQ(a.error, "") << formatNames[i];
        EXPECT_EQ(a.options.format, formats[i]) << formatNames[i];
    }
}

TEST(ConsoleOptions, ALaterOptionOverrides) {
    const ConsoleArguments a =
        Read({"in.png", "-1", "--dither=ordered", "--size=5x5", "--dither=floyd-steinberg",
              "--size=x9", "--rotate=90", "--rotate=180", "--gamma=2", "--gamma=0.5"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.options.mode, DitherMode::FloydSteinberg);
    // The later --size replaces the whole value and is not merged with the earlier one: after
    // "5x5" and then "x9" the width is back to 0, not 5.
    EXPECT_EQ(a.options.prepare.size.width, 0);
    EXPECT_EQ(a.options.prepare.size.height, 9);
    EXPECT_EQ(a.options.prepare.rotation, Rotation::R180);
    EXPECT_EQ(a.options.prepare.tone.gammaHundredths, 50);
}

// Each bad value is named in today's form, whichever option it is and wherever it stands.
TEST(ConsoleOptions, BadValuesNameThemselves) {
    // Many of these lie one step past a limit: 32768 for a side, 256 for brightness, 101 for
    // contrast, 0.09 and 10.01 for gamma. 16384x8193 has two allowed sides but too many pixels.
    // The numbers of twenty nines do not fit in 64 bits, so they must be refused and not wrap
    // round to an allowed value. "--rotate=090" fails because the angles are fixed words, although
    // a size may have leading zeros.
    const char* bad[] = {
        "--dither=sepia",
        "--dither",
        "--dither=",
        "--dither=Atkinson",
        "--invert=yes",
        "--auto=",
        "--layout=columns",
        "--layout",
        "--layout=pages_msb",
        "--lvgl=7",
        "--lvgl=v9",
        "--lvgl",
        "--background=",
        "--background=red",
        "--background=White",
        "--background=#12345",
        "--background=#1234567",
        "--background=#GG0000",
        "--background=123456",
        "--background=# 12345",
        "--rotate=45",
        "--rotate=-90",
        "--rotate=360",
        "--rotate=090",
        "--rotate",
        "--flip=mirror",
        "--flip=Both",
        "--flip=",
        "--size=",
        "--size=x",
        "--size=X",
        "--size=128",
        "--size=0x64",
        "--size=64x0",
        "--size=32768x1",
        "--size=1x32768",
        "--size=16384x8193",
        "--size=32767x32767",
        "--size=-5x5",
        "--size=5x-5",
        "--size=+5x5",
        "--size= 5x5",
        "--size=5x5x5",
        "--size=5xx5",
        "--size=5.0x5",
        "--size=99999999999999999999x1",
        "--fit=fill",
        "--fit=",
        "--brightness=256",
        "--brightness=-256",
        "--brightness=1.5",
        "--brightness=",
        "--brightness=abc",
        "--brightness=99999999999999999999",
        "--brightness=--1",
        "--contrast=101",
        "--contrast=-101",
        "--contrast=+",
        "--gamma=0.09",
        "--gamma=10.01",
        "--gamma=0",
        "--gamma=1.234",
        "--gamma=1e1",
        "--gamma=-1",
        "--gamma=",
        "--gamma=.",
        "--gamma=1,5",
        "--gamma=11",
        "--out",
        "--out=",
        "--format=bmp1",
        "--format=H",
        "--format=",
    };
    for (const char* option : bad) {
        SCOPED_TRACE(option);
        // Stops after "takes " because the rest of the message depends on the option. The option
        // is quoted whole, with its value.
        const std::string named = std::string("Bad value in option \"") + option + "\": takes ";
        // The first order puts a valid option after the bad one, which must not hide the error.
        // The second puts the bad option before the threshold, so the error cannot depend on a
        // threshold having been read.
        for (const std::vector<std::string>& names :
             {std::vector<std::string>{"in.png", "-128", "out.h", option, "--invert"},
              std::vector<std::string>{"in.png", option, "-128"}}) {
            const ConsoleArguments a = Read(names);
            EXPECT_EQ(a.error.compare(0, named.size(), named), 0) << a.error;
            // The error has to fit on one line, whatever the option contains.
            EXPECT_EQ(a.error.find_first_of("\r\n"), std::string::npos);
        }
    }
    // The messages tell what the option takes.
    EXPECT_EQ(Read({"in.png", "-1", "--layout=x"}).error,
              "Bad value in option \"--layout=x\": takes rows, rows-lsb, pages or pages-msb");
    EXPECT_EQ(Read({"in.png", "-1", "--dither=x"}).error,
              "Bad value in option \"--dither=x\": takes none, floyd-steinberg, atkinson or "
              "ordered");
    EXPECT_EQ(Read({"in.png", "-1", "--invert=yes"}).error,
              "Bad value in option \"--invert=yes\": takes no value");
}

TEST(ConsoleOptions, UnknownOptionsAndMissingCompanions) {
    struct Case {
        std::vector<std::string> names;
        const char* error;
    };
    // Names are compared with their case, and "--out.bmp" is an unknown word, not --out with
    // something added. Whether --fit has its --size is judged over all the words, so the two may
    // come in either order. --format=h needs --out even when the target is out.h.
    const Case cases[] = {
        {{"in.png", "-128", "--bogus"}, "Unknown option \"--bogus\""},
        {{"in.png", "-128", "--Dither=none"}, "Unknown option \"--Dither=none\""},
        {{"in.png", "-128", "--"}, "Unknown option \"--\""},
        {{"in.png", "-128", "--out.bmp"}, "Unknown option \"--out.bmp\""},
        {{"in.png", "-128", "--x", "--y"}, "Unknown option \"--x\""}, // the first is named
        {{"in.png", "-128", "--fit=cover"}, "Option \"--fit=cover\" needs --size"},
        {{"in.png", "-128", "--fit=contain"}, "Option \"--fit=contain\" needs --size"},
        {{"in.png", "-128", "--fit=none", "--size=5x"}, ""},
        {{"in.png", "-128", "--size=5x", "--fit=stretch"}, ""},
        {{"in.png", "-128", "out.h", "--format=h"}, "Option \"--format=h\" needs --out"},
        {{"in.png", "-128", "--format=bmp"}, "Option \"--format=bmp\" needs --out"},
        // An option's own fault is told before a missing threshold.
        {{"in.png", "--gamma=0"},
         "Bad value in option \"--gamma=0\": takes a decimal 0.10..10.00 "
         "of at most two places"},
        {{"in.png", "--fit=cover"}, "Option \"--fit=cover\" needs --size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.names));
        EXPECT_EQ(Read(c.names).error, c.error);
    }
}

TEST(ConsoleOptions, TheOutcomeLineGivesTheSizeWhenItIsNotThePicturesOwn) {
    struct Case {
        std::vector<std::string> options;
        const char* text;
    };
    // The size appears when --size is given or the picture is turned by 90 or 270 degrees, which
    // swaps its sides; a flip or a half turn leaves the size alone. The numbers shown are the ones
    // passed in: "--size=x64" still prints 128x64. In "--rotate=90 --rotate=0" the last value
    // counts, so no size is printed.
    const Case cases[] = {
        {{}, "Successfully created out.h with threshold 117"},
        {{"--flip=both", "--rotate=180", "--gamma=2"},
         "Successfully created out.h with threshold 117"},
        {{"--size=128x64"}, "Successfully created out.h (128x64) with threshold 117"},
        {{"--size=x64"}, "Successfully created out.h (128x64) with threshold 117"},
        {{"--rotate=90"}, "Successfully created out.h (128x64) with threshold 117"},
        {{"--rotate=270"}, "Successfully created out.h (128x64) with threshold 117"},
        {{"--rotate=90", "--rotate=0"}, "Successfully created out.h with threshold 117"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.options));
        std::vector<std::string> names = {"in.png", "-117", "out.h"};
        names.insert(names.end(), c.options.begin(), c.options.end());
        const ConsoleArguments a = Read(names);
        // Stops here on a parse error, because the text below would then be built from options
        // that were not read in full.
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(ConsoleSuccessText("out.h", 117, a.options, 128, 64), c.text);
    }
}

} // namespace

TEST(ConsoleArguments, OutTargetNames) {
    struct Case {
        const char* folder;
        const char* source;
        OutputFormat format;
        const char* target;
    };
    // The folder of the source is dropped and only its last extension is replaced: "a.b.png" gives
    // "a.b.c", and the dot in "my.pics\cat" belongs to the folder, so cat just gains ".xbm". A
    // backslash is put between folder and name unless the folder ends in a separator or, like
    // "D:", in a colon, where adding one would point to the root of the drive. Bmp also adds
    // "_1bpp" to the name. ".png" has nothing before its extension and becomes ".h".
    const Case cases[] = {
        {"gen", "icons\\play.png", OutputFormat::Bmp, "gen\\play_1bpp.bmp"},
        {"gen", "icons/play.png", OutputFormat::CHeader, "gen\\play.h"},
        {"gen\\", "a.b.png", OutputFormat::Lvgl, "gen\\a.b.c"},
        {"C:/out/", "my.pics\\cat", OutputFormat::Xbm, "C:/out/cat.xbm"},
        {"D:", "C:x.png", OutputFormat::Pbm, "D:x.pbm"},
        {"gen", ".\\-x.png", OutputFormat::CHeader, "gen\\-x.h"},
        {"gen", ".png", OutputFormat::CHeader, "gen\\.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutTargetName(c.folder, c.source, c.format), c.target) << c.source;
}
