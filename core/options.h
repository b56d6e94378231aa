// The console run's names: source, threshold, then the options and the optional target.
#pragma once
#include "core/export.h"
#include "core/mono.h"

#include <string>

struct ConsoleOptions {
    DitherMode mode = DitherMode::None;       // --dither=none|floyd-steinberg|atkinson|ordered
    bool invert = false;                      // --invert
    bool automatic = false;                   // --auto: the threshold found by OtsuThreshold
    HeaderLayout layout = HeaderLayout::Rows; // --layout=rows|pages, for a C header only
};

struct ConsoleArguments {
    std::string source;    // name 1
    std::string threshold; // name 2, as written (ReadConsoleThreshold reads it)
    std::string target;    // the first later name that is not an option; empty when none
    ConsoleOptions options;
    std::string error; // one line naming the first option unknown or with a bad value
};

// The console run's names from FileList: name 1 the source, name 2 the threshold (whatever it
// holds, as before), and after them every name beginning with "--" an option, the first other
// one the target; any further names are ignored. A later option overrides an earlier one.
ConsoleArguments ReadConsoleArguments(const std::string& fileList);
