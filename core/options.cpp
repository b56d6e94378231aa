/*
 * Turns the separator-ended list of console words into sources, threshold, target and options, or
 * one line of error, and builds the texts and file names that a run shows and writes.
 * ReadConsoleArguments drives it: it splits the list, hands each option to ReadConsoleOption, then
 * sorts the remaining words and lets CheckCombination judge the whole. Options must be read before
 * the words are sorted, since --out decides where the sources end. The value readers return false
 * on bad text and, except for ReadDigits, leave their output untouched then. Given carries what
 * the final checks need from one option to the next.
 */
#include "core/options.h"

#include "core/file_list.h"
#include "core/picture_size.h"

#include <cstddef>
#include <cstdint>

namespace {

// A name shorter than two characters just compares unequal, so empty names are fine here. "-128"
// is no option, while a bare "--" is one and ends up as unknown.
bool IsOption(const std::string& name) {
    return name.compare(0, 2, "--") == 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Quotes the whole argument as typed; takes finishes the sentence, as in: Bad value in option
// "--lvgl=7": takes 8 or 9.
std::string BadValue(const std::string& argument, const char* takes) {
    return "Bad value in option \"" + argument + "\": takes " + takes;
}

template <typename T> struct Word {
    const char* text;
    T value;
};

// One of a fixed set of words, written exactly.
template <typename T, size_t N>
bool ReadWord(const std::string& value, const Word<T> (&words)[N], T& out) {
    // The comparison is exact, so "Cover" does not match "cover". Without a match out keeps its
    // earlier value.
    for (const Word<T>& w : words)
        if (value == w.text) {
            out = w.value;
            return true;
        }
    return false;
}

// Decimal digits only, value within 0..limit; leading zeros allowed, so that the length of
// the text never matters.
bool ReadDigits(const std::string& text, int64_t limit, int64_t& out) {
    if (text.empty()) return false;
    out = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        out = out * 10 + (c - '0');
        // Checked after every digit, so out never grows beyond limit * 10 + 9 and a very long text
        // cannot overflow it. On failure out may hold a partial value, which is why callers pass a
        // local variable.
        if (out > limit) return false;
    }
    return true;
}

// An integer with an optional sign, within low..high.
bool ReadInteger(const std::string& text, int low, int high, int& out) {
    const bool negative = !text.empty() && text[0] == '-';
    // Skips one sign at most: "+5" gives 5, while "+" leaves an empty text and "+-5" a non-digit,
    // both refused by ReadDigits.
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int64_t magnitude = 0;
    // The limit is wider than int on purpose: the magnitude stays in 64 bits until the sign is
    // applied and low..high is checked, so the later cast to int loses nothing.
    if (!ReadDigits(text.substr(start), int64_t{1} << 32, magnitude)) return false;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// A decimal of at most two places ("2", "0.5", "1.25", ".5"), in hundredths, within
// low..high hundredths.
bool ReadHundredths(const std::string& text, int low, int high, int& out) {
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction =
        point == std::string::npos ? std::string() : text.substr(point + 1);
    // One side of the point may be empty but not both: "2." and ".5" pass, "." does not. A second
    // point is refused too, either by the length or as a non-digit in ReadDigits.
    if ((whole.empty() && fraction.empty()) || fraction.size() > 2) return false;
    int64_t units = 0, parts = 0;
    // high counts hundredths, so it is a loose bound for the whole part; it merely keeps the
    // product below small. The exact range check follows on the sum.
    if (!whole.empty() && !ReadDigits(whole, high, units)) return false;
    if (!fraction.empty() && !ReadDigits(fraction, 99, parts)) return false;
    // A single decimal counts tenths and is scaled up: "0.5" gives 0 * 100 + 5 * 10 = 50, "1.25"
    // gives 125, and "1.05" gives 105.
    const int64_t value = units * 100 + (fraction.size() == 1 ? parts * 10 : parts);
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// The value of a hex digit in either case, or -1 for any other character; callers must test for
// the negative before combining digits.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadBackground(const std::string& value, Background& out) {
    if (value == "window") {
        // A default Background stands for "window"; the fixed colours below differ from it by
        // passing false as the first field.
        out = Background{};
        return true;
    }
    if (value == "white" || value == "black") {
        const uint8_t level = value == "white" ? 255 : 0;
        out = Background{false, level, level, level};
        return true;
    }
    if (value.size() != 7 || value[0] != '#') return false;
    uint8_t channels[3];
    for (int k = 0; k < 3; ++k) {
        // Digit pairs start at positions 1, 3 and 5, after the "#"; the length check above keeps
        // all six in range. "#1a2B3c" gives 26, 43 and 60.
        const int high = HexDigit(value[1 + 2 * k]), low = HexDigit(value[2 + 2 * k]);
        if (high < 0 || low < 0) return false;
        channels[k] = static_cast<uint8_t>(high * 16 + low);
    }
    out = Background{false, channels[0], channels[1], channels[2]};
    return true;
}

// WxH, Wx or xH ("x" or "X"), each side given 1..kMaxPictureSide and both together within
// kMaxPicturePixels. A side derived from the picture is checked when the picture is known.
bool ReadSize(const std::string& value, SizeRequest& out) {
    // Splits at the first "x"; a second one lands in the height and is refused there as a
    // non-digit, as in "10x20x30".
    const size_t x = value.find_first_of("xX");
    if (x == std::string::npos) return false;
    const std::string width = value.substr(0, x), height = value.substr(x + 1);
    if (width.empty() && height.empty()) return false;
    // Zero marks a side that was left out, so a typed 0 must be refused below or it would pass for
    // a missing side. "640x" gives width 640 and height 0.
    int64_t w = 0, h = 0;
    if (!width.empty() && (!ReadDigits(width, kMaxPictureSide, w) || w < 1)) return false;
    if (!height.empty() && (!ReadDigits(height, kMaxPictureSide, h) || h < 1)) return false;
    // The product is taken in 64 bits and tested only when both sides are given.
    if (w > 0 && h > 0 && w * h > kMaxPicturePixels) return false;
    out = SizeRequest{static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

// The words in these tables are repeated in the takes texts of ReadConsoleOption, so a word added
// here needs adding there as well.
const Word<Rotation> kRotations[] = {
    {"0", Rotation::R0}, {"90", Rotation::R90}, {"180", Rotation::R180}, {"270", Rotation::R270}};
const Word<Mirror> kMirrors[] = {{"none", Mirror::None},
                                 {"horizontal", Mirror::Horizontal},
                                 {"vertical", Mirror::Vertical},
                                 {"both", Mirror::Both}};
const Word<Fit> kFits[] = {{"contain", Fit::Contain},
                           {"cover", Fit::Cover},
                           {"stretch", Fit::Stretch},
                           {"none", Fit::None}};
const Word<HeaderLayout> kLayouts[] = {{"rows", HeaderLayout::Rows},
                                       {"rows-lsb", HeaderLayout::RowsLsb},
                                       {"pages", HeaderLayout::Pages},
                                       {"pages-msb", HeaderLayout::PagesMsb}};
const Word<OutputFormat> kFormats[] = {{"bmp", OutputFormat::Bmp},
                                       {"xbm", OutputFormat::Xbm},
                                       {"pbm", OutputFormat::Pbm},
                                       {"h", OutputFormat::CHeader},
                                       {"c", OutputFormat::Lvgl}};
const Word<LvglVersion> kLvglVersions[] = {{"8", LvglVersion::V8}, {"9", LvglVersion::V9}};
const Word<DitherMode> kDitherModes[] = {{"none", DitherMode::None},
                                         {"floyd-steinberg", DitherMode::FloydSteinberg},
                                         {"atkinson", DitherMode::Atkinson},
                                         {"ordered", DitherMode::Ordered}};

// What the options read so far have asked for, beyond their values: the checks that need
// more than one option wait for the whole line.
struct Given {
    // The strings keep the arguments as typed, so that CheckCombination can quote them long after
    // they were read.
    bool fit = false;
    std::string fitOption, formatOption, outOption;
};

// Takes one option; false with error set when the name is unknown or the value bad.
bool ReadConsoleOption(const std::string& argument, ConsoleOptions& o, Given& given,
                       std::string& error) {
    // Splits at the first "=", so a value may hold more of them: "--out=a=b" names the folder
    // "a=b".
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
    PrepareOptions& p = o.prepare;
    // Starting from hasValue makes an option without "=" fail in each branch that needs a value;
    // the && then skips the reader.
    bool ok = hasValue;
    const char* takes = nullptr;
    if (name == "--invert" || name == "--auto") {
        // Even "--invert=" is refused: an "=" with nothing after it counts as a value.
        if (hasValue) {
            error = BadValue(argument, "no value");
            return false;
        }
        (name == "--invert" ? o.invert : o.automatic) = true;
        return true;
    } else if (name == "--dither") {
        ok = ok && ReadWord(value, kDitherModes, o.mode);
        takes = "none, floyd-steinberg, atkinson or ordered";
    } else if (name == "--layout") {
        ok = ok && ReadWord(value, kLayouts, o.layout);
        takes = "rows, rows-lsb, pages or pages-msb";
    } else if (name == "--lvgl") {
        ok = ok && ReadWord(value, kLvglVersions, o.lvgl);
        takes = "8 or 9";
    } else if (name == "--background") {
        ok = ok && ReadBackground(value, p.background);
        // Records that a background was typed at all, even "window", which could not be told from
        // the default by its value.
        p.backgroundGiven = p.backgroundGiven || ok;
        takes = "window, white, black or #RRGGBB";
    } else if (name == "--rotate") {
        ok = ok && ReadWord(value, kRotations, p.rotation);
        takes = "0, 90, 180 or 270";
    } else if (name == "--flip") {
        ok = ok && ReadWord(value, kMirrors, p.mirror);
        takes = "none, horizontal, vertical or both";
    } else if (name == "--size") {
        ok = ok && ReadSize(value, p.size);
        // The limits are spelled out as numbers here, so this text must follow any change of
        // kMaxPictureSide or kMaxPicturePixels.
        takes = "WxH, Wx or xH, each side 1..32767 and W x H at most 134217728";
    } else if (name == "--fit") {
        ok = ok && ReadWord(value, kFits, p.fit);
        given.fit = given.fit || ok;
        if (ok) given.fitOption = argument;
        takes = "contain, cover, stretch or none";
    } else if (name == "--brightness") {
        ok = ok && ReadInteger(value, -255, 255, p.tone.brightness);
        takes = "an integer -255..255";
    } else if (name == "--contrast") {
        ok = ok && ReadInteger(value, -100, 100, p.tone.contrast);
        takes = "an integer -100..100";
    } else if (name == "--gamma") {
        ok = ok && ReadHundredths(value, 10, 1000, p.tone.gammaHundredths);
        takes = "a decimal 0.10..10.00 of at most two places";
    } else if (name == "--out") {
        ok = ok && !value.empty();
        if (ok) {
            o.out = true;
            o.outFolder = value;
            given.outOption = argument;
        }
        takes = "a folder, as in --out=DIR";
    } else if (name == "--format") {
        ok = ok && ReadWord(value, kFormats, o.format);
        if (ok) {
            o.formatGiven = true;
            given.formatOption = argument;
        }
        takes = "bmp, xbm, pbm, h or c";
    } else {
        error = "Unknown option \"" + argument + "\"";
        return false;
    }
    // Each branch that gets this far has set takes, so BadValue never receives the null it starts
    // with.
    if (!ok) error = BadValue(argument, takes);
    return ok;
}

// The checks of options that need another one, or forbid one; empty when they hold.
std::string CheckCombination(const ConsoleArguments& a, const Given& given) {
    // Runs after the target is settled, because the last check reads it. The first check that
    // fails gives the error; a size with both sides 0 means none was asked for.
    const ConsoleOptions& o = a.options;
    const SizeRequest& size = o.prepare.size;
    if (given.fit && size.width == 0 && size.height == 0)
        return "Option \"" + given.fitOption + "\" needs --size";
    if (o.formatGiven && !o.out) return "Option \"" + given.formatOption + "\" needs --out";
    if (o.out && !a.target.empty())
        return "Option \"" + given.outOption + "\" takes no target, but \"" + a.target +
               "\" was given";
    return std::string();
}

} // namespace

ConsoleArguments ReadConsoleArguments(const std::string& fileList) {
    ConsoleArguments a;
    // Split once: a shell-expanded list of sources may hold thousands of names.
    std::vector<std::string> names;
    // Each name must end with a separator: text after the last one is dropped, and a list without
    // any gives no names.
    for (size_t start = 0, end; (end = fileList.find(ListSeparator, start)) != std::string::npos;
         start = end + 1)
        names.push_back(fileList.substr(start, end - start));
    if (names.empty()) {
        a.error = kMissingThreshold;
        return a;
    }
    // Filled in before the options are read, so the source is known even when a bad option returns
    // early.
    a.source = names[0];
    a.sources = {names[0]};
    // The options first, in order: whether --out is given decides which names are sources.
    Given given;
    // Starts at 1, so the first name is the source even if it begins with "--". The first bad
    // option stops the run with a.error set and threshold and target empty.
    for (size_t k = 1; k < names.size(); ++k)
        if (IsOption(names[k]) && !ReadConsoleOption(names[k], a.options, given, a.error)) return a;
    // Index of the first name that is not a source. With --out anywhere in the line, "a.png b.png
    // -128 --out=d" stops at "-128" with rest 2; without --out it stays 1.
    size_t rest = 1;
    if (a.options.out)
        while (rest < names.size() && names[rest].compare(0, 1, "-") != 0) ++rest;
    a.sources.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(rest));
    std::vector<std::string> others;
    for (size_t k = rest; k < names.size(); ++k)
        if (!IsOption(names[k])) others.push_back(names[k]);
    // Options are already filtered out, so a leading "-" here is a single one. This test comes
    // before the --auto case, so a name beginning with a digit is the threshold even with --auto.
    if (!others.empty() && !others[0].empty() && (others[0][0] == '-' || IsDigit(others[0][0]))) {
        a.threshold = others[0];
        if (others.size() > 1) a.target = others[1];
    } else if (a.options.automatic) {
        if (!others.empty()) a.target = others[0];
    }
    a.error = CheckCombination(a, given);
    // Comes second, so a wrong combination of options is reported ahead of a missing threshold.
    if (a.error.empty() && a.threshold.empty() && !a.options.automatic) a.error = kMissingThreshold;
    return a;
}

std::string ConsoleSuccessText(const std::string& visibleTarget, int threshold,
                               const ConsoleOptions& options, int width, int height) {
    const PrepareOptions& p = options.prepare;
    // A quarter turn swaps the sides, so the size is worth telling; a half turn or a flip keeps
    // them and adds nothing. With 64 by 128 the line reads "Successfully created a.bmp (64x128)
    // with threshold 128".
    const bool sized = p.size.width > 0 || p.size.height > 0 || p.rotation == Rotation::R90 ||
                       p.rotation == Rotation::R270;
    const std::string size =
        sized ? " (" + std::to_string(width) + "x" + std::to_string(height) + ")" : std::string();
    return "Successfully created " + visibleTarget + size + " with threshold " +
           std::to_string(threshold);
}

std::string OutTargetName(const std::string& folder, const std::string& source,
                          OutputFormat format) {
    // The folder is cut off before the extension is looked for, so the dot in "pics.old\cat" is
    // not taken for one. In "C:cat.png", without a slash, the name starts at 2, after the drive.
    size_t nameStart = source.find_last_of("\\/");
    nameStart = nameStart != std::string::npos           ? nameStart + 1
                : source.size() >= 2 && source[1] == ':' ? 2
                                                         : 0;
    const std::string name = source.substr(nameStart);
    // Only the last extension goes: "a.b.png" gives "a.b". Without a dot rfind returns npos and
    // the whole name stays.
    const std::string stem = name.substr(0, name.rfind('.'));
    // An empty folder is treated as already joined: back() needs a character, and a leading "\"
    // would turn a name in the current folder into one at the root.
    const char last = folder.empty() ? '\\' : folder.back();
    // "C:" gets no "\" because "C:cat.h" lies in the drive's current folder and "C:\cat.h" in its
    // root.
    const bool joined = last == '\\' || last == '/' || (folder.size() == 2 && last == ':');
    const char* extension = "_1bpp.bmp";
    switch (format) {
    case OutputFormat::Bmp: break;
    case OutputFormat::Xbm: extension = ".xbm"; break;
    case OutputFormat::Pbm: extension = ".pbm"; break;
    case OutputFormat::CHeader: extension = ".h"; break;
    case OutputFormat::Lvgl: extension = ".c"; break;
    }
    return folder + (joined ? "" : "\\") + stem + extension;
}

// ReadBackground has internal linkage, so this is the way in from other files; both share one set
// of rules. When it returns false, out is unchanged.
bool ReadBackgroundValue(const std::string& value, Background& out) {
    return ReadBackground(value, out);
}

// As with the console option, a side left out comes back as 0, and out is unchanged on false.
bool ReadSizeValue(const std::string& value, SizeRequest& out) {
    return ReadSize(value, out);
}
