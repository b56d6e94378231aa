#include "app/console.h"

#include "app/convert.h"
#include "app/save.h"
#include "core/file_list.h"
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
    const int applied = ClampThreshold(ReadConsoleThreshold(NameAt(fileList, 2)));
    const std::string source = NameAt(fileList, 1);
    std::string target = NameAt(fileList, 3);
    if (target.empty()) target = TargetName(source);
    const int status = ConvertFile(source, target, applied);
    // Decided: an interrupt from here on changes neither the line nor the status.
    KeepStatusOnInterrupt(status);
    // The names as typed, but with control characters shown: the outcome stays one line.
    const bool utf8 = AnsiIsUtf8();
    switch (status) {
    case 0:
        ConsoleWrite("Successfully created " + VisibleName(target, utf8) + " with threshold " +
                     std::to_string(applied));
        break;
    case 1: ConsoleWrite("Error loading " + VisibleName(source, utf8)); break;
    default: ConsoleWrite("Error converting " + VisibleName(source, utf8)); break;
    }
    return status;
}
