#include "core/options.h"

#include "core/file_list.h"

namespace {

bool IsOption(const std::string& name) {
    return name.compare(0, 2, "--") == 0;
}

std::string BadValue(const std::string& argument, const char* takes) {
    return "Bad value in option \"" + argument + "\": takes " + takes;
}

// Takes one option, "--name" or "--name=value"; false with error set when the name is unknown or
// the value bad.
bool ReadConsoleOption(const std::string& argument, ConsoleOptions& options, std::string& error) {
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
    if (name == "--invert" || name == "--auto") {
        if (hasValue) {
            error = BadValue(argument, "no value");
            return false;
        }
        (name == "--invert" ? options.invert : options.automatic) = true;
        return true;
    }
    if (name == "--dither") {
        const DitherMode modes[] = {DitherMode::None, DitherMode::FloydSteinberg,
                                    DitherMode::Atkinson, DitherMode::Ordered};
        for (DitherMode mode : modes)
            if (hasValue && value == DitherModeName(mode)) {
                options.mode = mode;
                return true;
            }
        error = BadValue(argument, "none, floyd-steinberg, atkinson or ordered");
        return false;
    }
    if (name == "--layout") {
        if (hasValue && (value == "rows" || value == "pages")) {
            options.layout = value == "rows" ? HeaderLayout::Rows : HeaderLayout::Pages;
            return true;
        }
        error = BadValue(argument, "rows or pages");
        return false;
    }
    error = "Unknown option \"" + argument + "\"";
    return false;
}

} // namespace

ConsoleArguments ReadConsoleArguments(const std::string& fileList) {
    ConsoleArguments a;
    a.source = NameAt(fileList, 1);
    a.threshold = NameAt(fileList, 2);
    bool haveTarget = false;
    const int names = CountNames(fileList);
    for (int n = 3; n <= names; ++n) {
        const std::string name = NameAt(fileList, n);
        if (IsOption(name)) {
            if (!ReadConsoleOption(name, a.options, a.error)) return a;
        } else if (!haveTarget) {
            a.target = name;
            haveTarget = true;
        }
    }
    return a;
}
