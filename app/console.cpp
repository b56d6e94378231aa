#include "app/console.h"

#include "app/convert.h"
#include "app/save.h"
#include "core/file_list.h"
#include "core/options.h"
#include "core/paths.h"
#include "win/text.h"

namespace {
HANDLE ConsoleOutput = nullptr; // cached standard output, none at start
bool ConsoleCreated = false;

// Writes text to a console handle (UTF-16 on a real console) or to a file or pipe (bytes).
void WriteText(HANDLE output, const std::string& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(output, &mode)) {
        // A real console reads UTF-16 whatever its own code page.
        const std::wstring wide = AnsiToWide(text);
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        // Redirected to a file or a pipe: the text's own bytes.
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}
} // namespace

bool ConsoleWrite(const std::string& text) {
    if (!ConsoleOutput) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ConsoleOutput == INVALID_HANDLE_VALUE) {
        ConsoleCreated = true;
        FreeConsole();
        if (AllocConsole()) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    if (ConsoleOutput == INVALID_HANDLE_VALUE || ConsoleOutput == nullptr) return ConsoleCreated;
    WriteText(ConsoleOutput, text);
    return ConsoleCreated;
}

void ErrorLine(const std::string& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) WriteText(error, text + "\r\n");
}

int RunConsole(const std::string& fileList) {
    const ConsoleArguments arguments = ReadConsoleArguments(fileList);
    // Until a run can write many pictures into a folder, such a line is refused whole, as a
    // bad option is, rather than converting some other way than asked.
    const std::string error = !arguments.error.empty() ? arguments.error
                              : arguments.options.out
                                  ? "Option \"--out\" is not supported yet: convert the pictures "
                                    "one by one"
                                  : std::string();
    if (!error.empty()) {
        // Nothing is converted nor written.
        KeepStatusOnInterrupt(3);
        // The words it names are shown as the outcome line shows names: one line, whatever
        // they hold.
        ErrorLine(VisibleName(error, AnsiIsUtf8()));
        return 3;
    }
    const ConsoleOptions& options = arguments.options;
    ConvertChoices choices;
    choices.mono.mode = options.mode;
    choices.mono.invert = options.invert;
    choices.mono.threshold = ClampThreshold(ReadConsoleThreshold(arguments.threshold));
    choices.automatic = options.automatic;
    choices.layout = options.layout;
    choices.lvgl = options.lvgl;
    choices.prepare = options.prepare;
    const std::string& source = arguments.source;
    const std::string target = arguments.target.empty() ? TargetName(source) : arguments.target;
    const ConvertResult result = ConvertFile(source, target, choices);
    const int status = result.status;
    // Decided: an interrupt from here on changes neither the line nor the status.
    KeepStatusOnInterrupt(status);
    // The names as typed, but with control characters shown: the outcome stays one line.
    const bool utf8 = AnsiIsUtf8();
    switch (status) {
    case 0:
        ConsoleWrite(ConsoleSuccessText(VisibleName(target, utf8), result.threshold, options,
                                        result.width, result.height));
        break;
    case 1: ConsoleWrite("Error loading " + VisibleName(source, utf8)); break;
    default: ConsoleWrite("Error converting " + VisibleName(source, utf8)); break;
    }
    return status;
}
