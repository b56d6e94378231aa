// The console run's words: the source (or, with --out, the sources), the threshold, the target
// and the options, each "--name" or "--name=value".
#pragma once
#include "core/export.h"
#include "core/mono.h"
#include "core/prepare.h"

#include <string>
#include <vector>

struct ConsoleOptions {
    DitherMode mode = DitherMode::None;       // --dither=none|floyd-steinberg|atkinson|ordered
    bool invert = false;                      // --invert
    bool automatic = false;                   // --auto: the threshold found by OtsuThreshold
    HeaderLayout layout = HeaderLayout::Rows; // --layout=rows|rows-lsb|pages|pages-msb
    LvglVersion lvgl = LvglVersion::V9;       // --lvgl=9|8, for an LVGL image only
    // --background, --rotate, --flip, --size, --fit, --brightness, --contrast, --gamma
    PrepareOptions prepare;
    bool out = false;         // --out=DIR: many pictures written into one folder
    std::string outFolder;    // DIR as written
    bool formatGiven = false; // --format=bmp|xbm|pbm|h|c, only with --out
    OutputFormat format = OutputFormat::Bmp;
};

struct ConsoleArguments {
    std::string source;               // name 1
    std::vector<std::string> sources; // name 1, and with --out each name up to the first "-..."
    std::string threshold;            // as written (ReadConsoleThreshold reads it); empty when none
    std::string target;               // empty when none
    ConsoleOptions options;
    std::string error; // one line: the first option unknown or with a bad value, or what is
                       // missing; empty when the words make a run
};

// The text a run must be told when the threshold is neither written nor found.
inline constexpr char kMissingThreshold[] = "Missing threshold: write it as -N after the picture";

// The console run's words from FileList. Name 1 is the source; with --out the names after it
// up to the first one beginning with "-" are sources too. After the sources every name
// beginning with "--" is an option, a later one overriding an earlier one. Of the other names
// the first is the threshold when it begins with "-" or a digit, and the next the target;
// otherwise, with --auto, the first is the target. Any further names are ignored. Without a
// threshold and without --auto, or with a bad option, error says so.
ConsoleArguments ReadConsoleArguments(const std::string& fileList);

// The outcome line of a written picture, the target already made visible: "Successfully
// created TARGET with threshold N", with " (WxH)" after the target when the written size is
// not the picture's own in the obvious way (a size asked for, or a quarter turn).
std::string ConsoleSuccessText(const std::string& visibleTarget, int threshold,
                               const ConsoleOptions& options, int width, int height);

// The file a run with --out writes for a source: the folder, a "\\" unless it already ends in
// "\\" or "/" (or is a drive's "C:"), the source's file name without its last extension (not a
// folder's), and the format's extension: "_1bpp.bmp", ".xbm", ".pbm", ".h" or ".c".
std::string OutTargetName(const std::string& folder, const std::string& source,
                          OutputFormat format);

// One option's value as the console reads it, for the window's fields that take the same
// values: a background ("window", "white", "black", "#RRGGBB") and a size ("WxH", "Wx",
// "xH"). False for a value the option refuses.
bool ReadBackgroundValue(const std::string& value, Background& out);
bool ReadSizeValue(const std::string& value, SizeRequest& out);
